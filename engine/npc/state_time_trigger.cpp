/*
 * Compares the time spent in the active state with a minimum; reaching it exactly already fires.
 */
#include "engine/npc/state_time_trigger.h"

#include "engine/core/describe.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(StateTimeTrigger, CharacterTrigger) { NT_FIELD(seconds); }

bool StateTimeTrigger::test(CharacterStateMachine& m) { return m.time_in_state() >= seconds; }

} // namespace nt
