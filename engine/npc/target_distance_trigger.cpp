/*
 * Checks for a target before comparing distances, so without one the condition is false and an
 * inverted trigger fires.
 */
#include "engine/npc/target_distance_trigger.h"

#include "engine/core/describe.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(TargetDistanceTrigger, CharacterTrigger) { NT_FIELD(distance); }

bool TargetDistanceTrigger::test(CharacterStateMachine& m) {
    return m.target_object() && m.target_distance() < distance;
}

} // namespace nt
