// The hard-fall rule: a fall ends in a knock-down only when its speed grew by more than 4.5
// and it lasted past 0.45 of the fall animation.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim_system.h"
#include "engine/anim/controller.h"
#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using testing::HeroWorldOptions;
namespace state = hero_anim::state;

// A controller whose fall clip lasts `fall_length` seconds, to place 0.45 of it in time.
std::string fall_controller(float fall_length) {
    return R"({
  "parameters": {"AxisX": "float", "AxisY": "float", "Grounded": "bool", "RandomM": "int", "StandUp": "bool",
                 "GetHit": "trigger"},
  "layers": [{"name": "Base", "default": "Idle", "states": [
    {"name": "Idle", "tag": "MoveTree", "pose": "idle",
     "transitions": [{"to": "Fall", "when": "!Grounded"}]},
    {"name": "Fall", "tag": "Fall", "pose": "fall", "length": )" +
           std::to_string(fall_length) + R"(, "root_motion": "none",
     "transitions": [{"to": "Land", "when": "Grounded"}]},
    {"name": "Land", "tag": "Land", "pose": "land", "length": 0.3,
     "transitions": [{"to": "Idle", "exit_time": 1.0}]},
    {"name": "stand_up_back_static", "pose": "lie_back", "root_motion": "none",
     "transitions": [{"to": "Idle", "when": "StandUp"}]}
  ]}]
})";
}

// The ragdoll, or the lying pose of a hero whose controller has no rig to fall with.
bool knocked_down(HeroWorld& w) {
    return w.hero->baseState == HeroCtrl::BaseState::PhysX ||
           w.animator->current_state().is_name(state::stand_up_back_static);
}

struct Drop {
    float height;
    float drag = 0;
    float fall_length = 0; // 0: the hero's own controller
};

struct DropResult {
    bool knocked_down = false;
    bool landed = false;
    float landing_speed = 0;
};

DropResult drop(const Drop& d) {
    HeroWorldOptions o;
    o.hero_position = {0, d.height, 0};
    o.before_start = [&](HeroWorld& w) {
        if (d.fall_length > 0) {
            nt::ControllerAsset asset;
            asset.name = "fall_test";
            std::string error;
            auto* anim = w.world.subsystem<nt::AnimSystem>();
            EXPECT_TRUE(nt::parse_controller_text(fall_controller(d.fall_length), anim->poses(), asset, error)) << error;
            w.animator->set_controller(anim->add_controller("fall_test", std::move(asset)));
        }
        w.body->set_drag(d.drag);
    };
    HeroWorld w(o);
    DropResult r;
    for (int f = 0; f < 60 * 20 && !r.landed; ++f) {
        const float vy = w.body->velocity().y;
        w.run(1);
        if (knocked_down(w)) r.knocked_down = true;
        if (w.animator->current_state().is_tag(hero_anim::tag::Land)) {
            r.landed = true;
            r.landing_speed = -vy;
        }
    }
    // A knock-down on landing shows on the next frame at the latest.
    for (int f = 0; f < 5; ++f) {
        w.run(1);
        if (knocked_down(w)) r.knocked_down = true;
    }
    EXPECT_EQ(w.hero->baseState, r.knocked_down ? HeroCtrl::BaseState::PhysX : HeroCtrl::BaseState::Base);
    return r;
}

TEST(HeroFall, AHighDropKnocksTheHeroDownAndALowOneDoesNot) {
    const DropResult high = drop({10});
    EXPECT_TRUE(high.knocked_down);
    const DropResult low = drop({2});
    EXPECT_TRUE(low.landed);
    EXPECT_FALSE(low.knocked_down);
}

TEST(HeroFall, ASlowFallNeverKnocksDownHoweverLongItLasts) {
    // With drag the fall speed levels off: a gain of at most 4.5 stays safe even from 40 m.
    const DropResult slow = drop({40, 2.0f});
    ASSERT_TRUE(slow.landed);
    EXPECT_LT(slow.landing_speed, 5.5f);
    EXPECT_FALSE(slow.knocked_down);
    // A little less drag: the speed levels off higher and the landing knocks him down.
    const DropResult faster = drop({40, 1.2f});
    ASSERT_TRUE(faster.landed);
    EXPECT_TRUE(faster.knocked_down);
}

TEST(HeroFall, AFastFallThatEndsEarlyInItsClipDoesNotKnockDown) {
    // Fall clip of 4 s at animator speed 1.2: 0.45 of it is reached after 1.5 s of falling.
    const DropResult early = drop({8, 0, 4.0f});
    ASSERT_TRUE(early.landed);
    EXPECT_GT(early.landing_speed, 10.0f) << "well past the 4.5 gain";
    EXPECT_FALSE(early.knocked_down);
    const DropResult late = drop({16, 0, 4.0f});
    ASSERT_TRUE(late.landed);
    EXPECT_TRUE(late.knocked_down);
}

} // namespace
} // namespace game
