/*
 * Moves a character away from its target by probing the navigation mesh in several directions and
 * sending the agent to the best end point. Enter and run both go through pick, which also restarts
 * the repick timer. Leave puts back the agent's speed and drops the path.
 */
#include "engine/npc/flee_state.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(FleeState, CharacterState) {
    NT_FIELD(flee_distance);
    NT_FIELD(repick_time);
    NT_FIELD(speed);
}

void FleeState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    NavigationAgent* a = m.agent();
    if (!a) return;
    a->resume();
    if (speed > 0) {
        saved_speed_ = a->speed;
        a->speed = speed;
    }
    pick(m);
}

void FleeState::pick(CharacterStateMachine& m) {
    since_pick_ = 0;
    NavigationAgent* a = m.agent();
    auto* nav = m.world().subsystem<NavigationSystem>();
    if (!a || !nav) return;
    const Vec3 me = m.transform().position();
    Vec3 away = me - m.target_position();
    away.y = 0;
    // Standing on the target gives no direction, so the character's backward direction is used. If
    // that is vertical, flattening leaves nothing and kForward steps in; normalizing a zero vector
    // would give NaN.
    if (glm::length(away) < 1e-3f) away = -m.transform().forward();
    away.y = 0;
    if (glm::length(away) < 1e-3f) away = kForward;
    away = glm::normalize(away);
    // Straight away first, then turning off to either side until there is room to run.
    static constexpr float kTurns[] = {0, 45, -45, 90, -90, 135, -135};
    Vec3 best = me;
    float best_len = -1;
    for (float turn : kTurns) {
        const float r = glm::radians(turn);
        const Vec3 dir(away.x * std::cos(r) + away.z * std::sin(r), 0, -away.x * std::sin(r) + away.z * std::cos(r));
        NavRaycastHit hit;
        nav->mesh().raycast(me, me + dir * flee_distance, &hit);
        const float len = hit.fraction * flee_distance;
        // Strictly longer, so on a tie the earlier, smaller turn wins.
        if (len > best_len) {
            best_len = len;
            best = hit.point;
        }
        // With flee_distance 8, a free run of more than 5.6 ends the search.
        if (hit.fraction > 0.7f) break;
    }
    // With 0.2 or less of room the agent keeps whatever destination it had.
    if (best_len > 0.2f) a->set_destination(best);
}

void FleeState::run(CharacterStateMachine& m, float dt) {
    NavigationAgent* a = m.agent();
    if (!a) return;
    since_pick_ += dt;
    if (a->arrived() || !a->has_destination() || since_pick_ >= repick_time) pick(m);
}

void FleeState::leave(CharacterStateMachine& m) {
    CharacterState::leave(m);
    NavigationAgent* a = m.agent();
    if (!a) return;
    if (saved_speed_ >= 0) a->speed = saved_speed_;
    saved_speed_ = -1;
    a->reset_path();
}

} // namespace nt
