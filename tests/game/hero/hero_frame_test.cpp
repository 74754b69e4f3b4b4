// The hero's start-up, grounding, yaw and root motion.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "game/hero/hero_anim_ids.h"
#include "game/progress/guiskript.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
namespace param = hero_anim::param;

std::string label_text(HeroWorld& w, const std::string& name) {
    nt::Object* o = w.find(name);
    nt::Label* l = o ? o->get<nt::Label>() : nullptr;
    return l ? l->text : std::string("<none>");
}

TEST(HeroStartUp, MeleeDamageFollowsDifficulty) {
    // With dmg 25, difficulty 0 doubles to 50, 1 keeps 25, and 2, 7 and -1 halve to 12. Halving
    // drops the fraction towards zero, so -25 gives -12, not -13. An unset difficulty acts like 0
    // (10 becomes 20) and unset damage gives 0.
    const struct { bool set_diff; int diff; bool set_dmg; int dmg; float expect; } cases[] = {
        {true, 1, true, 25, 25}, {true, 0, true, 25, 50}, {true, 2, true, 25, 12}, {true, 7, true, 25, 12},
        {true, -1, true, 25, 12}, {true, 2, true, -25, -12}, {false, 0, true, 10, 20}, {true, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        HeroWorldOptions o;
        o.before_start = [&](HeroWorld& w) {
            // Written only when the case asks for it, so the other cases exercise a key that is
            // absent from the store rather than one holding 0.
            if (c.set_diff) w.world.store().set_int("diff", c.diff);
            if (c.set_dmg) w.world.store().set_int("dmg", c.dmg);
        };
        HeroWorld w(o);
        w.run(1);
        EXPECT_FLOAT_EQ(w.hero->melee_damage(), c.expect) << c.diff << " " << c.dmg;
    }
}

TEST(HeroStartUp, ReadsStocksAndFillsTheHud) {
    HeroWorldOptions o;
    o.before_start = [](HeroWorld& w) {
        auto& s = w.world.store();
        s.set_int("arrows", 5);
        s.set_int("arrowsRed", 3);
        s.set_int("shurikens", 4);
        s.set_int("gold", 77);
        // Starts at a value other than 1, so the check below proves that start-up resets the time
        // scale.
        w.world.clock().time_scale = 0.25f;
    };
    HeroWorld w(o);
    w.run(1);
    // The total joins both kinds of arrow, 5 + 3 = 8, and the ArrowCount label shows that sum.
    EXPECT_EQ(w.hero->arrows_total(), 8);
    EXPECT_EQ(label_text(w, "ArrowCount"), "(8)");
    EXPECT_EQ(label_text(w, "TextShuricken"), " (4)");
    EXPECT_EQ(label_text(w, "CoinLabel"), "77");
    EXPECT_FLOAT_EQ(w.world.clock().time_scale, 1.0f);
    EXPECT_FALSE(w.find("CrosHair")->get<nt::Picture>()->enabled());
    // The fixture creates this object along with the HUD, so a failed lookup by name stands for
    // hidden here.
    EXPECT_FALSE(w.world.find_by_name("NejsouSipy")) << "the no-arrows notice is hidden";
    // HUD slots from the mission controller's lists.
    const char* slots[10] = {"Panel2", "Panel1", "Panel5", "Panel6", "Panel7", nullptr, "Notice2", "Button0", "Button1", "Panel3"};
    for (int i = 0; i < 10; ++i) {
        // Slots 0 to 4 and 9 hold entries of dalsiToasty2, slot 6 one of dalsiToasty, and slots 7
        // and 8 the first two of tlacitka. Slot 5 is expected to stay empty.
        nt::Object* got = w.hero->objekty2[i].get();
        if (!slots[i]) EXPECT_EQ(got, nullptr) << i;
        else ASSERT_NE(got, nullptr) << i;
        if (slots[i] && got) EXPECT_EQ(got->name(), slots[i]) << i;
    }
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Unarmed);
    EXPECT_EQ(w.hero->liftVector, nt::Vec3(0, 2, 0));
}

TEST(HeroStartUp, ShortHudListsAreReportedNotReadPastTheirEnd) {
    HeroWorldOptions o;
    // Two entries leave only Panel0 and Panel1 in dalsiToasty2, so slot 2, which wants entry 5,
    // stays null and is logged. Button0 is entry 0 of its own list and still arrives in slot 7.
    o.short_lists = 2;
    HeroWorld w(o);
    w.run(3);
    EXPECT_TRUE(w.world.log().contains("HeroCtrl: guiskript.dalsiToasty2 has no entry 5"));
    EXPECT_EQ(w.hero->objekty2[2].get(), nullptr);
    ASSERT_NE(w.hero->objekty2[7].get(), nullptr);
    EXPECT_EQ(w.hero->objekty2[7]->name(), "Button0");
    // The mission end with short lists touches only what exists.
    w.hero->KonecLevelu();
    w.run(1);
}

TEST(HeroStartUp, SetsUpTheBodyAndADormantRagdoll) {
    HeroWorld w;
    w.run(1);
    auto* capsule = w.hero->object().get<nt::CollisionCapsule>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->center, nt::Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(capsule->height, 2.0f);
    EXPECT_FLOAT_EQ(w.body->get_mass(), 3.0f);
    EXPECT_TRUE(w.body->freeze_rotation());
    EXPECT_TRUE(nt::physics(w.world).layer_collision_ignored(8, 9));
    // Checks that only the pair 8 and 9 is switched off, not everything that involves layer 8.
    EXPECT_FALSE(nt::physics(w.world).layer_collision_ignored(8, 8));
    EXPECT_FLOAT_EQ(w.animator->speed, w.hero->animSpeed);
    EXPECT_FLOAT_EQ(w.animator->layer_weight(1), 1.0f);
    EXPECT_FALSE(w.animator->get_bool(param::ClimbLegde));
}

TEST(HeroGrounding, StandsOnTheGroundAndFallsOffAnEdge) {
    HeroWorldOptions o;
    o.hero_position = {0, 0, 0};
    HeroWorld w(o);
    w.run(10);
    EXPECT_TRUE(w.hero->Grounded());
    EXPECT_TRUE(w.animator->get_bool(param::Grounded));
    // This is the value for standing still; the running test below expects the same field to read
    // 2.0.
    EXPECT_FLOAT_EQ(w.hero->groundedDistance, 1.65f);
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Base);
    EXPECT_NEAR(w.position().y, 0.0f, 0.05f);

    HeroWorldOptions high;
    high.hero_position = {0, 6, 0};
    HeroWorld air(high);
    // Five frames from a height of 6 leave him well above the ground, so the grounding check has
    // to fail here.
    air.run(5);
    EXPECT_FALSE(air.hero->Grounded());
    EXPECT_FALSE(air.animator->get_bool(param::Grounded));
    const int frames = air.run_until([&] { return air.animator->current_state().is_tag(hero_anim::tag::Fall); }, 60);
    EXPECT_LT(frames, 60) << "the hero falls";
}

// A full look input (axis 1) turns him at mouseRotSpeed times the camera's orbit speed of 200
// degrees a second, times the sensitivity.
TEST(HeroMotion, FreeLookTurnsTheHeroEachPhysicsStep) {
    // The first case is 0.7 * 1.3 * 200 = 182 degrees a second, so 91 degrees in half a second.
    // Pushing cuts that to a third, about 30.3, and canRotate = false stops the turn altogether.
    const struct { bool pushing; bool rotate; float expect; } cases[] = {
        {false, true, 0.7f * 1.3f * 200 / 2}, // full input for half a second, sensitivity 1.3
        {true, true, 0.7f * 1.3f * 200 / 2 / 3},
        {false, false, 0},
    };
    for (const auto& c : cases) {
        HeroWorldOptions o;
        o.before_start = [](HeroWorld& w) { w.world.store().set_float("HorizontalFreeLook", 1.3f); };
        HeroWorld w(o);
        w.run(2);
        w.hero->PushObjectBool = c.pushing;
        w.hero->canRotate = c.rotate;
        const float before = w.yaw();
        w.script = [](nt::InputState& in, long long) { in.set_axis("HorizontalFreeLook", 1); };
        w.run(30);
        // One frame at full speed turns him about 3 degrees (182 / 60), so a tolerance of 4 allows
        // for one frame more or less.
        EXPECT_NEAR(nt::delta_angle(before, w.yaw()), c.expect, 4.0f) << c.pushing << c.rotate;
    }
}

TEST(HeroMotion, RootMotionWalksTheHeroForwardScaledByMoveSpeed) {
    float distance[2];
    const float speeds[2] = {1.5f, 3.0f};
    for (int i = 0; i < 2; ++i) {
        HeroWorldOptions o;
        // Set before the first frame, so the whole walk runs at the speed under test.
        o.before_start = [&](HeroWorld& w) { w.hero->moveSpeed = speeds[i]; };
        HeroWorld w(o);
        w.run(5);
        const nt::Vec3 start = w.position();
        w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 0.5f); };
        w.run(90);
        const nt::Vec3 d = w.position() - start;
        EXPECT_GT(d.z, 0.5f);
        EXPECT_NEAR(d.x, 0.0f, 0.05f);
        distance[i] = d.z;
        EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Base);
    }
    // Comparing the two distances keeps the test independent of how far the walk clip itself
    // travels: 3.0 / 1.5 should give twice the way.
    EXPECT_NEAR(distance[1] / distance[0], 2.0f, 0.15f);
}

TEST(HeroMotion, RunningMovesThroughVelocityAndPosition) {
    HeroWorld w;
    w.run(5);
    const nt::Vec3 start = w.position();
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    w.run(120);
    // Two seconds of running must cover more than 6 units, an average above 3 a second including
    // the start from rest.
    EXPECT_GT(w.position().z - start.z, 6.0f);
    EXPECT_FLOAT_EQ(w.hero->groundedDistance, 2.0f);
    EXPECT_TRUE(w.hero->Grounded());
    EXPECT_GT(w.body->velocity().z, 1.0f) << "half the motion goes through the body's velocity";
}

TEST(HeroMotion, TurningInPlaceComesFromRootMotionAndAttacksHoldItStill) {
    // Stick to the side: the turn states rotate the hero on the spot.
    auto turned = [](bool attack) {
        HeroWorld w;
        w.run(5);
        const float before = w.yaw();
        const nt::Vec3 start = w.position();
        // The attack button is written on every frame, so in the attacking case it is held down
        // for the whole second.
        w.script = [attack](nt::InputState& in, long long) {
            in.set_axis("Horizontal", 1);
            in.set_button("Attack", attack, nt::InputSource::Replay);
        };
        w.run(60);
        EXPECT_LT(glm::length(w.position() - start), 0.1f);
        // The signed angle matters: yaw grows from +z towards +x, so the check for more than 20
        // also proves that he turns the right way.
        return nt::delta_angle(before, w.yaw());
    };
    EXPECT_GT(turned(false), 20.0f);
    EXPECT_NEAR(turned(true), 0.0f, 0.01f);
}

TEST(HeroMotion, OtherStatesMoveTheHeroThemselves) {
    HeroWorld w;
    w.run(5);
    w.hero->baseState = HeroCtrl::BaseState::Climb;
    // a pull-up waiting for its clip: the climb handler holds still (None would let go)
    w.hero->climbState = HeroCtrl::ClimbState::Top;
    const nt::Vec3 start = w.position();
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    w.run(60);
    // A second of full forward stick would carry a hero in the Base state much further, so staying
    // within 0.05 shows that the stick no longer moves him.
    EXPECT_LT(std::abs(w.position().z - start.z), 0.05f);
}

TEST(HeroMotion, PushingDampsTheAxes) {
    HeroWorld w;
    w.run(5);
    w.hero->PushObjectBool = true;
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    // The animator's axis approaches its target over time, so 2.5 seconds are given for it to
    // settle near 0.7.
    w.run(150);
    EXPECT_NEAR(w.animator->get_float(param::AxisY), 0.7f, 0.02f);
    // The raw stick value stays at 1; only the value passed on to the animator is reduced.
    EXPECT_FLOAT_EQ(w.hero->v, 1.0f);
}

} // namespace
} // namespace game
