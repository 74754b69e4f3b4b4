/*
 * Compares the character's layer with that of each target the machine holds and fires at the first
 * match; dead handles are skipped, and without targets it stays false.
 */
#include "game/combat/in_same_layer_trigger.h"

#include "engine/core/describe.h"
#include "engine/npc/character_state_machine.h"

namespace game {

NT_DESCRIBE(InSameLayerTrigger, nt::CharacterTrigger) {}

bool InSameLayerTrigger::test(nt::CharacterStateMachine& m) {
    const int layer = m.object().layer();
    for (const nt::ObjRef& r : m.targets())
        if (const nt::Object* o = r.get(); o && o->layer() == layer) return true;
    return false;
}

} // namespace game
