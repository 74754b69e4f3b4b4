/*
 * Interrupts a character for a short stagger and then hands control to next_state or the state
 * before. The playing_ flag, which busy reports, is set on entry and cleared when time runs out or
 * the state is left.
 */
#include "engine/npc/got_hit_state.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(GotHitState, CharacterState) {
    NT_FIELD(duration);
    NT_FIELD(cooldown);
    NT_FIELD(next_state);
    NT_FIELD(ignore_in_states);
}

GotHitState::GotHitState() { animator_trigger = "GotHit"; }

void GotHitState::prepare() {
    CharacterState::prepare();
    // Emptied first, so a second prepare does not add the ids twice.
    ignore_ids_.clear();
    for (const std::string& s : ignore_in_states) ignore_ids_.push_back(hash_name(s));
    next_id_ = next_state.empty() ? 0 : hash_name(next_state);
}

bool GotHitState::accepts_hit(const CharacterStateMachine& m) const {
    if (m.dead()) return false;
    const NameId now = m.current_state_id();
    for (NameId id : ignore_ids_)
        if (id == now) return false;
    return true;
}

void GotHitState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    // The cool-down counts from entry, not from the end: with the defaults, ready holds again 1 s
    // after the start, 0.5 s after the stagger ends.
    last_entered_ = m.world().clock().time;
    elapsed_ = 0;
    playing_ = true;
    return_to_ = state_to_hand_back_to(m);
    if (NavigationAgent* a = m.agent()) a->stop();
}

void GotHitState::run(CharacterStateMachine& m, float dt) {
    elapsed_ += dt;
    if (elapsed_ < duration) return;
    playing_ = false;
    m.return_from(*this, next_id_ ? next_id_ : return_to_);
}

void GotHitState::leave(CharacterStateMachine& m) {
    CharacterState::leave(m);
    // Needed when another change cuts the stagger short before run has cleared the flag.
    playing_ = false;
    if (NavigationAgent* a = m.agent()) a->resume();
}

} // namespace nt
