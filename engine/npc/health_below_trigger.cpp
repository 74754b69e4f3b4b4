/*
 * Compares the machine's health with a limit; health exactly at the limit does not fire.
 */
#include "engine/npc/health_below_trigger.h"

#include "engine/core/describe.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(HealthBelowTrigger, CharacterTrigger) { NT_FIELD(health); }

bool HealthBelowTrigger::test(CharacterStateMachine& m) { return m.health < health; }

} // namespace nt
