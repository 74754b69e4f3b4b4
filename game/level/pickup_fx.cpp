/*
 * Spawns the pickup's effect once, when picked_up is called, and logs if the spawn yields nothing.
 */
#include "game/level/pickup_fx.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace game {

NT_DESCRIBE(PickupFx, nt::Component) {
    NT_FIELD(effect);
    NT_FIELD(height);
    b.state("shown", &PickupFx::shown_);
}

void PickupFx::picked_up() {
    if (shown_ || effect.view().empty()) return;
    // Set before spawning, so a failed spawn is not tried again either.
    shown_ = true;
    const nt::Vec3 at = transform().position() + nt::Vec3(0, height, 0);
    if (!world().spawn(effect.view(), at, nt::Quat(1, 0, 0, 0)))
        world().log().write(object().path(), ": PickupFx has no effect '", effect.view(), "'");
}

} // namespace game
