// The ground handler's own rules: the jump, the landing gate, the balance grace second, the
// anti-slide grip, dances, sprint and sneak, and the push button away from a pushable object.
#include <gtest/gtest.h>

#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
using nt::Key;
namespace param = hero_anim::param;

TEST(HeroGround, JumpNeedsCanJumpAndNoJumpOrLandingUnderWay) {
    const struct {
        const char* name;
        bool can_jump;
        const char* playing; // state played before the press, or null
        bool launches;
    } cases[] = {
        {"standing", true, nullptr, true},
        {"jumping switched off", false, nullptr, false},
        {"landing", true, "Land", false},
        {"already jumping", true, "Jump", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        w.run(2);
        w.hero->canJump = c.can_jump;
        if (c.playing) {
            // Forces the animator into the state that should block the jump; the extra frame lets
            // that state become current before the button is pressed.
            ASSERT_TRUE(w.animator->play(c.playing));
            w.run(1);
        }
        // Cleared first, so that a true value after the press can only come from the press itself.
        w.animator->set_bool(param::Jump, false);
        w.script = [](nt::InputState& in, long long) { in.tap_button("Jump"); };
        w.run(1);
        // A launch shows as an upward speed of 4. It is read after a single frame, before gravity
        // has slowed the rise noticeably.
        EXPECT_NEAR(w.body->velocity().y, c.launches ? 4.0f : 0.0f, 0.05f);
        if (!c.playing) EXPECT_EQ(w.animator->get_bool(param::Jump), c.launches);
    }
}

// The hero is held above the ground for some frames (kinematic, so only the grounding ray
// tells) and put back down.
TEST(HeroGround, LandingGateOpensAfterAFifthOfASecondInTheAir) {
    const struct {
        int air_frames;
        bool can_land_at_touchdown;
        int ground_frames_to_reopen; // 0: open already
    } cases[] = {
        {6, false, 18},  // 0.1 s hop: 0.3 s more on the ground to make 0.4
        {11, false, 13}, // 0.18 s
        {13, true, 0},   // 0.22 s
        {30, true, 0},   // the air timer stops past 0.3 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.air_frames);
        HeroWorld w;
        w.run(3);
        ASSERT_TRUE(w.animator->get_bool(param::CanLand));
        w.body->set_kinematic(true);
        w.hero->transform().set_position(nt::Vec3(0, 5, 0));
        w.run(c.air_frames);
        EXPECT_FALSE(w.hero->Grounded());
        // The timer stops at the first frame past 0.3 s, so it can overshoot by at most one frame
        // of 1/60 s, about 0.317 in all.
        EXPECT_LE(w.hero->landing_timer(), 0.32f);
        w.hero->transform().set_position(nt::Vec3(0, 0, 0));
        w.run(1);
        ASSERT_TRUE(w.hero->Grounded());
        EXPECT_EQ(w.animator->get_bool(param::CanLand), c.can_land_at_touchdown);
        if (c.ground_frames_to_reopen > 0) {
            const int n = w.run_until([&] { return w.animator->get_bool(param::CanLand); }, 60);
            // The touchdown frame above already counted one ground frame, hence the minus 1. After
            // 6 air frames, 0.1 s + 18 / 60 s = 0.4 s, so 17 more frames are expected here.
            EXPECT_NEAR(n, c.ground_frames_to_reopen - 1, 1) << "reopens once 0.4 s are counted";
        }
        w.run(1);
        EXPECT_FLOAT_EQ(w.hero->landing_timer(), 0.0f) << "an open gate keeps the timer at 0";
    }
}

TEST(HeroGround, BalancingLastsOneSecondAfterLeavingTheBeam) {
    HeroWorldOptions o;
    // A centre at 0.25 and a height of 0.5 put the top at y = 0.5, where the hero starts. Layer 23
    // is what sets this box apart from the ordinary ground, which has layer 0.
    o.extra_objects.push_back(testing::ground_box("Beam", {0, 0.25f, 0}, {1, 0.5f, 1}, 23));
    o.hero_position = nt::Vec3(0, 0.5f, 0);
    HeroWorld w(o);
    w.run(5);
    ASSERT_TRUE(w.hero->Grounded());
    EXPECT_TRUE(w.animator->get_bool(param::Balancing));
    EXPECT_FLOAT_EQ(w.hero->balance_grace(), 1.0f);

    // Moves him to x = 4, clear of the beam that ends at x = 0.5, and returns how many frames the
    // Balancing parameter outlasts it. A result of 120 would mean it never cleared.
    auto off_the_beam_for = [&]() {
        w.hero->transform().set_position(nt::Vec3(4, 0, 0));
        return w.run_until([&] { return !w.animator->get_bool(param::Balancing); }, 120);
    };
    const int first = off_the_beam_for();
    EXPECT_NEAR(first, 60, 1) << "one second of grace";

    // Back on the beam for a moment: the grace starts over in full.
    w.hero->transform().set_position(nt::Vec3(0, 0.5f, 0));
    w.run(3);
    EXPECT_TRUE(w.animator->get_bool(param::Balancing));
    w.hero->transform().set_position(nt::Vec3(4, 0, 0));
    // Uses up 40 of the 60 grace frames, so he is still balancing when he is put back.
    w.run(40);
    EXPECT_TRUE(w.animator->get_bool(param::Balancing));
    w.hero->transform().set_position(nt::Vec3(0, 0.5f, 0));
    // A single frame on the beam must restore the full second. If the grace merely carried on, the
    // last check would count about 20 frames instead of 60.
    w.run(1);
    EXPECT_FLOAT_EQ(w.hero->balance_grace(), 1.0f);
    EXPECT_NEAR(off_the_beam_for(), 60, 1);
}

TEST(HeroGround, AnIdleHeroSlidingDownASlopeGetsAGripAfterASecond) {
    // A 40 degree slope; the hero starts resting on it (his capsule touching the face).
    HeroWorldOptions o;
    o.extra_objects.push_back({{"name", "Slope"},
                               {"position", {0, 0, 3}},
                               {"rotation", {-40, 0, 0}},
                               {"scale", {6, 0.4, 10}},
                               {"components", nlohmann::json::array({{{"type", "CollisionBox"}}})}});
    o.hero_position = nt::Vec3(0, 0.37f, 3);
    HeroWorld w(o);
    auto* capsule = w.body->object().get<nt::CollisionCapsule>();
    ASSERT_NE(capsule, nullptr);
    // A touch of the stick takes the grip away; standing again, he slides.
    w.script = [](nt::InputState& in, long long f) { in.set_axis("Horizontal", f < 10 ? 0.5f : 0.0f); };
    // The script goes by the frame number: the stick is held during these first frames and
    // released from frame 10 on, which is when the slide begins.
    w.run(10);
    ASSERT_TRUE(w.hero->Grounded());
    EXPECT_EQ(capsule->dynamic_friction, 0.0f);
    const float slide_from = w.position().y;
    // The grip is recognised by the friction value 3, compared exactly because it is set rather
    // than computed. If it never comes, the wait ends at 240 and fails the check on the next line.
    const int slid = w.run_until([&] { return capsule->dynamic_friction == 3.0f; }, 240);
    EXPECT_NEAR(slid, 62, 4) << "after a second of sliding";
    EXPECT_LT(w.position().y, slide_from - 0.1f) << "he did slide";
    // Gives him a moment to come to rest, so that the position taken next is not part of the
    // slide.
    w.run(10);
    const nt::Vec3 held = w.position();
    w.run(60);
    EXPECT_NEAR(glm::length(w.position() - held), 0.0f, 0.01f) << "the grip holds him";

    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", -0.5f); };
    w.run(1);
    EXPECT_EQ(capsule->dynamic_friction, 0.0f) << "any stick input lets go at once";
}

TEST(HeroGround, DanceKeysPickTheDance) {
    // Each key selects its variant number through the RandomM parameter, and that number leads to
    // the Dance state of the same number.
    const struct { Key key; int variant; const char* state; } cases[] = {
        {Key::H, 1, "Dance.Dance1"}, {Key::J, 2, "Dance.Dance2"}, {Key::K, 3, "Dance.Dance3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        HeroWorld w;
        w.run(2);
        w.script = [&](nt::InputState& in, long long) { in.set_key(c.key, true); };
        w.run(1);
        // Lets go of the key after one frame, so the dance has to start and keep running from a
        // single press.
        w.script = [&](nt::InputState& in, long long) { in.set_key(c.key, false); };
        EXPECT_TRUE(w.animator->get_bool(param::Dance));
        EXPECT_EQ(w.animator->get_int(param::RandomM), c.variant);
        w.run(30);
        EXPECT_TRUE(w.animator->current_state(0).is_name(nt::hash_name(c.state)));
        EXPECT_FALSE(w.animator->get_bool(param::Dance)) << "cleared once the dance runs";
        // The stick walks out of it.
        w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
        // Walking out takes a transition, so the tag is checked after 40 frames and not at once.
        // Whichever state follows is left open.
        w.run(40);
        EXPECT_FALSE(w.animator->current_state(0).is_tag(hero_anim::tag::Dance));
    }
}

TEST(HeroGround, PushButtonAwayFromAPushableObjectPlaysTheSwitchAction) {
    HeroWorld w;
    w.run(2);
    w.script = [](nt::InputState& in, long long) { in.tap_button("PushButton"); };
    w.run(1);
    // Without this the button would be tapped again on every frame, and Push could be requested
    // anew after the action had cleared it.
    w.script = nullptr;
    EXPECT_TRUE(w.animator->get_bool(param::Push));
    // The default world holds nothing to push, so the press must not switch him into pushing.
    EXPECT_FALSE(w.hero->PushObjectBool);
    w.run(20);
    EXPECT_TRUE(w.animator->current_state(0).is_tag(hero_anim::tag::Action));
    EXPECT_FALSE(w.animator->get_bool(param::Push)) << "cleared once the action runs";
}

TEST(HeroGround, ThrowRequestWithoutShurikensIsDropped) {
    // Unlike the start-up test, nothing puts shurikens into the store here, so the hero has none
    // to throw.
    HeroWorld w;
    w.run(2);
    w.script = [](nt::InputState& in, long long) { in.tap_button("weaponShuriken"); };
    w.run(1);
    w.script = nullptr;
    // Both the hero's own flag and the animator parameter must be clear within the frame of the
    // press; one left set could start a throw later.
    EXPECT_FALSE(w.hero->doThrow);
    EXPECT_FALSE(w.animator->get_bool(param::Throw));
}

} // namespace
} // namespace game
