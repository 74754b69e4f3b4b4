// The hero camera in a small world built in code: a hero-like object (kinematic body, capsule,
// the real HeroCtrl without an animator, a "head" child), a camera rig with the main camera,
// and box walls. Frames are 0.02 s, so every frame has exactly one physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_camera.h"
#include "game/hero/hero_ctrl.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace camera_testing {
float& add_camera_lens(nt::Object& object); // hero_camera_lens.cpp
float near_clip(nt::Object& object);
const bool& add_model(nt::Object& object);
}
namespace {

using State = HeroCamera::CameraState;
constexpr float kDt = 0.02f;

float signed_angle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

struct CameraScene {
    explicit CameraScene(bool rig_inside_hero = false) { build(rig_inside_hero); }

    nt::World world{nt::testkit::quiet_config()};
    nt::Object* hero = nullptr;
    HeroCtrl* ctrl = nullptr;
    HeroCamera* camera = nullptr;
    nt::Object* head = nullptr;
    nt::Object* rig = nullptr;
    nt::Object* camObj = nullptr;
    float* fov = nullptr; // the main camera's field of view

    void build(bool rig_inside_hero) {
        world.store().set_float("VerticalFreeLook", 1);
        world.store().set_float("HorizontalFreeLook", 1);
        world.add_subsystem<nt::PhysicsSystem>(world);
        hero = &world.create_object("Hero");
        auto& body = hero->add<nt::RigidBody>();
        body.set_kinematic(true);
        body.set_gravity(false);
        auto& capsule = hero->add<nt::CollisionCapsule>();
        capsule.radius = 0.35f;
        capsule.center = nt::Vec3(0, 1, 0);
        ctrl = &hero->add<HeroCtrl>();
        head = &world.create_object("head", &hero->transform());
        head->transform().set_local_position(nt::Vec3(0, 1.7f, 0));
        camera = &hero->add<HeroCamera>();
        rig = &world.create_object("CameraRig", rig_inside_hero ? &hero->transform() : nullptr);
        camObj = &world.create_object("Main Camera", &rig->transform());
        camObj->set_tag("MainCamera");
        fov = &camera_testing::add_camera_lens(*camObj);
    }

    nt::Object& wall(nt::Vec3 position, nt::Vec3 size, int layer = 0) {
        nt::Object& w = world.create_object("Wall");
        w.transform().set_position(position);
        w.set_layer(layer);
        w.add<nt::CollisionBox>().size = size;
        return w;
    }

    void frames(int n) { nt::testkit::run_frames(world, n, kDt); }
    float hero_yaw() const { return hero->transform().euler_angles().y; }
    float rig_yaw() const { return rig->transform().euler_angles().y; }
    float rig_pitch() const { return signed_angle(rig->transform().euler_angles().x); }

    // Where the rig sits behind the hero for a pitch, a yaw and a distance.
    nt::Vec3 behind(float pitch, float yaw, float distance) const {
        const nt::Vec3 f = nt::euler_degrees(nt::Vec3(pitch, yaw, 0)) * nt::kForward;
        return hero->transform().position() - (f * distance + nt::Vec3(0, 2 / -1.2f, 0));
    }

    // Stands idle, then orbits the camera by the look pad to a yaw of about 80 degrees.
    void orbit_away() {
        frames(3);
        world.input().set_axis("HorizontalFreeLook", 1);
        frames(20);
        world.input().set_axis("HorizontalFreeLook", 0);
        frames(2);
    }
};

class HeroCameraWorld : public ::testing::Test, public CameraScene {};

void expect_near(const nt::Vec3& a, const nt::Vec3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// ---------------------------------------------------------------- helpers

TEST(HeroCameraMath, ClampAngleWrapsOneTurnThenClamps) {
    const struct { float angle, min, max, expected; } cases[] = {
        {30, -50, 60, 30},
        {-80, -50, 60, -50},
        {100, -50, 60, 60},
        {-370, -50, 60, -10},   // one turn back in, then inside the range
        {370, -50, 60, 10},
        {-360, -50, 60, -50},   // exactly one turn is not wrapped
        {360, -50, 60, 60},
        {-361, -50, 60, -1},
        {780, -50, 60, 60},     // only one turn is taken off: 420 clamps to 60
        {-40, -50 / 1.5f, 60 / 1.1f, -50 / 1.5f},
        {55, -50 / 1.5f, 60 / 1.1f, 60 / 1.1f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(HeroCamera::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

TEST(HeroCameraMath, ApproximationIsStrict) {
    const struct { float a, b, tolerance; bool expected; } cases[] = {
        {1, 1.4f, 0.5f, true}, {1, 1.5f, 0.5f, false}, {-0.2f, 0.2f, 0.5f, true}, {3, 2, 0.5f, false}, {0, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeroCamera::myApproximation(c.a, c.b, c.tolerance), c.expected) << c.a << " " << c.b;
}

// ---------------------------------------------------------------- placement

TEST_F(HeroCameraWorld, ThirdPersonSitsBehindAndAboveTheHero) {
    camera->camInput.do3rdP = true;
    frames(1);
    EXPECT_EQ(camera->camState, State::ThirdPerson);
    EXPECT_FLOAT_EQ(*fov, 70);
    EXPECT_FLOAT_EQ(camera->current_distance(), 5);  // the hero's own capsule does not block
    expect_near(rig->transform().position(), behind(22, 0, 5), 1e-4f, "rig");
    EXPECT_NEAR(rig_pitch(), 22, 1e-3f);
    EXPECT_LT(rig->transform().position().z, -4);
    EXPECT_GT(rig->transform().position().y, 3);
}

TEST_F(HeroCameraWorld, ThirdPersonTrailsTheHerosHeading) {
    camera->camInput.do3rdP = true;
    frames(1);
    hero->transform().set_euler_angles(nt::Vec3(0, 90, 0));
    frames(1);
    EXPECT_NEAR(rig_yaw(), 90 * 3 * kDt, 1e-3f); // moved by rotationDampening x frame time
    frames(200);
    EXPECT_NEAR(rig_yaw(), 90, 0.01f);
    expect_near(rig->transform().position(), behind(22, 90, 5), 1e-3f, "rig after turning");
}

TEST_F(HeroCameraWorld, FirstPersonSitsAtTheHeadAndSwitchesBack) {
    camera->camInput.doFPS = true;
    frames(2); // the rig's own axes of the previous frame place it
    EXPECT_EQ(camera->camState, State::FirstPerson);
    EXPECT_FLOAT_EQ(*fov, 80);
    const nt::Quat q = nt::euler_degrees(nt::Vec3(22, 0, 0));
    expect_near(rig->transform().position(), nt::Vec3(0, 1.7f, 0) + q * nt::kForward * 0.15f + q * nt::kUp * 0.5f,
                1e-4f, "first person");
    camera->camInput.doFPS = false;
    camera->camInput.doOrbit = true;
    frames(1);
    EXPECT_EQ(camera->camState, State::Orbit);
    EXPECT_FLOAT_EQ(*fov, 70);
    EXPECT_FLOAT_EQ(camera->wanted_distance(), 2); // the first-person distance clamps to the minimum
}

TEST_F(HeroCameraWorld, PitchStaysInsideEachModesLimits) {
    const struct { const char* name; State mode; float axis; float limit; } cases[] = {
        {"third person up", State::ThirdPerson, 10, 60},
        {"third person down", State::ThirdPerson, -10, -50},
        {"orbit up", State::Orbit, 10, 60},
        {"orbit down", State::Orbit, -10, -50},
        {"first person up", State::FirstPerson, 10, 60 / 1.1f},
        {"first person down", State::FirstPerson, -10, -50 / 1.5f},
    };
    for (const auto& c : cases) {
        camera->camInput.doFPS = c.mode == State::FirstPerson;
        camera->camInput.doOrbit = c.mode == State::Orbit;
        camera->camInput.do3rdP = c.mode == State::ThirdPerson;
        world.input().set_axis("VerticalFreeLook", c.axis);
        const float lo = c.mode == State::FirstPerson ? -50 / 1.5f : -50;
        const float hi = c.mode == State::FirstPerson ? 60 / 1.1f : 60;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            ASSERT_GE(rig_pitch(), lo - 1e-3f) << c.name << " frame " << i;
            ASSERT_LE(rig_pitch(), hi + 1e-3f) << c.name << " frame " << i;
        }
        EXPECT_EQ(camera->camState, c.mode) << c.name;
        EXPECT_NEAR(rig_pitch(), c.limit, 1e-3f) << c.name;
        world.input().set_axis("VerticalFreeLook", 0);
        frames(1);
    }
}

TEST_F(HeroCameraWorld, PitchSpeedDropsWhileTheBowAims) {
    const struct { const char* name; State mode; bool aiming; float speed; } cases[] = {
        {"third person", State::ThirdPerson, false, 40},
        {"third person aiming", State::ThirdPerson, true, 30},
        {"orbit", State::Orbit, false, 40},
        {"orbit aiming", State::Orbit, true, 40},
    };
    for (const auto& c : cases) {
        camera->camInput.doOrbit = c.mode == State::Orbit;
        camera->camInput.do3rdP = c.mode == State::ThirdPerson;
        ctrl->BowAttackBool = c.aiming;
        frames(1);
        EXPECT_FLOAT_EQ(camera->ySpeed, c.speed) << c.name;
    }
    // The new speed drives the next frame's pitch: 0.5 x 30 x 0.012 per frame.
    camera->camInput.doOrbit = false;
    camera->camInput.do3rdP = true;
    ctrl->BowAttackBool = true;
    frames(1);
    const float before = camera->pitch();
    world.input().set_axis("VerticalFreeLook", 0.5f);
    frames(1);
    EXPECT_NEAR(camera->pitch() - before, 0.5f * 30 * 0.012f, 1e-4f);
}

// ---------------------------------------------------------------- idle orbit

TEST_F(HeroCameraWorld, StandingStillOrbitsAndTheHeroStaysPut) {
    orbit_away();
    EXPECT_EQ(camera->camState, State::Orbit);
    EXPECT_FALSE(ctrl->canRotate);
    EXPECT_GT(rig_yaw(), 70);  // 4 degrees a frame from the look pad
    EXPECT_LT(rig_yaw(), 95);
    EXPECT_NEAR(signed_angle(hero_yaw()), 0, 0.1f);
    expect_near(rig->transform().position(), behind(22, camera->yaw(), 5), 1e-3f, "orbit");
}

TEST_F(HeroCameraWorld, ActingEndsTheOrbitByTurningTheHeroFirst) {
    struct Case {
        const char* name;
        std::function<void(CameraScene&)> act;
        State state;       // after two seconds
        bool turned;       // the hero faces the camera's heading by then
        float rate;        // degrees per second of the swing (0: no swing)
    };
    const Case cases[] = {
        {"walking", [](CameraScene& f) { f.world.input().set_axis("Vertical", 1); }, State::ThirdPerson, true, 400},
        {"strafing", [](CameraScene& f) { f.world.input().set_axis("Horizontal", -1); }, State::ThirdPerson, true,
         400},
        {"attack while idle", [](CameraScene& f) { f.world.input().set_button("Attack", true); },
         State::ThirdPerson, true, 400},
        {"kick while idle", [](CameraScene& f) { f.world.input().set_button("Kick", true); }, State::ThirdPerson,
         true, 400},
        {"pushing",
         [](CameraScene& f) {
             f.ctrl->PushObjectBool = true;
             f.world.input().set_axis("Vertical", 1);
         },
         State::ThirdPerson, true, 100},
        {"bow aiming",
         [](CameraScene& f) {
             f.ctrl->BowAttackBool = true;
             f.world.input().set_axis("Vertical", 1);
         },
         State::Orbit, false, 0},
        {"climbing",
         [](CameraScene& f) {
             f.ctrl->baseState = HeroCtrl::BaseState::Climb;
             f.world.input().set_axis("Vertical", 1);
         },
         State::Orbit, false, 0},
        {"nothing", [](CameraScene&) {}, State::Orbit, false, 0},
    };
    for (const Case& c : cases) {
        CameraScene f;
        f.orbit_away();
        const float target = f.rig_yaw();
        c.act(f);
        f.frames(1);
        const float first = f.hero_yaw();
        EXPECT_NEAR(first, c.rate * kDt, 1e-3f) << c.name << ": one frame of the swing";
        f.frames(100);
        EXPECT_EQ(f.camera->camState, c.state) << c.name;
        EXPECT_EQ(f.ctrl->canRotate, c.state == State::ThirdPerson) << c.name;
        if (c.turned) {
            EXPECT_NEAR(nt::delta_angle(f.hero_yaw(), target), 0, 0.5f) << c.name;
            EXPECT_FALSE(f.camera->turning_hero()) << c.name;
            EXPECT_FLOAT_EQ(f.camera->hero_turn_rate(), c.rate) << c.name;
        } else {
            EXPECT_NEAR(signed_angle(f.hero_yaw()), 0, 0.1f) << c.name;
        }
    }
}

TEST_F(HeroCameraWorld, SwingFinishesAcrossTheZeroHeading) {
    // The camera orbits to just left of north, the hero stands just right of it: the yaws read
    // about 353 and 5 degrees, and the swing goes the short way, in two frames.
    hero->transform().set_euler_angles(nt::Vec3(0, 5, 0));
    frames(3);
    world.input().set_axis("HorizontalFreeLook", -1);
    frames(3);
    world.input().set_axis("HorizontalFreeLook", 0);
    frames(2);
    ASSERT_GT(rig_yaw(), 340);
    world.input().set_axis("Vertical", 1);
    frames(3);
    EXPECT_EQ(camera->camState, State::ThirdPerson);
    EXPECT_TRUE(ctrl->canRotate);
    EXPECT_NEAR(nt::delta_angle(hero_yaw(), rig_yaw()), 0, 0.5f);
}

TEST_F(HeroCameraWorld, ModeFlagsOverrideTheIdleRule) {
    camera->camInput.do3rdP = true;
    frames(5);
    EXPECT_EQ(camera->camState, State::ThirdPerson); // idle, but the scene asks for third person
    EXPECT_TRUE(ctrl->canRotate);
    camera->camInput.do3rdP = false;
    camera->useIdleOrbit = false;
    frames(5);
    EXPECT_EQ(camera->camState, State::ThirdPerson); // no automatic switching either
    camera->useIdleOrbit = true;
    frames(1);
    EXPECT_EQ(camera->camState, State::Orbit);
}

// ---------------------------------------------------------------- walls

TEST_F(HeroCameraWorld, WallBetweenHeroAndCameraPullsItInAtOnceAndItEasesBackOut) {
    camera->camInput.do3rdP = true;
    frames(1);
    ASSERT_FLOAT_EQ(camera->current_distance(), 5);

    // A wall 2.5 behind the hero, across the view.
    nt::Object& w = wall(nt::Vec3(0, 1.5f, -2.5f), nt::Vec3(6, 6, 0.2f));
    frames(1);
    // The line from the head (0, 2, 0) to the wanted point meets the wall's near face z = -2.4.
    const nt::Vec3 from(0, 2, 0);
    const nt::Vec3 to = behind(22, 0, 5);
    const float hit = glm::length(to - from) * (-2.4f - from.z) / (to.z - from.z);
    EXPECT_NEAR(camera->allowed_distance(), hit - 0.1f, 1e-3f);
    EXPECT_NEAR(camera->current_distance(), hit - 0.1f, 1e-3f); // no easing on the way in
    EXPECT_GT(rig->transform().position().z, -2.4f);           // on the hero's side of the wall
    // The rig itself keeps a sphere of 0.3 clear of the wall (its near plane never pokes
    // through): on the same view line, 0.3 in front of the face rather than 0.1.
    const nt::Vec3 pivot(0, 2 / 1.2f, 0);
    const nt::Vec3 line = glm::normalize(behind(22, 0, hit - 0.1f) - pivot);
    expect_near(rig->transform().position(), pivot + line * ((-2.1f - pivot.z) / line.z), 1e-3f, "pulled in");
    EXPECT_FLOAT_EQ(camera->lift(), 0.0f); // 2.2 of room: no need to rise

    world.destroy(w);
    frames(1); // the wall goes at the end of this frame
    float last = camera->current_distance();
    frames(1);
    EXPECT_NEAR(camera->current_distance(), last + (5 - last) * kDt * 5, 1e-3f);
    for (int i = 0; i < 100; ++i) {
        frames(1);
        ASSERT_GE(camera->current_distance(), last) << "frame " << i;
        last = camera->current_distance();
    }
    EXPECT_NEAR(camera->current_distance(), 5, 0.01f);
}

// His back to a wall: no room behind, so the camera rises over him, stays a clear 0.3 off the
// wall and looks down past him at the ground ahead; with the wall gone it settles back behind.
TEST_F(HeroCameraWorld, WithHisBackToAWallTheCameraRisesOverHimAndLooksAhead) {
    const bool& shown = camera_testing::add_model(world.create_object("Body", &hero->transform()));
    camera->camInput.do3rdP = true;
    nt::Object& w = wall(nt::Vec3(0, 3, -0.5f), nt::Vec3(6, 6, 0.2f)); // near face z = -0.4
    frames(30);
    EXPECT_FLOAT_EQ(camera->lift(), 1.0f);
    const nt::Vec3 at = rig->transform().position();
    EXPECT_GT(at.y, 2 / 1.2f + 1.2f) << "above him";
    EXPECT_GE(at.z, -0.4f + 0.3f - 1e-3f) << "clear of the wall";
    EXPECT_GT(rig_pitch(), 30) << "looking down";
    EXPECT_GT(rig->transform().forward().z, 0.3f) << "at the ground ahead";
    EXPECT_TRUE(shown);
    // Its near plane fits inside the clearance.
    const float t = std::tan(glm::radians(*fov) * 0.5f);
    EXPECT_LE(camera_testing::near_clip(*camObj) * std::sqrt(1 + t * t * 5), 0.3f);

    world.destroy(w);
    frames(60);
    EXPECT_FLOAT_EQ(camera->lift(), 0.0f);
    expect_near(rig->transform().position(), behind(22, 0, camera->current_distance()), 1e-3f, "behind again");
}

// Nowhere to go, a wall behind and a low roof above: the camera comes in close, still clear of
// both, and hides the hero it is inside; it shows him again once he has room.
TEST_F(HeroCameraWorld, WithNoRoomAboveOrBehindItComesInCloseAndHidesHim) {
    const bool& shown = camera_testing::add_model(world.create_object("Body", &hero->transform()));
    camera->camInput.do3rdP = true;
    nt::Object& back = wall(nt::Vec3(0, 3, -0.5f), nt::Vec3(6, 6, 0.2f));  // face z = -0.4
    nt::Object& roof = wall(nt::Vec3(0, 2.5f, 0), nt::Vec3(6, 0.4f, 6));   // underside y = 2.3
    frames(30);
    const nt::Vec3 at = rig->transform().position();
    EXPECT_GE(at.z, -0.4f + 0.3f - 1e-3f);
    EXPECT_LE(at.y, 2.3f - 0.3f + 1e-3f);
    EXPECT_LT(glm::length(at - nt::Vec3(0, 2 / 1.2f, 0)), 0.9f);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(camera->hero_hidden());

    world.destroy(back);
    world.destroy(roof);
    frames(60);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(camera->hero_hidden());
}

TEST_F(HeroCameraWorld, OnlyCollisionLayersBlockTheView) {
    const struct { int layer; int mask; bool pulled; } cases[] = {
        {0, -1, true},
        {12, -1, true},
        {12, ~(1 << 12), false},
        {12, 1 << 12, true},
        {3, 1 << 12, false},
    };
    for (const auto& c : cases) {
        CameraScene f;
        f.camera->collisionLayers = c.mask;
        f.camera->camInput.do3rdP = true;
        f.wall(nt::Vec3(0, 1.5f, -2.5f), nt::Vec3(6, 6, 0.2f), c.layer);
        f.frames(2);
        EXPECT_EQ(f.camera->current_distance() < 3, c.pulled) << "layer " << c.layer << " mask " << c.mask;
    }
}

TEST(HeroCameraView, TheViewLineRunsToTheWantedPositionWhateverTheHeading) {
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f, 33.0f}) {
        const nt::Quat heading = nt::euler_degrees(nt::Vec3(0, yaw, 0));
        for (bool orbit : {false, true}) {
            const std::string what = "heading " + std::to_string(yaw) + (orbit ? " orbit" : " behind");
            // A wall 2.5 or 4.5 behind the hero pulls the camera in at once...
            for (float behind : {2.5f, 4.5f}) {
                CameraScene f;
                f.hero->transform().set_rotation(heading);
                f.rig->transform().set_rotation(heading);
                (orbit ? f.camera->camInput.doOrbit : f.camera->camInput.do3rdP) = true;
                f.frames(1);
                f.wall(heading * nt::Vec3(0, 1.5f, -behind), nt::Vec3(6, 8, 0.2f)).transform().set_rotation(heading);
                f.frames(1);
                // The camera stands on the hero's side of the wall's near face, close to it.
                const float back = -glm::dot(f.rig->transform().position() - f.hero->transform().position(),
                                             heading * nt::kForward);
                EXPECT_LT(back, behind - 0.1f) << what << ", wall " << behind;
                EXPECT_GT(back, behind - 0.6f) << what << ", wall " << behind;
            }
            // ...and one just behind the camera's place does not move it at all.
            CameraScene g;
            g.hero->transform().set_rotation(heading);
            g.rig->transform().set_rotation(heading);
            (orbit ? g.camera->camInput.doOrbit : g.camera->camInput.do3rdP) = true;
            g.wall(heading * nt::Vec3(0, 1.5f, -5.6f), nt::Vec3(6, 8, 0.2f)).transform().set_rotation(heading);
            for (int i = 0; i < 30; ++i) {
                g.frames(1);
                ASSERT_NEAR(g.camera->current_distance(), 5, 1e-4f) << what << " frame " << i;
            }
        }
    }
}

TEST(HeroCameraRig, RigInsideTheHeroMovesOnItsOwn) {
    CameraScene f(true);
    f.camera->camInput.do3rdP = true;
    f.frames(1);
    EXPECT_EQ(f.rig->transform().parent(), nullptr);
    expect_near(f.rig->transform().position(), f.behind(22, 0, 5), 1e-4f, "rig");
    // Turning the hero no longer carries the rig with it.
    const nt::Vec3 before = f.rig->transform().position();
    f.hero->transform().set_euler_angles(nt::Vec3(0, 90, 0));
    expect_near(f.rig->transform().position(), before, 1e-6f, "rig after the hero turned");
}

} // namespace
} // namespace game
