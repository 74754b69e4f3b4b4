/*
 * Holds a character on guard for a limited time. Entering saves the machine's damage multiplier,
 * scales it and stops the agent; run turns to the target and counts time; leave undoes both
 * changes. Message and state names are hashed in prepare, with id 0 for "not set".
 */
#include "engine/npc/defend_state.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(DefendState, CharacterState) {
    NT_FIELD(duration);
    NT_FIELD(damage_multiplier);
    NT_FIELD(next_state);
    NT_FIELD(start_message);
    NT_FIELD(stop_message);
    NT_FIELD(turn_speed);
}

void DefendState::prepare() {
    CharacterState::prepare();
    next_id_ = next_state.empty() ? 0 : hash_name(next_state);
    start_id_ = start_message.empty() ? 0 : hash_name(start_message);
    stop_id_ = stop_message.empty() ? 0 : hash_name(stop_message);
}

void DefendState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    elapsed_ = 0;
    // Leave writes this value back instead of dividing, so even a damage_multiplier of 0 can be
    // undone.
    saved_multiplier_ = m.damage_multiplier;
    m.damage_multiplier *= damage_multiplier;
    return_to_ = state_to_hand_back_to(m);
    if (NavigationAgent* a = m.agent()) a->stop();
    if (start_id_) m.object().send_message(start_id_, ObjRef(&object()));
}

void DefendState::run(CharacterStateMachine& m, float dt) {
    if (Object* t = m.target_object()) m.face(t->transform().position(), turn_speed, dt);
    elapsed_ += dt;
    // A duration of 0 or less never ends the guard from here.
    if (duration <= 0 || elapsed_ < duration) return;
    m.return_from(*this, next_id_ ? next_id_ : return_to_);
}

void DefendState::leave(CharacterStateMachine& m) {
    CharacterState::leave(m);
    m.damage_multiplier = saved_multiplier_;
    if (NavigationAgent* a = m.agent()) a->resume();
    if (stop_id_) m.object().send_message(stop_id_, ObjRef(&object()));
}

} // namespace nt
