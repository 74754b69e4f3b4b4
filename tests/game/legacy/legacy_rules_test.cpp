// The legacy hero's rules: input axes, double taps, impacts, the water surface, the older
// mission list and experience bar, the state machine's answers to its hooks, the hook order
// and the controller's guards on the weapon buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/core/world.h"
#include "engine/data/session.h"
#include "engine/physics/physics.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_physic.h"
#include "game/legacy/hero_swim.h"
#include "game/register_game.h"
#include "game/shared/pref_keys.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

using MS = HeroAnim::MainState;

// The two sources are not added up: 0.006 from the device against -1 from the buttons gives 0.006.
// A device value of -0.005 still yields to the buttons, so the switch lies just beyond 0.005 on
// either side of zero.
TEST(LegacyInput, KeyboardAxisBeyondTheThresholdWinsOverTheButtons) {
    struct Case { float device, buttons, expected; };
    for (const Case& c : std::vector<Case>{{0.0f, 1.0f, 1.0f}, {0.004f, -1.0f, -1.0f}, {-0.005f, 1.0f, 1.0f},
                                           {0.006f, -1.0f, 0.006f}, {-0.5f, 1.0f, -0.5f}, {1.0f, 0.0f, 1.0f}}) {
        SCOPED_TRACE(c.device);
        EXPECT_FLOAT_EQ(pick_axis(c.device, c.buttons), c.expected);
    }
}

// Both kinds refuse a gap equal to the 0.3 window. The screen version also refuses very short
// gaps: 0.15 fails and 0.2 passes, while the keyboard accepts even 0.05.
TEST(LegacyMotor, DoubleTapWindows) {
    struct Case { float gap; bool keyboard, screen; };
    for (const Case& c : std::vector<Case>{{0.05f, true, false}, {0.15f, true, false}, {0.2f, true, true},
                                           {0.29f, true, true}, {0.3f, false, false}, {0.5f, false, false}}) {
        SCOPED_TRACE(c.gap);
        EXPECT_EQ(keyboard_double_tap(c.gap, 0.3f), c.keyboard);
        EXPECT_EQ(screen_double_tap(c.gap, 0.3f), c.screen);
    }
}

// The arguments 10 and 2 set two steps. An impact of 8 is still a plain "Land" and 9 is a roll,
// which fits a step at 10 - 2 = 8, and the ragdoll starts at exactly 10, with 9.99 falling short.
TEST(LegacyPhysic, ImpactThresholdIntoRagdoll) {
    struct Case { float impact; const char* event; bool ragdoll; };
    for (const Case& c : std::vector<Case>{{3, "Land", false}, {8, "Land", false}, {9, "Roll_Impact", false},
                                           {9.99f, "Roll_Impact", false}, {10, "Roll_Impact", true},
                                           {25, "Roll_Impact", true}}) {
        SCOPED_TRACE(c.impact);
        const ImpactResult r = classify_impact(c.impact, 10, 2, true);
        EXPECT_EQ(r.event, c.event);
        EXPECT_EQ(r.ragdoll, c.ragdoll);
    }
    // 30 is far over the threshold of 10, so the last argument alone is what holds the ragdoll
    // back.
    EXPECT_FALSE(classify_impact(30, 10, 2, false).ragdoll) << "no ragdoll without useRagdoll";
}

// A hero deeper than the wanted 1.6 is pushed up (1), a shallower one down (-1). Differences of
// 0.004 give no push, so he does not flicker around the float depth. Standing on the ground
// cancels the downward push at depth 1.
TEST(LegacySwim, SurfacePush) {
    struct Case { float depth; bool grounded; int push; };
    for (const Case& c : std::vector<Case>{{2.5f, false, 1}, {1.604f, false, 0}, {1.596f, false, 0},
                                           {1.0f, false, -1}, {1.0f, true, 0}, {0.0f, false, -1}}) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(surface_push(c.depth, 1.6f, c.grounded), c.push);
    }
}

// The menu sits at both ends of the list, so the indices 1 to 13 match the mission numbers and
// stepping past the last mission leads back to the menu.
TEST(LegacyController, OlderListEndsAtTheMainMenuAndXpBands) {
    const auto& list = classic_missions();
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list[0], "mainMenu");
    EXPECT_EQ(list[1], "1_Home");
    EXPECT_EQ(list[13], "13_Docks");
    EXPECT_EQ(list[14], "mainMenu");
    EXPECT_FLOAT_EQ(classic_xp_bar_value(8500), 0.0f) << "band 8 from 8000 up, shown empty";
    // The bar shows the part of a 1000-point band already filled: 2500 is 500 into its band, hence
    // 0.5, and 1500 gives the same.
    EXPECT_FLOAT_EQ(classic_xp_bar_value(2500), 0.5f);
    EXPECT_FLOAT_EQ(classic_xp_bar_value(1500), 0.5f);
    EXPECT_EQ(classic_level_up(8500, 0), -1);
    // The second argument carries the last announcement: 2500 answers 1 when 0 is passed and -1
    // when that 1 is passed back, so a level is not announced twice. At 3500 the answer flips to
    // 0.
    EXPECT_EQ(classic_level_up(2500, 0), 1);
    EXPECT_EQ(classic_level_up(2500, 1), -1) << "already announced";
    EXPECT_EQ(classic_level_up(3500, 1), 0);
    EXPECT_EQ(HeroAnim::mission_of_scene("13_Docks"), 13);
    EXPECT_EQ(HeroAnim::mission_of_scene("1_Home"), 1);
    EXPECT_EQ(HeroAnim::mission_of_scene("mainMenu"), 0);
    EXPECT_EQ(HeroAnim::mission_of_scene("21_X"), 0) << "only the prefixes 1_ .. 20_ count";
}

// Registers the physics and game components, which is enough for worlds that load no scene and add
// no subsystems.
void register_all(nt::ComponentRegistry& r) {
    nt::register_physics_components(r);
    register_game_components(r);
}

// A world with one object carrying the legacy hero's components (not started).
struct LegacyWorld {
    // The members depend on their order: w, hero and anim are references into what session owns,
    // so session has to be declared first, which also makes it the last one destroyed.
    nt::Session session{nt::testkit::quiet_config(), register_all};
    nt::World& w = session.world();
    nt::Object& hero = w.create_object("Hero");
    HeroAnim& anim = hero.add<HeroAnim>();
};

// Each row calls one hook from a given state. Unknown arguments such as "Bogus" or the evade "X"
// leave the state alone, and so do "None" while climbing and "Land" while landing.
TEST(LegacyAnim, MainStateByEvent) {
    struct Case { const char* hook; std::string arg; MS from; MS expected; };
    const std::vector<Case> cases = {
        {"climb", "Edge", MS::Normal, MS::Climbing},       {"climb", "None", MS::Climbing, MS::Climbing},
        {"climb", "Bogus", MS::Normal, MS::Normal},        {"phys", "Start", MS::Normal, MS::Physic},
        {"phys", "End", MS::Physic, MS::Normal},           {"phys", "Land", MS::Landing, MS::Landing},
        {"evade", "W", MS::Normal, MS::Evade},             {"evade", "X", MS::Normal, MS::Normal},
        {"sneak", "on", MS::Combat, MS::Sneak},            {"balance", "on", MS::Normal, MS::Balance},
        {"balance", "off", MS::Balance, MS::Normal},       {"jump", "", MS::Normal, MS::Jumping},
        {"swim", "", MS::Falling, MS::Swimming},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + " " + c.arg);
        // A new world for each row keeps flags and remembered states from leaking into the next.
        LegacyWorld lw;
        lw.anim.mainState = c.from;
        // The hook name becomes a std::string so that == compares the text and not the pointers.
        const std::string h = c.hook;
        if (h == "climb") lw.anim.DoClimb(c.arg);
        else if (h == "phys") lw.anim.DoPhysx(c.arg);
        else if (h == "evade") lw.anim.DoEvade(c.arg);
        else if (h == "sneak") lw.anim.DoSneak(c.arg == "on");
        else if (h == "balance") lw.anim.DoBalance(c.arg == "on");
        else if (h == "jump") lw.anim.DoJump();
        else if (h == "swim") lw.anim.DoSwim();
        EXPECT_EQ(lw.anim.mainState, c.expected);
    }
    LegacyWorld lw;
    lw.anim.mainState = MS::Combat;
    // Starting from Combat tells a return to the remembered state apart from a plain reset to
    // Normal.
    lw.anim.DoSneak(true);
    lw.anim.DoSneak(false);
    EXPECT_EQ(lw.anim.mainState, MS::Combat) << "sneaking returns to the state it left";
    lw.anim.DoPhysx("Roll_Impact");
    // The impact name is stored in lower case, while the stand-up side below keeps its spelling.
    EXPECT_EQ(lw.anim.impactM, "roll_impact");
    lw.anim.DoPhysx("Back");
    EXPECT_EQ(lw.anim.standUpM, "Back");
    lw.anim.DoClimb("Short");
    EXPECT_TRUE(lw.anim.isShort);
    lw.anim.DoClimb("Climb");
    // isShort stays set until another climb event clears it, so an ordinary "Climb" after a short
    // one must reset it.
    EXPECT_FALSE(lw.anim.isShort);
}

// An action can set the speed, as with the attacks at 0.2 to 0.5, and so can the state alone, as
// Landing does with 0. With no action in Normal the answer is -1, a value outside the range of the
// other rows.
TEST(LegacyAnim, ActionSpeedTable) {
    using AS = HeroAnim::ActionState;
    struct Case { AS action; MS state; float speed; };
    for (const Case& c : std::vector<Case>{{AS::Attack_L1, MS::Combat, 0.2f}, {AS::Attack_L2, MS::Combat, 0.3f},
                                           {AS::Attack_R2, MS::Combat, 0.5f}, {AS::DrawSword, MS::Combat, 0.1f},
                                           {AS::Dance1, MS::Normal, 0.0f}, {AS::None, MS::Landing, 0.0f},
                                           {AS::None, MS::Normal, -1.0f}}) {
        LegacyWorld lw;
        lw.anim.actionState = c.action;
        lw.anim.mainState = c.state;
        EXPECT_FLOAT_EQ(lw.anim.action_speed(), c.speed) << static_cast<int>(c.action);
    }
}

TEST(LegacyHooks, SubscribersRunInTheOrderTheySubscribed) {
    JumpDelegate jump;
    std::vector<int> order;
    // i is captured by value so that each subscriber keeps its own number, whereas order is shared
    // by reference and outlives the calls.
    for (int i = 0; i < 4; ++i) jump.subscribe([&order, i] { order.push_back(i); });
    jump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    PhysDelegate phys;
    std::vector<std::string> seen;
    phys.subscribe([&](const std::string& s) { seen.push_back("anim:" + s); });
    // The motor subscribes after the animation here, so it must also hear "End" after it.
    phys.subscribe([&](const std::string& s) { seen.push_back("motor:" + s); });
    phys("End");
    EXPECT_EQ(seen, (std::vector<std::string>{"anim:End", "motor:End"}));
}

// Either flag on the motor is enough to refuse the weapon; with both clear it is drawn.
TEST(LegacyController, WeaponButtonsGoThroughTheMotorsGuards) {
    struct Case { bool drawBow, kotoul, drawn; };
    for (const Case& c : std::vector<Case>{{false, false, true}, {true, false, false}, {false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.drawBow) + std::to_string(c.kotoul));
        LegacyWorld lw;
        HeroMotor& m = lw.hero.add<HeroMotor>();
        nt::Object& g = lw.w.create_object("gui");
        guiskriptZaloha& gui = g.add<guiskriptZaloha>();
        // The object is not started, so the links to the hero are set by hand before the button is
        // used.
        gui.heroanim = &lw.anim;
        gui.motor = &m;
        m.drawBow = c.drawBow;
        m.kotoul = c.kotoul;
        lw.anim.mainState = MS::Normal;
        gui.vytahnoutMec();
        // No frame is stepped in between: the button must take effect within the call itself.
        EXPECT_EQ(lw.anim.zbran, c.drawn);
    }
}

TEST(LegacyController, NextLevelHasNoOneShotGuard) {
    LegacyWorld lw;
    nt::Object& g = lw.w.create_object("gui");
    guiskriptZaloha& gui = g.add<guiskriptZaloha>();
    lw.w.store().set_int(keys::level, 3);
    gui.NextLevel();
    // The second call has to count as well, taking the stored level from 3 over 4 to 5.
    gui.NextLevel();
    EXPECT_EQ(lw.w.store().get_int(keys::level), 5);
}

} // namespace
} // namespace game
