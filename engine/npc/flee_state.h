#pragma once
// Runs away from the target along the navigation mesh, picking a new point `flee_distance`
// away whenever it gets there (or every `repick_time` seconds).
#include "engine/npc/character_state.h"

namespace nt {

class FleeState : public CharacterState {
    NT_COMPONENT(FleeState)
public:
    float flee_distance = 8.0f;
    float repick_time = 1.0f;
    float speed = 0;              // 0: the agent's own speed

    void enter(CharacterStateMachine& machine) override;
    void run(CharacterStateMachine& machine, float dt) override;
    void leave(CharacterStateMachine& machine) override;

private:
    void pick(CharacterStateMachine& machine);
    float since_pick_ = 0;
    float saved_speed_ = -1;
};

} // namespace nt
