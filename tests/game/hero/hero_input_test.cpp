// Sampling the controls into the hero's axes and request flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/input/virtual_controls.h"
#include "game/hero/hero_anim_ids.h"
#include "tests/game/hero/hero_fixture.h"

namespace game {
namespace {

using testing::HeroWorld;
using nt::Key;
namespace param = hero_anim::param;

// One frame of held input: keys and named buttons down, and the stick.
struct Held {
    std::vector<Key> keys;
    std::vector<const char*> buttons;
    float stick_x = 0, stick_y = 0;
};

// Every key and button the tests hold is written each frame, so nothing stays down by mistake.
void apply(nt::InputState& in, const Held& now) {
    for (Key k : {Key::W, Key::A, Key::S, Key::D})
        in.set_key(k, std::find(now.keys.begin(), now.keys.end(), k) != now.keys.end());
    for (std::string_view b : {"Up", "Down", "Left", "Right"}) {
        bool down = false;
        for (const char* h : now.buttons) down = down || b == h;
        in.set_button(b, down);
    }
    in.set_axis("Horizontal", now.stick_x);
    in.set_axis("Vertical", now.stick_y);
}

// Runs the frames one by one and reports h and v after each.
std::vector<std::pair<float, float>> axes_after(HeroWorld& w, const std::vector<Held>& frames) {
    std::vector<std::pair<float, float>> out;
    std::size_t i = 0;
    w.script = [&](nt::InputState& in, long long) { apply(in, frames[i]); };
    for (i = 0; i < frames.size(); ++i) {
        w.run(1);
        out.emplace_back(w.hero->h, w.hero->v);
    }
    w.script = nullptr;
    return out;
}

TEST(HeroInput, OneAxisSourcePerFrame) {
    HeroWorld w;
    ASSERT_NE(w.hero, nullptr);
    const auto r = axes_after(w, {
        {{}, {}, 0.3f, 0.6f},              // the stick
        {{Key::A, Key::W}, {}, 0.3f, 0.6f}, // A wins: h from the keys, v keeps 0.6
        {{Key::W}, {}, 0.3f, 0.6f},         // W alone: v from the keys, h keeps -1
        {{Key::D, Key::S}, {}, 0.0f, 0.0f}, // D wins over S
        {{}, {}, -0.2f, 0.1f},              // back to the stick
    });
    EXPECT_FLOAT_EQ(r[0].first, 0.3f);
    EXPECT_FLOAT_EQ(r[0].second, 0.6f);
    EXPECT_FLOAT_EQ(r[1].first, -1.0f);
    EXPECT_FLOAT_EQ(r[1].second, 0.6f);
    EXPECT_FLOAT_EQ(r[2].first, -1.0f);
    EXPECT_FLOAT_EQ(r[2].second, 1.0f);
    EXPECT_FLOAT_EQ(r[3].first, 1.0f);
    EXPECT_FLOAT_EQ(r[3].second, 1.0f);
    EXPECT_FLOAT_EQ(r[4].first, -0.2f);
    EXPECT_FLOAT_EQ(r[4].second, 0.1f);
}

TEST(HeroInput, EvasionButtonsMoveInBaseAndTheFirstHeldOneWins) {
    HeroWorld w;
    w.run(2);
    const struct { std::vector<const char*> held; float h, v; } cases[] = {
        {{"Up", "Left"}, 0, 1},
        {{"Left", "Down"}, 0, -1},
        {{"Right", "Left"}, -1, 0},
        {{"Right"}, 1, 0},
    };
    for (const auto& c : cases) {
        const auto r = axes_after(w, {{{}, c.held, 0, 0}, {}});
        EXPECT_FLOAT_EQ(r[0].first, c.h) << c.held[0];
        EXPECT_FLOAT_EQ(r[0].second, c.v) << c.held[0];
    }
    // In Base no evasion is requested.
    for (nt::NameId p : {param::Evade_F, param::Evade_B, param::Evade_L, param::Evade_R})
        EXPECT_FALSE(w.animator->get_bool(p));
}

TEST(HeroInput, EvasionButtonsEvadeWhereEvasionIsAllowed) {
    HeroWorld w;
    w.run(2);
    w.hero->baseState = HeroCtrl::BaseState::Combat; // the combat frame allows evasion
    w.run(1);
    axes_after(w, {{{}, {"Up", "Left"}, 0, 0}});
    EXPECT_TRUE(w.animator->get_bool(param::Evade_F));
    EXPECT_FALSE(w.animator->get_bool(param::Evade_L));

    // Walking (pushing) never evades.
    w.animator->set_bool(param::Evade_F, false);
    w.hero->doWalk = true;
    axes_after(w, {{}, {{}, {"Up"}, 0, 0}});
    EXPECT_FALSE(w.animator->get_bool(param::Evade_F));
    EXPECT_FLOAT_EQ(w.hero->v, 1.0f);
}

// Frames (from 0) in which the hero asks to climb, over `frames` frames of holding or tapping.
std::vector<int> climb_requests(bool hold, int frames) {
    HeroWorld w;
    std::vector<int> at;
    w.script = [&](nt::InputState& in, long long frame) {
        if (hold) in.set_button("Climb", true);
        else if (frame == 0) in.tap_button("Climb");
    };
    for (int f = 0; f < frames; ++f) {
        w.run(1);
        if (w.hero->doClimb) at.push_back(f);
    }
    return at;
}

TEST(HeroInput, HeldClimbAsksAgainEveryFourTenths) {
    const std::vector<int> held = climb_requests(true, 100);
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held[0], 0);
    for (std::size_t i = 1; i < held.size(); ++i) EXPECT_NEAR(held[i] - held[i - 1], 24, 1) << i;
    const std::vector<int> tapped = climb_requests(false, 100);
    EXPECT_EQ(tapped, std::vector<int>{0});
}

TEST(HeroInput, PushingStopsJumpSamplingAndHidesNoButton) {
    HeroWorld w;
    w.run(2);
    w.hero->PushObjectBool = true;
    w.script = [](nt::InputState& in, long long) { in.tap_button("Jump"); };
    w.run(1);
    EXPECT_FALSE(w.hero->doJumpDown);
    w.hero->PushObjectBool = false;
    w.run(1);
    EXPECT_TRUE(w.hero->doJumpDown);
}

TEST(HeroInput, AHeldAttackButtonHidesItselfAndLetsTheFingerLook) {
    HeroWorld w;
    w.run(2);
    EXPECT_TRUE(nt::control_visible(w.world, "Attack"));
    w.script = [](nt::InputState& in, long long) { in.set_button("Attack", true, nt::InputSource::Replay); };
    w.run(1);
    EXPECT_TRUE(w.hero->doAtk1);
    EXPECT_FALSE(nt::control_visible(w.world, "Attack"));
    EXPECT_TRUE(nt::control_visible(w.world, "Kick"));
    w.script = [](nt::InputState& in, long long) {
        in.set_button("Attack", false, nt::InputSource::Replay);
        in.set_button("Kick", true, nt::InputSource::Replay);
    };
    w.run(2);
    EXPECT_TRUE(nt::control_visible(w.world, "Attack"));
    EXPECT_FALSE(nt::control_visible(w.world, "Kick"));
}

TEST(HeroInput, WeaponButtonsOnTheGroundSelectTheWeapon) {
    HeroWorld w;
    w.run(5);
    ASSERT_TRUE(w.hero->Grounded());
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Unarmed);
    w.script = [](nt::InputState& in, long long) { in.tap_button("Weapon"); };
    w.run(1);
    w.script = nullptr;
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Sword);
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Combat) << "the ground handler draws it at once";
    // A swap is refused while the draw runs (0.3 s) and for 0.5 s after it.
    w.script = [](nt::InputState& in, long long) { in.tap_button("WeaponLuk"); };
    w.run(1);
    w.script = nullptr;
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Sword);
    EXPECT_FALSE(w.hero->bow);
    w.run(60);
    ASSERT_TRUE(w.hero->canDrawHolster);
    // Bow button with the sword drawn: the sword goes now, the bow is chosen 0.7 s later with
    // its latch, which keeps the request up until the ground handler may draw it.
    w.script = [](nt::InputState& in, long long) { in.tap_button("WeaponLuk"); };
    w.run(1);
    w.script = nullptr;
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Unarmed);
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Base);
    w.run(43);
    EXPECT_EQ(w.hero->weaponState, HeroCtrl::WeaponState::Bow);
    EXPECT_TRUE(w.hero->bow);
    EXPECT_TRUE(w.hero->doCombatBow) << "the latch keeps the request up";
    w.run(10);
    EXPECT_EQ(w.hero->baseState, HeroCtrl::BaseState::Combat) << "drawn once the holster's pause is over";
    EXPECT_FALSE(w.hero->bow);
}

} // namespace
} // namespace game
