#include "game/combat/register_combat.h"

#include "engine/data/component_registry.h"
#include "game/combat/hazards_barrel.h"
#include "game/combat/hazards_blasts.h"
#include "game/combat/hazards_breakable.h"
#include "game/combat/hazards_past.h"
#include "game/combat/hazards_removal.h"
#include "game/combat/hazards_traps.h"
#include "game/combat/move.h"
#include "game/combat/training_dummy.h"

namespace game {

void register_combat_components(nt::ComponentRegistry& registry) {
    registry.add<move>();
    registry.add<TrainingDummy>();
    registry.add<past>();
    registry.add<vybusnySud>();
    registry.add<explosionForce>();
    registry.add<Hit>();
    registry.add<ExplosionDamage>();
    registry.add<Destruction>();
    registry.add<Destrukce>();
    registry.add<Vyhozeni>();
    registry.add<Force>();
    registry.add<Trap_script>();
    registry.add<Arrows_trap>();
    registry.add<Stone_gate_trap>();
    registry.add<SpikesCeiling>();
    registry.add<SpikesDeath>();
    registry.add<Destroy>();
    registry.add<DestroyObjects>();
}

} // namespace game
