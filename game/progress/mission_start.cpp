/*
 * Copies this object's position and rotation to each listed object at creation; a missing one is
 * logged and skipped.
 */
#include "game/progress/mission_start.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace game {

NT_DESCRIBE(MissionStart, nt::Component) { NT_FIELD(moved); }

void MissionStart::on_create() {
    // Read before the loop, so each object gets the same place.
    const nt::Vec3 at = transform().position();
    const nt::Quat turn = transform().rotation();
    for (const nt::ObjRef& r : moved) {
        if (nt::Object* o = r.get()) {
            o->transform().set_position_and_rotation(at, turn);
        } else {
            world().log().write(object().path(), ": an object to move to the mission start is missing");
        }
    }
}

} // namespace game
