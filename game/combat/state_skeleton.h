#pragma once
// A state that does nothing when entered, run or left: the starting point of a new state.
#include "engine/npc/character_state.h"

namespace game {

class StateSkeleton : public nt::CharacterState {
    NT_COMPONENT(StateSkeleton)
public:
    void enter(nt::CharacterStateMachine&) override {}
    void run(nt::CharacterStateMachine&, float) override {}
    void leave(nt::CharacterStateMachine&) override {}
};

} // namespace game
