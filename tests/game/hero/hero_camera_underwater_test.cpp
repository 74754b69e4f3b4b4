// The under-water tint on the camera: a small kinematic trigger sphere on the water layer that
// switches the desaturation effect one frame after a water volume enters or leaves it.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/desaturation_effect.h"
#include "game/hero/under_water_fx.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

constexpr float kDt = 0.02f; // one physics step a frame

nt::Object& trigger_box(nt::World& world, const char* name, nt::Vec3 position, nt::Vec3 size, int layer) {
    nt::Object& o = world.create_object(name);
    o.transform().set_position(position);
    o.set_layer(layer);
    auto& box = o.add<nt::CollisionBox>();
    box.size = size;
    box.set_trigger(true);
    return o;
}

TEST(HeroCameraUnderWater, WaterEnteringAndLeavingSwitchesTheEffectOneFrameLater) {
    for (const bool scene_parts : {true, false}) {
        SCOPED_TRACE(scene_parts ? "parts from the scene" : "parts made by the component");
        nt::World world(nt::testkit::quiet_config());
        world.add_subsystem<nt::PhysicsSystem>(world);
        trigger_box(world, "Water", nt::Vec3(0, -2, 0), nt::Vec3(10, 4, 10), UnderWaterFX::kWaterLayer);
        trigger_box(world, "DryZone", nt::Vec3(20, 0, 0), nt::Vec3(4, 4, 4), 0);

        nt::Object& cam = world.create_object("Main Camera");
        cam.transform().set_position(nt::Vec3(0, 5, 0));
        if (scene_parts) {
            cam.add<nt::DesaturationEffect>();
            cam.add<nt::CollisionSphere>().radius = 3;
            cam.add<nt::RigidBody>();
        }
        auto& fx = cam.add<UnderWaterFX>();

        auto* effect = cam.get<nt::DesaturationEffect>();
        auto* sphere = cam.get<nt::CollisionSphere>();
        auto* body = cam.get<nt::RigidBody>();
        ASSERT_TRUE(effect && sphere && body);
        EXPECT_FALSE(effect->enabled());
        EXPECT_TRUE(sphere->is_trigger());
        EXPECT_FLOAT_EQ(sphere->radius, 0.2f);
        EXPECT_TRUE(body->kinematic());
        EXPECT_EQ(cam.layer(), UnderWaterFX::kWaterLayer);

        nt::testkit::run_frames(world, 3, kDt);
        EXPECT_FALSE(fx.effect_on());

        // Under the surface: on from the frame after the one that saw the water.
        cam.transform().set_position(nt::Vec3(1, -1, 1));
        nt::testkit::run_frames(world, 1, kDt);
        EXPECT_FALSE(fx.effect_on());
        nt::testkit::run_frames(world, 1, kDt);
        EXPECT_TRUE(fx.effect_on());
        nt::testkit::run_frames(world, 10, kDt);
        EXPECT_TRUE(fx.effect_on());

        // Out of the water into a volume on another layer: off one frame later and it stays off.
        cam.transform().set_position(nt::Vec3(20, 0, 0));
        nt::testkit::run_frames(world, 1, kDt);
        EXPECT_TRUE(fx.effect_on());
        nt::testkit::run_frames(world, 1, kDt);
        EXPECT_FALSE(fx.effect_on());
        nt::testkit::run_frames(world, 10, kDt);
        EXPECT_FALSE(fx.effect_on());
    }
}

} // namespace
} // namespace game
