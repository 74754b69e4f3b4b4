// Double-tap evasion: the second press of a key must come between 0.1 s and about 0.3 s after
// the first, only with a weapon drawn (the combat handler runs the watcher), and the key stays
// locked for the cool-down after an evasion.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using nt::Key;
namespace param = hero_anim::param;

struct Taps {
    HeroWorld w;
    explicit Taps(HeroCtrl::BaseState state) {
        w.run(2);
        w.hero->baseState = state;
    }
    // Presses `key` on each of the given frames (counted from now) and runs `total` frames;
    // returns the frames on which the evade bool `evade` was seen going up.
    std::vector<int> run(Key key, std::vector<int> presses, int total, nt::NameId evade) {
        std::vector<int> seen;
        const long long start = w.world.clock().frame;
        w.script = [&](nt::InputState& in, long long frame) {
            const int f = static_cast<int>(frame - start);
            in.set_key(key, std::find(presses.begin(), presses.end(), f) != presses.end());
        };
        bool was = w.animator->get_bool(evade);
        for (int f = 0; f < total; ++f) {
            w.run(1);
            const bool now = w.animator->get_bool(evade);
            if (now && !was) seen.push_back(f);
            was = now;
        }
        w.script = nullptr;
        return seen;
    }
};

TEST(HeroEvade, SecondPressWithinTheWindowEvades) {
    const struct {
        int gap; // frames between the presses, at 60 per second
        bool evades;
    } cases[] = {
        {3, false},  // 0.05 s: too soon
        {5, false},  // 0.083 s: still inside the first 0.1 s
        {8, true},   // 0.13 s
        {12, true},  // 0.2 s
        {17, true},  // 0.28 s
        {21, false}, // 0.35 s: too late
        {30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        Taps t(HeroCtrl::BaseState::Combat);
        const std::vector<int> seen = t.run(Key::W, {0, c.gap}, 60, param::Evade_F);
        if (c.evades) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0], c.gap) << "in the frame of the second press";
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
}

TEST(HeroEvade, EachKeyEvadesItsWay) {
    const struct { Key key; nt::NameId evade; const char* state; } cases[] = {
        {Key::W, param::Evade_F, "Evade.Roll_F"},
        {Key::S, param::Evade_B, "Evade.Roll_B"},
        {Key::A, param::Evade_L, "Evade.Roll_L"},
        {Key::D, param::Evade_R, "Evade.Roll_R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Taps t(HeroCtrl::BaseState::Combat);
        EXPECT_EQ(t.run(c.key, {0, 10}, 14, c.evade).size(), 1u);
        t.w.run(10);
        EXPECT_TRUE(t.w.animator->current_state(0).is_name(nt::hash_name(c.state)));
        EXPECT_FALSE(t.w.animator->get_bool(c.evade)) << "cleared once the roll runs";
    }
}

TEST(HeroEvade, WithoutAWeaponDoubleTapsOnlyWalk) {
    Taps t(HeroCtrl::BaseState::Base);
    EXPECT_TRUE(t.run(Key::W, {0, 10}, 40, param::Evade_F).empty());
    EXPECT_FALSE(t.w.hero->double_tap_watching());
    EXPECT_FALSE(t.w.hero->canEvade);
}

TEST(HeroEvade, AfterAnEvasionTheWatcherWaitsOutTheCoolDown) {
    Taps t(HeroCtrl::BaseState::Combat);
    ASSERT_EQ(t.run(Key::W, {0, 10}, 12, param::Evade_F).size(), 1u);
    EXPECT_TRUE(t.w.hero->double_tap_watching());
    // Within the second after it: neither W nor another key evades.
    EXPECT_TRUE(t.run(Key::W, {10, 20}, 30, param::Evade_F).empty());
    EXPECT_TRUE(t.run(Key::S, {0, 10}, 20, param::Evade_B).empty());
    // The cool-down (1 s from the evasion) is over: W evades again.
    t.w.run(10);
    EXPECT_FALSE(t.w.hero->double_tap_watching());
    EXPECT_EQ(t.run(Key::W, {0, 10}, 12, param::Evade_F).size(), 1u);
}

TEST(HeroEvade, AWindowWithoutASecondPressLetsTheNextKeyStart) {
    Taps t(HeroCtrl::BaseState::Combat);
    EXPECT_TRUE(t.run(Key::A, {0}, 25, param::Evade_L).empty());
    EXPECT_FALSE(t.w.hero->double_tap_watching()) << "the window closed";
    EXPECT_EQ(t.run(Key::D, {0, 9}, 12, param::Evade_R).size(), 1u);
}

} // namespace
} // namespace game
