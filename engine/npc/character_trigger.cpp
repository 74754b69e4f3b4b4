/*
 * Makes a trigger's fields known to scene data and hashes its two state names in prepare; an empty
 * from_state becomes id 0.
 */
#include "engine/npc/character_trigger.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(CharacterTrigger, Component) {
    NT_FIELD(from_state);
    NT_FIELD(to_state);
    NT_FIELD(invert);
}

bool CharacterTrigger::test(CharacterStateMachine&) { return true; }

void CharacterTrigger::prepare() {
    from_id_ = from_state.empty() ? 0 : hash_name(from_state);
    to_id_ = hash_name(to_state);
}

} // namespace nt
