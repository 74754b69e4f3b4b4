#include "game/progress/levelmanager.h"

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(levelmanager, nt::Component) {
    b.field("hrac", &levelmanager::hrac);
    b.field("spawnpointy", &levelmanager::spawnpointy);
    b.field("levely", &levelmanager::levely);
    b.field("materialy", &levelmanager::materialy);
    b.field("zacatek", &levelmanager::zacatek);
}

} // namespace game
