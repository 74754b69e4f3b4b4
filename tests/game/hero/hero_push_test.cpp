// Pushing: the push volume, the toggle that attaches the object and lets it go, the torso-layer
// blend, the hidden attack buttons, the pushing loop, and the pose against an obstacle.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/input/virtual_controls.h"
#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
namespace param = hero_anim::param;

// A 1.2 m box just in front of the hero (0.15 from his capsule, inside the 0.7 reach of the
// push ray), in its own volume, standing free on layer 13.
nlohmann::json push_box(float near_face, float height = 1.2f) {
    // Half the 1.2 depth is added to near_face, so a near_face of 0.5 puts the centre at z 1.1,
    // and half the height rests the box on the ground. It stands 0.3 off to the side on purpose,
    // so that centring it on attachment can be seen. The larger trigger box is the push volume
    // around the solid one.
    return {{"name", "Box"},
            {"tag", "Push"},
            {"layer", 13},
            {"position", {0.3, height / 2, near_face + 0.6}},
            {"scale", {1.2, height, 1.2}},
            {"components",
             nlohmann::json::array({{{"type", "CollisionBox"}},
                                    {{"type", "CollisionBox"}, {"trigger", true}, {"size", {1.9, 1.0, 1.9}}},
                                    {{"type", "RigidBody"}, {"mass", 20}, {"kinematic_mode", true}}})}};
}

// Audio is switched on because the push test checks the clip and the playing state of the hero's
// sound source.
HeroWorldOptions beside_a_box(float height = 1.2f) {
    HeroWorldOptions o;
    o.with_audio = true;
    o.extra_objects.push_back(push_box(0.5f, height));
    return o;
}

// The script is cleared after one frame because the button is a toggle: a tap repeated in the next
// frame would let the object go again. This also drops a stick set earlier, so call stick() after
// it.
void press_push(HeroWorld& w) {
    w.script = [](nt::InputState& in, long long) { in.tap_button("PushButton"); };
    w.run(1);
    w.script = nullptr;
}

// Stays in force over later runs until another script replaces it. v is captured by value because
// the lambda outlives this call.
void stick(HeroWorld& w, float v) {
    w.script = [v](nt::InputState& in, long long) { in.set_axis("Vertical", v); };
}

TEST(HeroPush, ThePushButtonAttachesTheObjectAndLetsItGo) {
    HeroWorld w(beside_a_box());
    w.run(3);
    nt::Object* box = w.find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(w.hero->push_in_reach());
    EXPECT_EQ(w.hero->push_object(), box);

    press_push(w);
    EXPECT_TRUE(w.hero->PushObjectBool);
    EXPECT_TRUE(w.hero->doWalk);
    // The box becomes a child of the hero, which is how it follows him, and goes from layer 13 to
    // 8 for as long as he holds it.
    EXPECT_EQ(box->transform().parent(), &w.hero->transform());
    EXPECT_EQ(box->layer(), 8);
    EXPECT_NEAR(box->transform().local_position().x, 0.0f, 1e-4f) << "centred in front of the hero";
    // The distance is kept: near face 0.5 plus half the depth, 0.6, is 1.1. Only the sideways 0.3
    // has been taken out.
    EXPECT_NEAR(box->transform().local_position().z, 1.1f, 1e-3f);
    EXPECT_EQ(w.animator->get_int(param::HandLow), 1);
    EXPECT_FALSE(nt::control_visible(w.world, "Attack"));
    EXPECT_FALSE(nt::control_visible(w.world, "Kick"));
    EXPECT_TRUE(nt::control_visible(w.world, "Jump"));

    // The torso layer blends in over 0.3 s.
    w.run(8);
    // Eight or nine frames are about 0.15 s, half of the blend, so the weight should be near 0.5.
    // The wide limits allow for a frame either way.
    EXPECT_GT(w.hero->TorsoGunLayerWeight(), 0.3f);
    EXPECT_LT(w.hero->TorsoGunLayerWeight(), 0.7f);
    w.run(12);
    EXPECT_FLOAT_EQ(w.hero->TorsoGunLayerWeight(), 1.0f);

    // Walking pushes it, with the pushing loop.
    const float z0 = box->transform().position().z;
    stick(w, 1);
    w.run(90);
    // Measured in world space, since the box's local position says nothing about how far its
    // parent has walked.
    EXPECT_GT(box->transform().position().z - z0, 0.7f);
    EXPECT_TRUE(w.animator->current_state(0).is_name(nt::hash_name("WalkTree.PushTree")));
    nt::AudioSource* sound = w.hero->object().get<nt::AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->clip, "push_loop");
    EXPECT_TRUE(sound->is_playing());
    EXPECT_TRUE(w.hero->push_in_reach()) << "pushing keeps the volume";

    stick(w, 0);
    w.run(20);
    EXPECT_FALSE(sound->is_playing()) << "standing, the loop stops";

    // The second press lets go and also removes the stick script. The checks that follow are the
    // reverse of those after the first press.
    press_push(w);
    EXPECT_FALSE(w.hero->PushObjectBool);
    EXPECT_FALSE(w.hero->doWalk);
    EXPECT_EQ(box->transform().parent(), nullptr);
    EXPECT_EQ(box->layer(), 13);
    EXPECT_EQ(w.animator->get_int(param::HandLow), 0);
    EXPECT_TRUE(nt::control_visible(w.world, "Attack"));
    EXPECT_TRUE(nt::control_visible(w.world, "Kick"));
    nt::RigidBody* box_body = box->get<nt::RigidBody>();
    ASSERT_NE(box_body, nullptr);
    EXPECT_TRUE(box_body->kinematic()) << "it stays kinematic";
    w.run(20);
    // The blend out takes no longer than the blend in: 20 frames, about 0.33 s, bring the weight
    // all the way to zero.
    EXPECT_FLOAT_EQ(w.hero->TorsoGunLayerWeight(), 0.0f);
    w.run(30); // out of the push poses by way of the walk tree ("Walking" went with pushing)
    EXPECT_TRUE(w.animator->current_state(0).is_name(nt::hash_name("Locomotion")));
    EXPECT_FALSE(w.animator->get_bool(param::Walking));

    // Walking off leaves the volume.
    stick(w, -1);
    // He backs away for a second with the box left standing, so the volume no longer follows him
    // and he gets out of it.
    w.run(60);
    EXPECT_FALSE(w.hero->push_in_reach());
}

// The probes reach through the pushed object while pushing: a low or a tall one takes the
// other push pose.
TEST(HeroPush, TheObjectsHeightPicksThePushPose) {
    // The low and the tall box share hand value 2 and the PushLow state. The medium one has hand
    // value 1 and PushTree, so the three probe flags are what tell the outer cases apart.
    const struct { float height; bool low, medium, high; int hand; const char* state; } cases[] = {
        {0.8f, true, false, false, 2, "WalkTree.PushLow"},
        {1.2f, false, true, false, 1, "WalkTree.PushTree"},
        {2.2f, false, false, true, 2, "WalkTree.PushLow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        HeroWorld w(beside_a_box(c.height));
        w.run(3);
        // The press comes before the stick because press_push() clears the script.
        press_push(w);
        stick(w, 1);
        w.run(40);
        // The longer probe reach is what lets the wall flags describe the box in front of him.
        EXPECT_FLOAT_EQ(w.hero->probe_radius_factor(), 4.6f);
        EXPECT_EQ(w.hero->wall_low(), c.low);
        EXPECT_EQ(w.hero->wall_medium(), c.medium);
        EXPECT_EQ(w.hero->wall_high(), c.high);
        EXPECT_EQ(w.animator->get_int(param::HandLow), c.hand);
        EXPECT_TRUE(w.animator->current_state(0).is_name(nt::hash_name(c.state)));
        EXPECT_FALSE(w.animator->get_bool(param::ClimbLegde)) << "no vault while pushing";
        // No upward speed: the box in front is an obstacle to push, not a ledge to climb.
        EXPECT_NEAR(w.body->velocity().y, 0.0f, 0.1f);
        const float z = w.position().z;
        w.run(30);
        EXPECT_GT(w.position().z - z, 0.2f) << "still pushing";
    }
}

TEST(HeroPush, AJumpPressedWithThePushButtonDoesNotStayBehind) {
    HeroWorld w(beside_a_box());
    w.run(3);
    // Both taps fall in the same frame, the one in which pushing starts. stick() then replaces
    // this script, so neither button is pressed again.
    w.script = [](nt::InputState& in, long long) {
        in.tap_button("PushButton");
        in.tap_button("Jump");
    };
    w.run(1);
    ASSERT_TRUE(w.hero->PushObjectBool);
    stick(w, 1);
    float top = 0;
    for (int f = 0; f < 60; ++f) {
        w.run(1);
        // The highest point is kept, because a hop would be over and back on the ground by the
        // last frame.
        top = std::max(top, w.position().y);
    }
    EXPECT_FALSE(w.hero->doJumpDown);
    EXPECT_LT(top, 0.05f) << "no hops while pushing";
}

TEST(HeroPush, TheObjectGoneLetsTheHeroGo) {
    HeroWorld w(beside_a_box());
    w.run(3);
    press_push(w);
    ASSERT_TRUE(w.hero->PushObjectBool);
    // The box is destroyed while attached. The frame after it lets the world settle before the
    // second press, which must release the hero although there is nothing left to detach.
    w.world.destroy(*w.find("Box"));
    w.run(1);
    press_push(w);
    EXPECT_FALSE(w.hero->PushObjectBool);
    EXPECT_FALSE(w.hero->doWalk);
    EXPECT_TRUE(nt::control_visible(w.world, "Attack"));
}

} // namespace
} // namespace game
