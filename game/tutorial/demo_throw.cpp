/*
 * Moves the object along a straight line as a function of the time flown, measured from the pose
 * stored at creation, so frame errors don't add up and each enabling replays the same flight.
 */
#include "game/tutorial/demo_throw.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

NT_DESCRIBE(DemoThrow, nt::Component) {
    NT_FIELD(velocity);
    NT_FIELD(spin);
    NT_FIELD(duration);
    b.state("flown", &DemoThrow::flown_);
}

void DemoThrow::on_create() {
    start_ = transform().local_position();
    start_rotation_ = transform().local_rotation();
}

void DemoThrow::on_enable() {
    flown_ = 0;
    transform().set_local_position(start_);
    transform().set_local_rotation(start_rotation_);
}

void DemoThrow::on_frame() {
    if (flown_ >= duration) return;
    // The last step is cut to fit: at 1.09 s flown, a 0.016 s frame adds only 0.01.
    const float dt = std::min(world().clock().delta, duration - flown_);
    flown_ += dt;
    transform().set_local_position(start_ + velocity * flown_);
    transform().set_local_rotation(start_rotation_ * glm::angleAxis(glm::radians(spin * flown_), nt::Vec3(0, 0, 1)));
}

} // namespace game
