// The wall probes in front of the hero: which wall height vaults and how hard, the jump press
// without a wall, an evasion stopping at a wall, the ledge-vault state, and leaving the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/anim_system.h"
#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
namespace param = hero_anim::param;

// A height of zero or less means open ground, which the plain jump case uses.
HeroWorldOptions wall_in_front(float height) {
    HeroWorldOptions o;
    // 0.15 between the capsule (radius 0.35) and the wall: inside the 0.56 reach of the probes.
    if (height > 0) o.extra_objects.push_back(testing::wall_ahead("Wall", 0.5f, height));
    return o;
}

// Runs one frame of full stick against each wall height and reads everything that frame decided:
// which probe counts, the launch, the animator's parameters and the jump height left behind.
TEST(HeroWalls, WallHeightDecidesTheVaultAndItsLaunch) {
    // Just one wall flag is set, for the highest probe that hits: the 1.6 wall also stands in the
    // way of the 0.6 probe, yet low stays false. A vault writes its launch into jumpHeight (4.6 or
    // 5.5), while the high wall gives no launch and leaves the 4.0 that a plain jump uses.
    const struct {
        const char* name;
        float height;
        bool jump;
        bool low, medium, high;
        float launch; // vertical speed right after the frame; 0: none
        bool ledge;   // "ClimbLegde"
        bool wall_low_param, wall_high_param;
        float jump_height_after;
    } cases[] = {
        {"low wall (0.6 m probe only)", 0.8f, false, true, false, false, 4.6f, true, true, false, 4.6f},
        {"medium wall (1 m probe, not the 1.8 m one)", 1.6f, false, false, true, false, 5.5f, true, true, false, 5.5f},
        {"high wall (the 1.8 m probe)", 4.0f, false, false, false, true, 0.0f, false, false, true, 4.0f},
        {"a jump press without a wall", 0.0f, true, false, false, false, 4.0f, true, false, false, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, because a vault changes jumpHeight and would spoil the next
        // one.
        HeroWorld w(wall_in_front(c.height));
        w.run(2); // started, standing still
        w.script = [&](nt::InputState& in, long long) {
            in.set_axis("Vertical", 1);
            if (c.jump) in.tap_button("Jump");
        };
        // One frame only: the launch speed is compared to within 0.05, and gravity would eat into
        // it in later frames.
        w.run(1);
        EXPECT_EQ(w.hero->wall_low(), c.low);
        EXPECT_EQ(w.hero->wall_medium(), c.medium);
        EXPECT_EQ(w.hero->wall_high(), c.high);
        EXPECT_NEAR(w.body->velocity().y, c.launch, 0.05f);
        EXPECT_EQ(w.animator->get_bool(param::ClimbLegde), c.ledge);
        EXPECT_EQ(w.animator->get_bool(param::WallLow), c.wall_low_param);
        EXPECT_EQ(w.animator->get_bool(param::WallHigh), c.wall_high_param);
        EXPECT_FLOAT_EQ(w.hero->jumpHeight, c.jump_height_after);
        if (c.ledge) {
            // The pick is read only where a vault or jump was requested; both ends of 0 to 2 are
            // allowed.
            const int r = w.animator->get_int(param::RandomM);
            EXPECT_GE(r, 0);
            EXPECT_LE(r, 2);
        }
    }
}

TEST(HeroWalls, StandingAtAWallProbesNothingAndClearsTheWallParameters) {
    HeroWorld w(wall_in_front(1.6f));
    w.run(2);
    // Both parameters are set by hand first, otherwise finding them false would not prove that
    // anything cleared them.
    w.animator->set_bool(param::WallLow, true);
    w.animator->set_bool(param::WallHigh, true);
    // At full stick this same wall gives a medium vault, so the weak stick alone is what keeps the
    // probes off.
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 0.2f); };
    w.run(3);
    EXPECT_FALSE(w.hero->wall_medium());
    EXPECT_FALSE(w.animator->get_bool(param::WallLow));
    EXPECT_FALSE(w.animator->get_bool(param::WallHigh));
    EXPECT_FALSE(w.animator->get_bool(param::ClimbLegde));
    EXPECT_NEAR(w.body->velocity().y, 0.0f, 0.05f);
}

TEST(HeroWalls, TheLastVaultsLaunchStaysTheJumpHeight) {
    HeroWorld w(wall_in_front(0.8f));
    w.run(2);
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    // Height and ground contact are tested along with the distance, so that he is down on the
    // floor behind the wall and not still in flight.
    w.run_until([&] { return w.position().z > 2.0f && w.hero->Grounded() && w.position().y < 0.05f; }, 200);
    ASSERT_GT(w.position().z, 2.0f) << "over the low wall";
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 0); };
    // A second without stick lets the landing finish, so that the press below is an ordinary
    // standing jump.
    w.run(60);
    w.script = [](nt::InputState& in, long long) { in.tap_button("Jump"); };
    // There is no wall here, yet the launch is the vault's 4.6 and not the initial 4.0: jumpHeight
    // is state that outlives the vault.
    w.run(1);
    EXPECT_NEAR(w.body->velocity().y, 4.6f, 0.05f) << "a plain jump now launches like the low vault";
}

TEST(HeroWalls, AnEvasionIntoAWallStopsThereWithWiderProbes) {
    HeroWorld w(wall_in_front(1.6f));
    w.run(2);
    // The state is played directly, so the test depends on the evasion state and not on the
    // buttons that lead to it.
    ASSERT_TRUE(w.animator->play("Evade.Roll_F"));
    w.run(1); // no stick: an evasion probes all the same
    // With a running stick this wall would be vaulted. During an evasion the hit sets wallStop
    // instead, and no launch speed is given.
    EXPECT_TRUE(w.animator->get_bool(param::wallStop));
    EXPECT_FLOAT_EQ(w.hero->probe_radius_factor(), 2.5f);
    EXPECT_FALSE(w.animator->get_bool(param::ClimbLegde)) << "an evasion does not vault";
    EXPECT_NEAR(w.body->velocity().y, 0.0f, 0.05f);
}

TEST(HeroWalls, TheVaultStateHoldsTheWeaponSwapAndClearsItsRequestWhenItEnds) {
    HeroWorld w(wall_in_front(1.6f));
    w.run(2);
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    // The wait returns the number of frames it took, or the limit if the state never came, hence
    // the check against 30.
    const int to_vault = w.run_until([&] { return w.animator->current_state(0).is_tag(hero_anim::tag::LedgeJump); }, 30);
    ASSERT_LT(to_vault, 30);
    w.run(2);
    EXPECT_FALSE(w.hero->canDrawHolster);
    // The request stays set while the vault plays and is cleared only when the state ends,
    // together with the hold on the weapon swap.
    EXPECT_TRUE(w.animator->get_bool(param::ClimbLegde));
    // Counted from two frames into the vault. The limit of 120 catches a vault that never ends,
    // the lower bound of 30 one that is cut short.
    const int in_vault = w.run_until([&] { return !w.animator->current_state(0).is_tag(hero_anim::tag::LedgeJump); }, 120);
    ASSERT_LT(in_vault, 120);
    EXPECT_GT(in_vault, 30) << "the vault plays for most of a second";
    EXPECT_TRUE(w.hero->canDrawHolster);
    EXPECT_FALSE(w.animator->get_bool(param::ClimbLegde));
    // Asks that the controller found its state behaviours by name; the flags above depend on that
    // binding.
    EXPECT_FALSE(w.world.log().contains("unknown behaviour"));
}

TEST(HeroWalls, AnAnimatorBoundBeforeTheHeroTakesTheVaultBehaviourToo) {
    HeroWorldOptions o;
    // Reverses the usual order of the two components, since the behaviour must work whichever of
    // them comes first.
    o.animator_first = true;
    HeroWorld w(o);
    w.run(2);
    ASSERT_TRUE(w.animator->play("LedgeJump"));
    w.run(2);
    EXPECT_FALSE(w.hero->canDrawHolster);
    ASSERT_TRUE(w.animator->play("Locomotion"));
    // One frame after the change of state the hold must be gone, with no vault request or wall
    // involved.
    w.run(1);
    EXPECT_TRUE(w.hero->canDrawHolster);
}

TEST(HeroWalls, LeavingTheWaterAtAWallTakesTheHeroBackToTheGround) {
    // Leaving needs both the Swim state and canSwim. In the other three cases the call must change
    // nothing.
    const struct {
        const char* name;
        HeroCtrl::BaseState from;
        bool can_swim;
        bool leaves;
    } cases[] = {
        {"swimming", HeroCtrl::BaseState::Swim, true, true},
        {"swimming is switched off", HeroCtrl::BaseState::Swim, false, false},
        {"climbing", HeroCtrl::BaseState::Climb, true, false},
        {"ragdoll", HeroCtrl::BaseState::PhysX, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        w.run(2);
        // The swimming condition is put together by hand in a world without water. Gravity and
        // Grounded start at the opposite of what leaving gives, so one comparison with c.leaves
        // covers both outcomes: changed when he leaves, untouched when he does not.
        w.hero->baseState = c.from;
        w.hero->canSwim = c.can_swim;
        w.hero->jumpHeight = 7; // what the water set
        w.body->set_gravity(false);
        w.body->set_drag(1.4f);
        w.animator->set_bool(param::Grounded, false);
        // Called directly and read without a frame in between, so the effects below are all
        // immediate.
        w.hero->noSwim();
        EXPECT_EQ(w.hero->baseState, c.leaves ? HeroCtrl::BaseState::Base : c.from);
        EXPECT_EQ(w.body->gravity(), c.leaves);
        EXPECT_EQ(w.animator->get_bool(param::Grounded), c.leaves);
        // He comes out as if over a low wall: the vault request and WallLow are both set, but
        // jumpHeight keeps its 7 where a low vault would write 4.6.
        EXPECT_EQ(w.animator->get_bool(param::ClimbLegde), c.leaves);
        EXPECT_EQ(w.animator->get_bool(param::WallLow), c.leaves);
        EXPECT_FLOAT_EQ(w.hero->jumpHeight, 7.0f) << "the water's launch stays";
        if (c.leaves) {
            EXPECT_EQ(w.animator->controller, "baseC");
            // Four units up he has no ground under him, which separates the two meanings: the
            // hero's own Grounded() turns false while the animator's parameter stays true.
            w.hero->transform().set_position(nt::Vec3(0, 4, 0));
            w.run(1);
            EXPECT_FALSE(w.hero->Grounded());
            EXPECT_TRUE(w.animator->get_bool(param::Grounded)) << "held until the hero leaves the water volume";
        }
    }
}

} // namespace
} // namespace game

namespace game {
namespace {

// A run at full stick into a wall, at several frame rates, straight on the keyboard or at a
// slant with the stick: the capsule stops at the face, also of a wall a tenth of a unit thin.
TEST(HeroWalls, AFullStickRunStopsAtTheWallsFaceAtEveryFrameRate) {
    struct Case {
        float thickness;
        float fps;
        bool keyboard;
        float yaw;
    };
    // The face towards the hero stays at z 4 for every thickness, because the box is centred half
    // a thickness behind it: 0.1 thick is centred at 4.05.
    constexpr float kFace = 4.0f;
    // Thin walls and long steps are the hard cases, as he covers more ground between two collision
    // checks at 20 or 30 frames per second than at 144.
    const Case cases[] = {{0.4f, 60, true, 0},  {0.1f, 60, true, 0},   {0.1f, 30, false, 8},
                          {0.1f, 144, true, 0}, {0.1f, 144, false, 8}, {0.4f, 20, false, 8}};
    for (const Case& c : cases) {
        testing::HeroWorldOptions o;
        o.extra_objects.push_back(testing::ground_box("Wall", {0, 2, kFace + c.thickness / 2}, {40, 4, c.thickness}));
        testing::HeroWorld w(o);
        w.run(5);
        w.hero->transform().set_rotation(nt::euler_degrees(nt::Vec3(0, c.yaw, 0)));
        const bool keyboard = c.keyboard;
        w.script = [keyboard](nt::InputState& in, long long) {
            if (keyboard) in.set_key(nt::Key::W, true);
            else in.set_axis("Vertical", 1.0f, nt::InputSource::Replay);
        };
        // Keeps the furthest z of the whole run, not the last one, so that going in for a moment
        // and being pushed out again still fails.
        float deepest = -1e9f;
        // The same 2.5 seconds at each rate: 50 frames at 20 per second, 360 at 144.
        const int frames = static_cast<int>(c.fps * 2.5f);
        for (int i = 0; i < frames; ++i) {
            w.run_at(1, 1.0f / c.fps);
            deepest = std::max(deepest, w.position().z);
        }
        // The radius is read from the capsule, so the limits follow it; at 0.35 he has to stop
        // between 3.60 and 3.66.
        const float radius = w.hero->object().get<nt::CollisionCapsule>()->radius;
        const std::string what = std::to_string(c.thickness) + " thick at " + std::to_string(c.fps) + " fps";
        // Without this lower bound a hero who never got to the wall would pass the test below.
        EXPECT_GT(deepest, kFace - radius - 0.05f) << what << ": he reaches the wall";
        EXPECT_LT(deepest, kFace - radius + 0.01f) << what << ": and stays out of it";
    }
}

} // namespace
} // namespace game
