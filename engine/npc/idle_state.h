#pragma once
// Stands still: the agent drops its path.
#include "engine/npc/character_state.h"

namespace nt {

class IdleState : public CharacterState {
    NT_COMPONENT(IdleState)
public:
    void enter(CharacterStateMachine& machine) override;
};

} // namespace nt
