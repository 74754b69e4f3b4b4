#pragma once
// The end: the character stops, its agent is switched off, and the machine leaves this
// state no more. Sets the animator bool "Dead" unless animator_bool says otherwise.
#include "engine/npc/character_state.h"

namespace nt {

class DeadState : public CharacterState {
    NT_COMPONENT(DeadState)
public:
    DeadState();
    void enter(CharacterStateMachine& machine) override;
    void leave(CharacterStateMachine&) override {} // the dead stay dead
};

} // namespace nt
