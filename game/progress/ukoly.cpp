/*
 * Runs once at creation: the stored mission number becomes an index within its world, and that
 * entry of obj is activated. Mission 9 is the second of world 8 to 14, so obj[1] comes on.
 */
#include "game/progress/ukoly.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(ukoly, nt::Component) {
    NT_FIELD(obj);
    NT_STATE(switched_on);
}

void ukoly::on_create() {
    const int level = world().store().get_int(keys::level);
    const int index = objective_index(level);
    if (index < 0) return; // no mission of any world: nothing to switch on
    // A list that is too short or an empty reference is logged and leaves switched_on at -1.
    if (index >= static_cast<int>(obj.size()) || !obj[static_cast<std::size_t>(index)]) {
        world().log().write(object().path(), ": no objective root ", index, " for mission ", level);
        return;
    }
    // The other roots are not touched, so the scene has to hold them inactive.
    obj[static_cast<std::size_t>(index)]->set_active(true);
    switched_on = index;
}

} // namespace game
