/*
 * Registers the component's five fields by name; no method here reads or changes them.
 */
#include "game/progress/levelmanager.h"

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(levelmanager, nt::Component) {
    NT_FIELD(hrac);
    NT_FIELD(spawnpointy);
    NT_FIELD(levely);
    NT_FIELD(materialy);
    NT_FIELD(zacatek);
}

} // namespace game
