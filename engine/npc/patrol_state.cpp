/*
 * Leads a character round a list of points. Enter chooses the point to start with, run waits at
 * each arrival and works out the next index, and head_for is the one place that passes a point to
 * the agent. The points are counted afresh on each call, so the index is checked against the
 * current count before use.
 */
#include "engine/npc/patrol_state.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(PatrolState, CharacterState) {
    NT_FIELD(waypoints);
    NT_FIELD(waypoint_group);
    NT_FIELD(wait_time);
    NT_FIELD(loop);
    NT_FIELD(speed);
    b.state("current_point", &PatrolState::index_);
}

void PatrolState::set_patrol_points(Transform& group) {
    waypoint_group = &group.object();
    // An index into the old points means nothing in the new group; -1 makes enter look for the
    // nearest one.
    index_ = -1;
    if (active()) enter(*machine());
}

int PatrolState::point_count() const {
    if (Object* g = waypoint_group.get()) return static_cast<int>(g->transform().child_count());
    return static_cast<int>(waypoints.size());
}

// Null for an index out of range, and also where a waypoint reference resolves to nothing, so
// callers must check.
Object* PatrolState::point(int i) const {
    if (i < 0 || i >= point_count()) return nullptr;
    if (Object* g = waypoint_group.get()) return &g->transform().child(static_cast<std::size_t>(i)).object();
    return waypoints[static_cast<std::size_t>(i)].get();
}

void PatrolState::head_for(CharacterStateMachine& m, int i) {
    index_ = i;
    waited_ = 0;
    NavigationAgent* a = m.agent();
    Object* p = point(i);
    // A null point still becomes the current index, but the agent keeps its earlier destination.
    if (a && p) a->set_destination(p->transform().position());
}

void PatrolState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    NavigationAgent* a = m.agent();
    if (!a) return;
    a->resume();
    if (speed > 0) {
        saved_speed_ = a->speed;
        a->speed = speed;
    }
    const int n = point_count();
    if (n == 0) {
        a->reset_path();
        return;
    }
    // A valid index from an earlier visit is kept, so the patrol goes on with the point it was
    // heading for.
    if (index_ < 0 || index_ >= n) {
        // Start at the nearest point.
        int best = 0;
        float best_d = 1e30f;
        for (int i = 0; i < n; ++i)
            if (Object* p = point(i)) {
                const float d = glm::length(p->transform().position() - m.transform().position());
                if (d < best_d) { best_d = d; best = i; }
            }
        index_ = best;
    }
    head_for(m, index_);
}

void PatrolState::run(CharacterStateMachine& m, float dt) {
    NavigationAgent* a = m.agent();
    const int n = point_count();
    if (!a || n == 0) return;
    // The path is gone without an arrival, so set out again for the current point, or for point 0
    // if the index no longer fits.
    if (!a->has_destination() && !a->arrived()) {
        head_for(m, index_ < n ? std::max(index_, 0) : 0);
        return;
    }
    if (!a->arrived()) return;
    waited_ += dt;
    if (waited_ < wait_time) return;
    int next = index_ + direction_;
    // With 4 points, stepping on from point 3 gives 4: looping goes to 0, while back and forth
    // turns direction_ to -1 and goes to 2.
    if (next >= n || next < 0) {
        if (loop || n == 1) {
            next = next >= n ? 0 : n - 1;
        } else {
            direction_ = -direction_;
            next = index_ + direction_;
        }
    }
    // The group may have shrunk: at index 5 with 3 points left, turning back gives 4, which is
    // clamped to 2.
    head_for(m, std::clamp(next, 0, n - 1));
}

void PatrolState::leave(CharacterStateMachine& m) {
    CharacterState::leave(m);
    NavigationAgent* a = m.agent();
    if (a && saved_speed_ >= 0) a->speed = saved_speed_;
    saved_speed_ = -1;
}

} // namespace nt
