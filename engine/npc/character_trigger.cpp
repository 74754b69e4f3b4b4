#include "engine/npc/character_trigger.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(CharacterTrigger, Component) {
    b.field("from_state", &CharacterTrigger::from_state);
    b.field("to_state", &CharacterTrigger::to_state);
    b.field("invert", &CharacterTrigger::invert);
}

bool CharacterTrigger::test(CharacterStateMachine&) { return true; }

void CharacterTrigger::prepare() {
    from_id_ = from_state.empty() ? 0 : hash_name(from_state);
    to_id_ = hash_name(to_state);
}

} // namespace nt
