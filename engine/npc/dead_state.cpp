/*
 * Parks a dead character: entering clears the agent's path, then disables the agent, and the empty
 * leave never enables it again.
 */
#include "engine/npc/dead_state.h"

#include "engine/core/describe.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(DeadState, CharacterState) {}

DeadState::DeadState() { animator_bool = "Dead"; }

void DeadState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    if (NavigationAgent* a = m.agent()) {
        a->reset_path();
        a->set_enabled(false);
    }
}

} // namespace nt
