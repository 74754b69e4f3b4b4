// Wall runs: which side the hero runs on, what stops a run from starting, and the cool-down's
// timeline (a run lasts a quarter of the cool-down; the next one waits the whole cool-down).
#include <gtest/gtest.h>

#include <string>

#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
namespace param = hero_anim::param;

enum class Side { None, Left, Right, Front };

// The hero starts 3 m up in the air, facing +z, next to a tall wall on the given side, 0.1
// from his capsule (the side rays reach 0.2 beyond it).
HeroWorldOptions airborne_beside(Side side) {
    HeroWorldOptions o;
    o.hero_position = nt::Vec3(0, 3, 0);
    const float face = 0.45f;
    if (side == Side::Left) o.extra_objects.push_back(testing::ground_box("Wall", {-face - 0.2f, 4, 0}, {0.4f, 8, 10}));
    if (side == Side::Right) o.extra_objects.push_back(testing::ground_box("Wall", {face + 0.2f, 4, 0}, {0.4f, 8, 10}));
    if (side == Side::Front) o.extra_objects.push_back(testing::ground_box("Wall", {0, 4, face + 0.2f}, {10, 8, 0.4f}));
    return o;
}

TEST(HeroWallRun, TheRayThatFindsTheWallPicksTheRun) {
    const struct {
        const char* name;
        Side side;
        float stick;
        bool can_wall_run;
        nt::NameId bool_set; // 0: none
        const char* state;   // after the transition
        float rise;          // vertical speed set by the run
    } cases[] = {
        {"wall on the left", Side::Left, 1, true, param::WallRunL, "WallRun.RunL", 3},
        {"wall on the right", Side::Right, 1, true, param::WallRunR, "WallRun.RunR", 3},
        {"wall in front", Side::Front, 1, true, param::WallRunUp, "WallRun.RunUp", 0},
        {"no wall", Side::None, 1, true, 0, nullptr, 0},
        {"stick too short", Side::Left, 0.15f, true, 0, nullptr, 0},
        {"cooling down", Side::Left, 1, false, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the air from the first frame, with the stick already forward: the run starts before
        // the animator begins its fall transition (runs do not start during transitions).
        HeroWorld w(airborne_beside(c.side));
        w.hero->canWallRun = c.can_wall_run;
        w.script = [&](nt::InputState& in, long long) { in.set_axis("Vertical", c.stick); };
        w.run(1);
        ASSERT_FALSE(w.hero->Grounded());
        for (nt::NameId b : {param::WallRunL, param::WallRunR, param::WallRunUp})
            EXPECT_EQ(w.animator->get_bool(b), b == c.bool_set);
        if (c.bool_set) EXPECT_NEAR(w.body->velocity().y, c.rise, 0.05f);
        else EXPECT_LE(w.body->velocity().y, 0.0f) << "left to gravity";
        w.run(12);
        if (c.state) EXPECT_TRUE(w.animator->current_state(0).is_name(nt::hash_name(c.state)));
        else EXPECT_FALSE(w.animator->current_state(0).is_tag(hero_anim::tag::WallRun));
        EXPECT_EQ(w.hero->canWallRun, c.can_wall_run) << "still inside the run's quarter of the cool-down";
    }
}

TEST(HeroWallRun, CoolDownEndsTheRunAfterAQuarterAndAllowsTheNextAfterTheWhole) {
    HeroWorld w(airborne_beside(Side::Left));
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    w.run(1);
    ASSERT_TRUE(w.animator->get_bool(param::WallRunL)) << "the run starts in this frame";
    const float x0 = w.position().x;
    const float z0 = w.position().z;
    int ended = -1, again = -1;
    float top = 0;
    for (int f = 1; f <= 200 && again < 0; ++f) {
        w.run(1);
        top = std::max(top, w.position().y);
        if (ended < 0 && !w.hero->canWallRun) {
            ended = f;
            EXPECT_FALSE(w.animator->get_bool(param::WallRunL)) << "the run's bools go with it";
            EXPECT_FALSE(w.animator->get_bool(param::WallRunR));
            EXPECT_FALSE(w.animator->get_bool(param::WallRunUp));
            EXPECT_GT(w.position().z - z0, 2.0f) << "ran along the wall";
            EXPECT_NEAR(w.position().x, x0, 0.05f) << "beside it";
        }
        if (ended > 0 && w.hero->canWallRun) again = f;
    }
    EXPECT_NEAR(ended, 30, 1) << "0.5 s: a quarter of the 2 s cool-down";
    EXPECT_NEAR(again - ended, 120, 1) << "then 2 s until the next";
    EXPECT_GT(top, 3.9f) << "the run carried him up";
    EXPECT_TRUE(w.hero->Grounded()) << "dropped to the ground meanwhile";
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Base) << "not knocked down by the drop";
}

TEST(HeroWallRun, TheJumpButtonDuringARunJumpsOnAlongTheWall) {
    HeroWorld w(airborne_beside(Side::Right));
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    w.run(14);
    ASSERT_TRUE(w.animator->current_state(0).is_name(hero_anim::state::RunR));
    w.script = [](nt::InputState& in, long long) {
        in.set_axis("Vertical", 1);
        in.tap_button("Jump");
    };
    w.run(1);
    EXPECT_TRUE(w.animator->get_bool(param::Jump));
    w.script = [](nt::InputState& in, long long) { in.set_axis("Vertical", 1); };
    bool jumped = false;
    for (int f = 0; f < 20; ++f) {
        w.run(1);
        jumped = jumped || w.animator->current_state(0).is_name(nt::hash_name("RunJump"));
    }
    EXPECT_TRUE(jumped) << "a running jump off the wall run";
    EXPECT_FALSE(w.animator->get_bool(param::Jump)) << "cleared once the jump runs";
}

} // namespace
} // namespace game
