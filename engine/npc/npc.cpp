/*
 * Enters the state machine, its states, its triggers and the attack claims in a component registry
 * with one call. The base types CharacterState and CharacterTrigger are entered as well as those
 * derived from them, each by its own line.
 */
#include "engine/npc/npc.h"

#include "engine/data/component_registry.h"

namespace nt {

void register_npc_components(ComponentRegistry& registry) {
    registry.add<CharacterStateMachine>();
    registry.add<CharacterState>();
    registry.add<IdleState>();
    registry.add<PatrolState>();
    registry.add<ChaseState>();
    registry.add<AttackState>();
    registry.add<RangedAttackState>();
    registry.add<FleeState>();
    registry.add<GotHitState>();
    registry.add<DefendState>();
    registry.add<DeadState>();
    registry.add<CharacterTrigger>();
    registry.add<TargetDistanceTrigger>();
    registry.add<TargetVisibleTrigger>();
    registry.add<HealthBelowTrigger>();
    registry.add<StateTimeTrigger>();
    registry.add<AttackClaims>();
}

} // namespace nt
