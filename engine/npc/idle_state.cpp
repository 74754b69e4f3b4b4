/*
 * Halts a character by clearing its agent's path once on entry; without an agent only the base
 * entry runs.
 */
#include "engine/npc/idle_state.h"

#include "engine/core/describe.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"

namespace nt {

NT_DESCRIBE(IdleState, CharacterState) {}

void IdleState::enter(CharacterStateMachine& m) {
    CharacterState::enter(m);
    if (NavigationAgent* a = m.agent()) a->reset_path();
}

} // namespace nt
