// The hero camera on the real hero template: animator, root motion and HeroCtrl's own yaw,
// with a camera rig holding the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "game/hero/hero_camera.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using State = HeroCamera::CameraState;
using testing::HeroWorld;
using testing::HeroWorldOptions;

// Heading of a transform's forward in degrees, 0 along +Z, 90 along +X.
float heading(const nt::Transform& t) {
    const nt::Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

struct CameraHero {
    HeroCamera* camera = nullptr; // set while `w` is made
    nt::Object* rig = nullptr;
    HeroWorld w;

    explicit CameraHero(nlohmann::json extra = nlohmann::json::array())
        : w(options(std::move(extra))) {
        rig = w.find("CameraRig");
    }

    HeroWorldOptions options(nlohmann::json extra) {
        HeroWorldOptions o;
        o.with_hud = false;
        extra.push_back({{"name", "CameraRig"},
                         {"children", nlohmann::json::array({{{"name", "Main Camera"}, {"tag", "MainCamera"}}})}});
        o.extra_objects = std::move(extra);
        o.before_start = [this](HeroWorld& hw) {
            hw.world.store().set_float("HorizontalFreeLook", 1);
            hw.world.store().set_float("VerticalFreeLook", 1);
            camera = &hw.hero->object().add<HeroCamera>();
        };
        return o;
    }
};

TEST(HeroCameraOnTheHero, WalkingAfterAnOrbitGoesTheCamerasWay) {
    CameraHero h;
    ASSERT_NE(h.camera, nullptr);
    ASSERT_NE(h.rig, nullptr);
    // Idle: the look pad swings the camera round to the right by about 90 degrees.
    h.w.script = [](nt::InputState& in, long long frame) {
        in.set_axis("HorizontalFreeLook", frame >= 10 && frame < 40 ? 0.75f : 0.0f);
        in.set_axis("Vertical", frame >= 60 ? 1.0f : 0.0f);
    };
    h.w.run(55);
    EXPECT_EQ(h.camera->camState, State::Orbit);
    EXPECT_FALSE(h.w.hero->canRotate);
    EXPECT_NEAR(h.w.yaw(), 0, 1) << "the hero stands still while the camera orbits";
    const float camera_heading = heading(h.rig->transform());
    EXPECT_GT(camera_heading, 60);
    EXPECT_LT(camera_heading, 120);

    // The stick: he swings round to the camera's heading, then walks that way.
    const nt::Vec3 start = h.w.position();
    h.w.run(30);
    EXPECT_EQ(h.camera->camState, State::ThirdPerson);
    EXPECT_TRUE(h.w.hero->canRotate);
    EXPECT_NEAR(h.w.yaw(), camera_heading, 1);
    h.w.run(120);
    const nt::Vec3 moved = h.w.position() - start;
    EXPECT_GT(glm::length(moved), 2);
    EXPECT_NEAR(glm::degrees(std::atan2(moved.x, moved.z)), camera_heading, 10);
    // The camera trails him from behind.
    const nt::Vec3 back = h.w.position() - h.rig->transform().position();
    EXPECT_NEAR(glm::degrees(std::atan2(back.x, back.z)), camera_heading, 5);
}

// Steering by the camera: with the stick held forward, a full look input for a second turns
// him by well over a quarter circle (0.7 x sensitivity 1 x 200 degrees a second), the camera
// trailing behind; standing, the same input orbits the camera at its own 200 x 0.02 a frame.
TEST(HeroCameraOnTheHero, AFullLookInputSteersHimWhileHeRuns) {
    CameraHero h;
    h.w.script = [](nt::InputState& in, long long frame) {
        in.set_axis("Vertical", 1);
        in.set_axis("HorizontalFreeLook", frame >= 40 && frame < 100 ? 1.0f : 0.0f);
    };
    h.w.run(40);
    ASSERT_EQ(h.camera->camState, State::ThirdPerson);
    const float start = h.w.yaw();
    float turned = 0, last = start;
    for (int i = 0; i < 60; ++i) {
        h.w.run(1);
        turned += nt::delta_angle(last, h.w.yaw());
        last = h.w.yaw();
    }
    EXPECT_NEAR(turned, 0.7f * 200, 12) << "one second of full look input";
    h.w.run(90); // the camera catches up behind him
    EXPECT_NEAR(nt::delta_angle(heading(h.rig->transform()), h.w.yaw()), 0, 10);

    CameraHero still;
    still.w.script = [](nt::InputState& in, long long frame) {
        in.set_axis("HorizontalFreeLook", frame >= 10 && frame < 20 ? 1.0f : 0.0f);
    };
    still.w.run(30);
    EXPECT_EQ(still.camera->camState, State::Orbit);
    EXPECT_NEAR(heading(still.rig->transform()), 10 * 200 * 0.02f, 3) << "ten frames of orbit at 4 degrees";
    EXPECT_NEAR(still.w.yaw(), 0, 1);
}

TEST(HeroCameraOnTheHero, AWallBehindPullsTheCameraInUntilHeWalksAway) {
    CameraHero h(nlohmann::json::array({testing::ground_box("Wall", {0, 2, -2.5f}, {8, 4, 0.2f})}));
    h.w.run(2);
    EXPECT_EQ(h.camera->camState, State::Orbit);
    EXPECT_LT(h.camera->current_distance(), 2.5f);
    EXPECT_GT(h.rig->transform().position().z, -2.4f) << "in front of the wall";

    // Third person casts a lower line, which meets the wall a little nearer: from then on the
    // distance only grows while he walks away.
    h.w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    h.w.run(1);
    ASSERT_EQ(h.camera->camState, State::ThirdPerson);
    float last = h.camera->current_distance();
    EXPECT_LT(last, 2.5f);
    bool shrank = false;
    for (int i = 0; i < 240; ++i) {
        h.w.run(1);
        shrank |= h.camera->current_distance() < last - 1e-4f;
        last = h.camera->current_distance();
    }
    EXPECT_FALSE(shrank) << "walking away, the camera only eases back out";
    EXPECT_EQ(h.camera->camState, State::ThirdPerson);
    EXPECT_NEAR(h.camera->current_distance(), 5, 0.05f);
    EXPECT_GT(h.w.position().z, 5);
    EXPECT_LT(h.rig->transform().position().z, h.w.position().z - 4);
}

} // namespace
} // namespace game
