/*
 * Replaces AttackState's defaults with long-range ones; hit_time 0.6 lies halfway through the
 * duration of 1.2.
 */
#include "engine/npc/ranged_attack_state.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(RangedAttackState, AttackState) {}

RangedAttackState::RangedAttackState() {
    attack_range = 20;
    cooldown = 2.5f;
    hit_time = 0.6f;
    duration = 1.2f;
    receiver_method = "ranged_attack";
}

} // namespace nt
