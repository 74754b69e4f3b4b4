/*
 * Turns a state's names into ids and uses them to drive the animator as the machine enters and
 * leaves it; an animator id of 0 means there is nothing to set.
 */
#include "engine/npc/character_state.h"

#include "engine/core/describe.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(CharacterState, Component) {
    NT_FIELD(state_name);
    NT_FIELD(animator_trigger);
    NT_FIELD(animator_bool);
}

bool CharacterState::active() const { return machine_ && machine_->current_state() == this; }

void CharacterState::prepare() {
    resolved_name_ = state_name.empty() ? class_info().name : state_name;
    name_id_ = hash_name(resolved_name_);
    trigger_id_ = animator_trigger.empty() ? 0 : hash_name(animator_trigger);
    bool_id_ = animator_bool.empty() ? 0 : hash_name(animator_bool);
}

void CharacterState::enter(CharacterStateMachine& m) {
    if (trigger_id_) m.set_animator_trigger(trigger_id_);
    if (bool_id_) m.set_animator_bool(bool_id_, true);
}

void CharacterState::run(CharacterStateMachine&, float) {}

void CharacterState::leave(CharacterStateMachine& m) {
    if (bool_id_) m.set_animator_bool(bool_id_, false);
}

// Looks past passing states so they do not return to each other: when Chase gave way to a stagger
// and that to a defence, the defence gets Chase. 0 when no state came before or the way leads back
// here.
NameId CharacterState::state_to_hand_back_to(const CharacterStateMachine& m) const {
    const CharacterState* before = m.previous_state();
    if (!before || before == this) return 0;
    if (const NameId back = before->hands_back_to()) return back == name_id_ ? 0 : back;
    return before->name_id();
}

} // namespace nt
