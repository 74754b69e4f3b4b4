/*
 * Describes the test components for the engine, exposing one field and binding message names to
 * handler methods.
 */
#include "tests/npc/npc_world.h"

#include "engine/core/describe.h"

namespace nt::npctest {

NT_DESCRIBE(CountingState, CharacterState) {}
NT_DESCRIBE(CountingDeadState, DeadState) {}
NT_DESCRIBE(HeroStandIn, Component) { NT_FIELD(health); }
NT_DESCRIBE(AttackLog, Component) {}
NT_DESCRIBE(DefendListener, Component) {
    b.method("OnStartDefending", &DefendListener::on_start_defending);
    b.method("OnStopDefending", &DefendListener::on_stop_defending);
}
// The message name differs from the member: "RangedAttack" calls ranged().
NT_DESCRIBE(MessageReceiver, Component) { b.method("RangedAttack", &MessageReceiver::ranged); }

} // namespace nt::npctest
