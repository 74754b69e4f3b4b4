/*
 * Drives the navigation agent after a moving target. Entering plans a path at once, running plans
 * again only when the goal has drifted or the path is gone, and leaving gives back the agent's
 * speed and drops the path.
 */
#include "engine/npc/chase_state.h"

#include "engine/core/describe.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(ChaseState, CharacterState) {
    NT_FIELD(speed);
    NT_FIELD(repath_distance);
}

void ChaseState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    // Farther away than any real goal, so the distance test in run passes on its first call with a
    // target.
    last_goal_ = Vec3(1e30f);
    NavigationAgent* a = m.agent();
    if (!a) return;
    a->resume();
    if (speed > 0) {
        saved_speed_ = a->speed;
        a->speed = speed;
    }
    run(m, 0);
}

void ChaseState::run(CharacterStateMachine& m, float) {
    NavigationAgent* a = m.agent();
    Object* t = m.target_object();
    if (!a) return;
    if (!t) {
        if (a->has_destination()) a->reset_path();
        return;
    }
    const Vec3 goal = t->transform().position();
    if (glm::length(goal - last_goal_) > repath_distance || (!a->has_destination() && !a->arrived())) {
        last_goal_ = goal;
        a->set_destination(goal);
    }
}

void ChaseState::leave(CharacterStateMachine& m) {
    CharacterState::leave(m);
    NavigationAgent* a = m.agent();
    if (!a) return;
    // -1 means enter did not override the speed, so there is nothing to put back.
    if (saved_speed_ >= 0) a->speed = saved_speed_;
    saved_speed_ = -1;
    a->reset_path();
}

} // namespace nt
