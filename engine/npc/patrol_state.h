#pragma once
// Walks from waypoint to waypoint with the navigation agent, waiting a while at each. The
// points are `waypoints`, or the children of `waypoint_group` when that is set.
#include <vector>

#include "engine/core/handle.h"
#include "engine/npc/character_state.h"

namespace nt {

class Transform;

class PatrolState : public CharacterState {
    NT_COMPONENT(PatrolState)
public:
    std::vector<ObjRef> waypoints;
    ObjRef waypoint_group;
    float wait_time = 1.0f;   // seconds at each point
    bool loop = true;         // false: back and forth
    float speed = 0;          // 0: the agent's own speed

    // Patrols the children of `group` from now on.
    void set_patrol_points(Transform& group);
    int point_count() const;
    int current_point() const { return index_; }
    Object* point(int i) const;

    void enter(CharacterStateMachine& machine) override;
    void run(CharacterStateMachine& machine, float dt) override;
    void leave(CharacterStateMachine& machine) override;

private:
    void head_for(CharacterStateMachine& machine, int i);
    int index_ = -1;
    int direction_ = 1;
    float waited_ = 0;
    float saved_speed_ = -1;
};

} // namespace nt
