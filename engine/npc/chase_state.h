#pragma once
// Runs after the target with the navigation agent, planning again whenever the target has
// moved more than `repath_distance` since the last plan.
#include "engine/core/math.h"
#include "engine/npc/character_state.h"

namespace nt {

class ChaseState : public CharacterState {
    NT_COMPONENT(ChaseState)
public:
    float speed = 0;              // 0: the agent's own speed
    float repath_distance = 0.3f;

    void enter(CharacterStateMachine& machine) override;
    void run(CharacterStateMachine& machine, float dt) override;
    void leave(CharacterStateMachine& machine) override;

private:
    Vec3 last_goal_{1e30f};
    float saved_speed_ = -1;
};

} // namespace nt
