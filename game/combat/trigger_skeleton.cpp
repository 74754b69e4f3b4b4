/*
 * Describes the trigger with an empty body, as it has no fields.
 */
#include "game/combat/trigger_skeleton.h"

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(TriggerSkeleton, nt::CharacterTrigger) {}

} // namespace game
