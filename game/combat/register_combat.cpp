/*
 * Adds the combat component classes to a registry by type, in one flat list without conditions.
 * The includes supply the class definitions that the template calls name, and some headers serve
 * several entries. A new combat class therefore needs its line in the list and, unless its header
 * is already here, an include.
 */
#include "game/combat/register_combat.h"

#include "engine/data/component_registry.h"
#include "game/combat/body_shadow.h"
#include "game/combat/cache_player_tags_on_awake.h"
#include "game/combat/enemy_hit_volume.h"
#include "game/combat/enemy_ragdoll_rig.h"
#include "game/combat/example_attack_component.h"
#include "game/combat/example_got_hit_component.h"
#include "game/combat/in_same_layer_trigger.h"
#include "game/combat/hazards_barrel.h"
#include "game/combat/hazards_blasts.h"
#include "game/combat/hazards_breakable.h"
#include "game/combat/hazards_past.h"
#include "game/combat/hazards_removal.h"
#include "game/combat/hazards_traps.h"
#include "game/combat/move.h"
#include "game/combat/optimalization_script_camera.h"
#include "game/combat/optimalization_script_enemy.h"
#include "game/combat/ragdoll_helper.h"
#include "game/combat/ragdoll_interactor.h"
#include "game/combat/set_patrol_points.h"
#include "game/combat/state_skeleton.h"
#include "game/combat/training_dummy.h"
#include "game/combat/trigger_skeleton.h"

namespace game {

void register_combat_components(nt::ComponentRegistry& registry) {
    // Resolves to game::move because the call stands inside namespace game; std::move would need
    // its prefix.
    registry.add<move>();
    registry.add<TrainingDummy>();
    // TrainingDummy looks this class up on objects tagged tags::past and reads its Dmg as the
    // damage of the strike.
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
    registry.add<ExampleGotHitComponent>();
    registry.add<EnemyHitVolume>();
    registry.add<EnemyRagdollRig>();
    registry.add<BodyShadow>();
    registry.add<RagdollHelper>();
    // Looks up two other classes of this list on its own object: RagdollHelper for the fall and
    // ExampleGotHitComponent for the `dead` flag.
    registry.add<RagdollInteractor>();
    registry.add<OptimalizationScriptEnemy>();
    registry.add<OptimalizationScriptCamera>();
    registry.add<ExampleAttackComponent>();
    registry.add<SetPatrolPoints>();
    registry.add<CachePlayerTagsOnAwake>();
    registry.add<InSameLayerTrigger>();
    registry.add<TriggerSkeleton>();
    registry.add<StateSkeleton>();
}

} // namespace game
