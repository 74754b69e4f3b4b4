/*
 * Describes the state with an empty body, as it has no fields.
 */
#include "game/combat/state_skeleton.h"

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(StateSkeleton, nt::CharacterState) {}

} // namespace game
