#include "game/combat/register_combat.h"

#include "engine/data/component_registry.h"
#include "game/combat/move.h"
#include "game/combat/training_dummy.h"

namespace game {

void register_combat_components(nt::ComponentRegistry& registry) {
    registry.add<move>();
    registry.add<TrainingDummy>();
}

} // namespace game
