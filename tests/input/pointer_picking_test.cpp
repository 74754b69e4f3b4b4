/*
 * Checks that a press at a screen point reaches the components of the object whose collider lies
 * under it. PickWorld sets up a camera, a solid box and a trigger box without a window, and
 * PressCounter counts the presses delivered to each. PointerPicking::press_at returns the object
 * hit, or null when the ray meets nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/input/pointer_picking.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/testkit/testkit.h"

namespace nt {

class PressCounter : public Component {
    NT_COMPONENT(PressCounter)
public:
    int presses = 0;
    void on_pointer_press() override { ++presses; }
};
NT_DESCRIBE(PressCounter, Component) {}

namespace {

// A headless world: the renderer without a window still gives cameras their rays.
struct PickWorld {
    World world{testkit::quiet_config()};
    Object* box = nullptr;
    Object* trigger = nullptr;
    PickWorld() {
        world.add_subsystem<RenderSystem>(world);
        world.add_subsystem<PointerPicking>();
        world.add_subsystem<PhysicsSystem>(world);
        Object& cam = world.create_object("cam");
        cam.set_tag("MainCamera");
        cam.add<Camera>();
        cam.transform().set_position({0, 0, -10}); // looks along +z
        box = &world.create_object("box");
        box->add<CollisionBox>();
        box->add<PressCounter>();
        trigger = &world.create_object("trigger");
        // Three units to the right, so the ray through the middle of the screen meets the box and
        // not the trigger.
        trigger->transform().set_position({3, 0, 0});
        trigger->add<CollisionBox>().trigger = true;
        trigger->add<PressCounter>();
        world.step(0.02f);
    }
};

TEST(InputPointerPicking, PressOnACollidersObjectReachesItsComponents) {
    PickWorld w;
    const ScreenSize size = Camera::main(w.world)->pixel_size();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // The box sits at the origin on the camera's axis, so the centre of the screen is over it.
    EXPECT_EQ(PointerPicking::press_at(w.world, centre), w.box);
    EXPECT_EQ(w.box->get<PressCounter>()->presses, 1);
    // Projects the trigger's position instead of fixing pixels, so the test holds for any screen
    // size.
    const Vec3 s = Camera::main(w.world)->world_to_screen({3, 0, 0});
    EXPECT_EQ(PointerPicking::press_at(w.world, {s.x, s.y}), w.trigger); // triggers count
    EXPECT_EQ(PointerPicking::press_at(w.world, {2, 2}), nullptr);        // empty sky
    // Still 1 after two further presses: a press goes to the object hit and to no other.
    EXPECT_EQ(w.box->get<PressCounter>()->presses, 1);
    EXPECT_EQ(w.trigger->get<PressCounter>()->presses, 1);
}

} // namespace
} // namespace nt
