// Water and air: entering and leaving a water volume, floating at the hover depth, and the
// debug flight on key Z.
#include <gtest/gtest.h>

#include "engine/core/input_state.h"
#include "engine/physics/physics.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
using Base = HeroCtrl::BaseState;

// A pool volume 3 deep standing on the ground, the hero 2 above its surface.
HeroWorldOptions pool() {
    // The box is centred at y 1.5 and scaled to 3, so it spans 0 to 3 and its top is the water
    // surface; the hero at y 5 falls in by himself. It reaches 6 units out from the origin in x
    // and z, which is what a test must move him past to take him out of the water.
    HeroWorldOptions o;
    o.hero_position = {0, 5, 0};
    o.extra_objects.push_back({{"name", "WaterTrigger"},
                               {"layer", 4},
                               {"position", {0, 1.5, 0}},
                               {"scale", {12, 3, 12}},
                               {"components", nlohmann::json::array({{{"type", "CollisionBox"}, {"trigger", true}}})}});
    return o;
}

// Holds the key for one frame and lets it go for the next, so that a second call is a new press
// and not a longer hold. It replaces whatever script the caller had and leaves none, so steering
// has to be set again afterwards.
void press_z(HeroWorld& w) {
    w.script = [](nt::InputState& in, long long) { in.set_key(nt::Key::Z, true); };
    w.run(1);
    w.script = [](nt::InputState& in, long long) { in.set_key(nt::Key::Z, false); };
    w.run(1);
    w.script = nullptr;
}

// Dereferences the lookup unchecked, so call it only in a world that has a "WaterTrigger". It lets
// a test hand the volume to on_trigger_enter itself instead of waiting for the fall.
nt::Collider& water(HeroWorld& w) { return *w.find("WaterTrigger")->get<nt::Collider>(); }

TEST(HeroSwim, FloatingSinksAtAndAboveTheHoverDepthAndRisesBelowIt) {
    HeroWorld w;
    w.run(3);
    struct Case {
        float depth;
        bool rises;
    };
    // The limit itself counts as sinking: 1.6 goes down and 1.61 already goes up. A change of the
    // comparison from greater to greater-or-equal would show in the first case.
    for (const Case c : {Case{1.6f, false}, Case{1.0f, false}, Case{1.61f, true}, Case{2.5f, true}}) {
        // Velocity is reset before each case, so its sign afterwards comes from this one call and
        // not from the case before.
        w.body->set_velocity(nt::Vec3(0.0f));
        w.hero->Floating(c.depth, w.hero->liftVector);
        EXPECT_EQ(w.body->velocity().y > 0, c.rises) << c.depth << " gives " << w.body->velocity().y;
        // Needed beside the check above: a call that did nothing would leave y at 0 and pass for
        // sinking.
        EXPECT_NE(w.body->velocity().y, 0.0f) << c.depth;
    }
    // a stroke along the surface keeps its direction while the lift turns to sinking
    w.body->set_velocity(nt::Vec3(0.0f));
    // Depth 1.0 is above the hover depth, so the upward part of the vector has to turn round while
    // the forward part stays.
    w.hero->Floating(1.0f, nt::Vec3(0, 0, 1) + w.hero->liftVector);
    EXPECT_GT(w.body->velocity().z, 0.0f);
    EXPECT_LT(w.body->velocity().y, 0.0f);
}

TEST(HeroSwim, JumpingInSwimsAtTheHoverDepthAndLeavingWalksAgain) {
    HeroWorld w(pool());
    // The wait gives up after 120 frames without failing, so the state is asserted again right
    // after it.
    w.run_until([&] { return w.hero->baseState == Base::Swim; }, 120);
    ASSERT_EQ(w.hero->baseState, Base::Swim);
    EXPECT_EQ(w.animator->controller, "swim");
    EXPECT_NEAR(w.hero->water_height(), 3.0f, 1e-3f) << "the top of the volume";
    EXPECT_FALSE(w.body->gravity());
    EXPECT_NE(w.find("Splash"), nullptr) << "a splash where he went in";
    // Six seconds at 60 frames per second let the bobbing die down. The height aimed for is the
    // surface at 3 less offsetToSurf, 3 - 1.6 = 1.4.
    w.run(60 * 6);
    EXPECT_NEAR(w.position().y, 3.0f - w.hero->offsetToSurf, 0.1f) << "he hovers 1.6 under the surface";
    EXPECT_TRUE(w.hero->swimming_flag());

    // out of the volume: on foot again
    w.hero->transform().set_position({20, 0.05f, 0});
    // x = 20 is well beyond the volume's edge at 6. The exit has to restore all that swimming
    // changed: state, controller, gravity, and a water height of 0, which stands for no water.
    w.run(3);
    EXPECT_EQ(w.hero->baseState, Base::Base);
    EXPECT_EQ(w.animator->controller, "baseC");
    EXPECT_TRUE(w.body->gravity());
    EXPECT_EQ(w.hero->water_height(), 0.0f);
}

TEST(HeroSwim, TheBodyPitchesAfterACameraLookingDownIntoTheWater) {
    struct Case {
        float camera_pitch; // degrees down
        float settles_at;   // the body's pitch
    };
    // The body follows the camera only up to a limit: 45 gives 45, but 85 settles at 60.
    for (const Case c : {Case{45, 45}, Case{0, 0}, Case{85, 60}}) {
        HeroWorld w(pool());
        // The camera is turned before he reaches the water, so the pitch is steered towards the
        // same angle for the whole swim.
        w.find("Main Camera")->transform().set_rotation(nt::euler_degrees({c.camera_pitch, 0, 0}));
        w.run_until([&] { return w.hero->baseState == Base::Swim; }, 120);
        ASSERT_EQ(w.hero->baseState, Base::Swim);
        w.run(60 * 8);
        EXPECT_NEAR(w.hero->dive_angle(), c.settles_at, 2.0f) << c.camera_pitch;
    }
}

TEST(HeroSwim, NoSwimmingWhileClimbingOrRagdolled) {
    for (Base held : {Base::Climb, Base::PhysX}) {
        HeroWorld w(pool());
        // After two frames he is still in the air above the pool, so the direct call below is the
        // only water contact this case has.
        w.run(2);
        // The state is forced by hand; entering the water must then leave state, water height and
        // controller as they were.
        w.hero->baseState = held;
        w.hero->on_trigger_enter(water(w));
        EXPECT_EQ(w.hero->baseState, held);
        EXPECT_EQ(w.hero->water_height(), 0.0f);
        EXPECT_EQ(w.animator->controller, "baseC");
    }
    // a knocked-down hero falling into the pool stays a ragdoll
    HeroWorld w(pool());
    w.run(2);
    w.hero->utok(50);
    w.run(2);
    ASSERT_EQ(w.hero->baseState, Base::PhysX);
    // Checked on each frame of the two seconds, because a switch to swimming that lasted a few
    // frames would be missed by a check at the end.
    for (int f = 0; f < 120; ++f) {
        w.run(1);
        ASSERT_NE(w.hero->baseState, Base::Swim) << f;
        ASSERT_EQ(w.hero->water_height(), 0.0f) << f;
    }
}

TEST(HeroSwim, TheClimbButtonTakesAHoldAboveTheWater) {
    // a ledge 3.2 high in front of him, the water 2 deep: he floats 0.4 above the floor
    HeroWorldOptions o;
    // The block's near face is at z 0.5, where the water also ends (-3 + 3.5). The hold is 0.05
    // thick, centred at 3.175, so its top is level with the block's at 3.2, and it juts out 0.3
    // towards the hero.
    o.hero_position = {0, 1, 0};
    o.extra_objects.push_back(testing::ground_box("Block", {0, 1.6f, 1.0f}, {4, 3.2f, 1}));
    o.extra_objects.push_back({{"name", "climbObject"},
                               {"layer", 9},
                               {"position", {0, 3.175, 0.35}},
                               {"scale", {2, 1, 1}},
                               {"components", nlohmann::json::array({{{"type", "CollisionBox"}, {"size", {1, 0.05, 0.3}}}})}});
    o.extra_objects.push_back({{"name", "WaterTrigger"},
                               {"layer", 4},
                               {"position", {0, 1, -3}},
                               {"scale", {8, 2, 7}},
                               {"components", nlohmann::json::array({{{"type", "CollisionBox"}, {"trigger", true}}})}});
    HeroWorld w(o);
    w.run_until([&] { return w.hero->baseState == Base::Swim; }, 60);
    ASSERT_EQ(w.hero->baseState, Base::Swim);
    w.run(120);
    // The same stick and button are applied in both halves and only canClimb changes, so the flag
    // alone explains the different outcome.
    w.hero->canClimb = false;
    w.script = [](nt::InputState& in, long long) {
        in.set_axis("Vertical", 0.5f);
        in.tap_button("Climb");
    };
    w.run(2);
    EXPECT_EQ(w.hero->baseState, Base::Swim) << "climbing switched off";
    w.hero->canClimb = true;
    w.run(2);
    EXPECT_EQ(w.hero->baseState, Base::Climb);
    EXPECT_EQ(w.animator->controller, "climb");
    EXPECT_FALSE(w.hero->swimming_flag());
}

TEST(HeroFly, KeyZTakesOffFliesAlongTheStickAndLandsAgain) {
    HeroWorld w;
    w.run(10);
    press_z(w);
    ASSERT_EQ(w.hero->baseState, Base::Fly);
    EXPECT_EQ(w.animator->controller, "fly");
    EXPECT_FALSE(w.body->gravity());
    const float start = w.position().y;
    // No stick is given here, so the rise comes from the flight itself.
    w.run(30);
    EXPECT_GT(w.position().y, start + 0.5f) << "he rises";
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    const nt::Vec3 before = w.position();
    w.run(30);
    EXPECT_GT(glm::length(w.position() - before), 2.0f) << "he flies where he is steered";
    // The helper also drops the steering script, so he returns to the ground state without stick
    // input.
    press_z(w);
    EXPECT_EQ(w.hero->baseState, Base::Base);
    EXPECT_EQ(w.animator->controller, "baseC");
    EXPECT_TRUE(w.body->gravity());
}

} // namespace
} // namespace game
