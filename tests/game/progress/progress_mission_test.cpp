// The mission controller on a real world scene: clock, pause and the back key, options,
// experience, switches and signs, the laid-over armoury, the map and the death panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/content.h"
#include "engine/data/paths.h"
#include "engine/data/scenes.h"
#include "engine/input/input_components.h"
#include "engine/input/virtual_controls.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget_effect.h"
#include "game/progress/guiskript.h"
#include "game/progress/mission_hero.h"
#include "game/shared/level_parts.h"
#include "tests/game/game_world.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Stand-ins for the level scripts a switch and a sign carry.
class skriptNaPaky : public nt::Component, public LeverGroup {
    NT_COMPONENT(skriptNaPaky)
public:
    int pocetPak = 0;
    void pridat() { ++pocetPak; }
    // The controller knows this class through LeverGroup, so forwarding to pridat lets pocetPak
    // count the calls that arrive through the interface.
    void count_switch() override { pridat(); }
};
NT_DESCRIBE(skriptNaPaky, nt::Component) { b.method("pridat", &skriptNaPaky::pridat); }

class SkriptNaText : public nt::Component, public SignText {
    NT_COMPONENT(SkriptNaText)
public:
    std::string texxt;
    std::string sign_text() const override { return texxt; }
};
NT_DESCRIBE(SkriptNaText, nt::Component) { NT_FIELD(texxt); }

// A hero that counts his ammunition reloads when the armoury closes.
class AmmoReloads : public nt::Component, public MissionHero {
    NT_COMPONENT(AmmoReloads)
public:
    // Counts the calls instead of noting that one happened, so a test can tell a single reload
    // from a repeated one.
    int reloads = 0;
    void updateSipyAshurikeny() { ++reloads; }
    bool hero_dead() const override { return false; }
    void reload_ammunition() override { updateSipyAshurikeny(); }
};
NT_DESCRIBE(AmmoReloads, nt::Component) { b.method("updateSipyAshurikeny", &AmmoReloads::updateSipyAshurikeny); }

// The game world of the menu tests, opened on a mission scene (the hero is left out: these
// tests drive the controller).
class MissionWorld : public testing::GameWorld {
public:
    using GameWorld::GameWorld;
    float time_scale() { return world().clock().time_scale; }

    // Opens a world scene for a mission; with `hint` off the hint window has been seen enough.
    void open(const std::string& scene, int level = 1, bool hint = false) {
        // The store is filled before the load because the controller reads the level and the hint
        // count as the scene starts. Without `hint` any napoveda value a test stored earlier is
        // overwritten with 3.
        store().set_int("level", level);
        if (!hint) store().set_int("napoveda", 3);
        // A failed ASSERT leaves this helper but not the test that called it, so a missing scene
        // is followed by further failures in the caller.
        ASSERT_TRUE(scenes().load_now(scene)) << scene;
        step();
    }
    void escape() { press_key(nt::Key::Escape); }

    guiskript& gui() {
        nt::Object* o = world().find_with_tag("gui");
        EXPECT_NE(o, nullptr);
        return *o->get<guiskript>();
    }
    nt::Object* at(const std::string& path) {
        nt::Object* o = nt::find_object_by_path(world(), path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Asks whether the widget can really be seen, which is stricter than its own active flag.
    // Tests that care about the flag alone call active_self() instead.
    bool shown(const std::string& path) {
        nt::Object* o = at(path);
        return o && nt::widget_visible(*o);
    }
    std::string text(const std::string& path) {
        nt::Object* o = at(path);
        nt::Label* l = o ? o->get_in_children<nt::Label>(true) : nullptr;
        return l ? l->text : std::string("(no label)");
    }
    // A pause has three signs that must agree: the panel is visible, time stands still and the
    // controller's own flag is set. Checking them together catches a pause that was only half
    // applied.
    bool paused_view() { return shown("gui/PausePanel") && time_scale() == 0.0f && gui().pauza; }

};

// Runs frames until the clock label changes (at most `limit` frames); returns the frames run.
int frames_to_next_tick(MissionWorld& g, int limit = 200) {
    const std::string before = g.text("gui/Hud/ClockBox/ClockText");
    for (int i = 1; i <= limit; ++i) {
        g.step();
        if (g.text("gui/Hud/ClockBox/ClockText") != before) return i;
    }
    // -1 means the label held still for the whole limit, which is how the tests below recognise a
    // stopped clock.
    return -1;
}

// ------------------------------------------------------------------ the display

TEST(ProgressMissionDisplay, EveryMissionSceneWiresTheWholeDisplay) {
    MissionWorld g;
    for (const char* scene : {"1_les", "2_stroghold", "3_farma", "4_skaly", "5_zimni hrad", "0_Combat tutorial"}) {
        g.open(scene);
        guiskript& c = g.gui();
        // An empty list would pass this check, which is why the sizes are compared separately.
        const auto all_set = [](const std::vector<nt::ObjRef>& list) {
            for (const nt::ObjRef& r : list)
                if (!r) return false;
            return true;
        };
        EXPECT_EQ(c.tlacitka.size(), 6u) << scene;
        EXPECT_EQ(c.dalsiToasty.size(), 6u) << scene;
        EXPECT_EQ(c.dalsiToasty2.size(), 8u) << scene;
        EXPECT_EQ(c.Options.size(), 2u) << scene;
        EXPECT_EQ(c.shopObj.size(), 2u) << scene;
        EXPECT_TRUE(all_set(c.tlacitka) && all_set(c.dalsiToasty) && all_set(c.dalsiToasty2) && all_set(c.Options) &&
                    all_set(c.shopObj))
            << scene;
        EXPECT_TRUE(c.casLabel2 && c.loadingBar && c.VerticalFreeLook && c.HorizontalFreeLook && c.sightOfview &&
                    c.CrosHair && c.attack && c.xpBar && c.xpLevel && c.TlacitkoNaSwitch && c.textVgui &&
                    c.shopButton && c.mapaObj && c.coinLabel && c.Music)
            << scene;
        EXPECT_EQ(c.attack->path(), "VirtualControls/Attack") << scene;
        EXPECT_EQ(c.TlacitkoNaSwitch->path(), "VirtualControls/PushButton") << scene;
        EXPECT_FALSE(c.TlacitkoNaSwitch->active_self()) << scene;

        // HeroCamera places the rig; the camera sits at its origin and carries the water effect.
        nt::Object* cam = g.world().find_with_tag("MainCamera");
        ASSERT_NE(cam, nullptr) << scene;
        EXPECT_EQ(cam->transform().parent()->object().name(), "CameraRig") << scene;
        EXPECT_FLOAT_EQ(glm::length(cam->transform().local_position()), 0.0f) << scene;
        EXPECT_FLOAT_EQ(glm::length(cam->transform().local_euler_angles()), 0.0f) << scene;
        std::vector<std::string> types;
        // The components are compared by their registered class names, so this test needs no
        // access to the effect's type.
        for (const auto& comp : cam->components()) types.push_back(comp->class_info().name);
        for (const char* want : {"Camera", "DesaturationEffect"})
            EXPECT_NE(std::find(types.begin(), types.end(), want), types.end()) << scene << " " << want;
    }
}

// ------------------------------------------------------------------ clock

TEST(ProgressMissionClock, FormatShowsMinutesAndTwoDigitSeconds) {
    // Seconds are padded to two digits and minutes are not. Minutes do not roll over into hours
    // either: 125 minutes and 9 seconds stay 125:09.
    struct Case { int minutes, seconds; const char* shown; };
    for (const Case& c : {Case{0, 0, "0:00"}, Case{0, 5, "0:05"}, Case{0, 59, "0:59"}, Case{1, 0, "1:00"},
                          Case{12, 34, "12:34"}, Case{125, 9, "125:09"}})
        EXPECT_EQ(mission_clock_text(c.minutes, c.seconds), c.shown);
}

TEST(ProgressMissionClock, TicksOncePerSecondAndStopsWhilePausedOrOnTheMap) {
    MissionWorld g;
    g.open("1_les");
    guiskript& c = g.gui();
    // cass holds the mission time in whole seconds. Starting at 58 makes the first tick show 0:59
    // and the second cross the minute, so the carry is tested without waiting a full minute.
    c.cass = 58;
    ASSERT_GT(frames_to_next_tick(g), 0);
    EXPECT_EQ(g.text("gui/Hud/ClockBox/ClockText"), "0:59");
    // The first call ended exactly on a tick, so this one measures a complete interval from one
    // tick to the next. The upper bound leaves room for a tick that lands up to two frames late.
    const int frames = frames_to_next_tick(g);
    EXPECT_GE(frames, 60); // never ahead of game time
    EXPECT_LE(frames, 62);
    EXPECT_EQ(g.text("gui/Hud/ClockBox/ClockText"), "1:00");
    EXPECT_EQ(c.minuty, 1);
    EXPECT_EQ(c.sekundy, 0);

    g.escape();
    ASSERT_TRUE(g.paused_view());
    // 300 frames are far more than the 62 a running clock may need, so no change in that span
    // means that it has really stopped.
    EXPECT_EQ(frames_to_next_tick(g, 300), -1);
    g.click("ResumeButton");
    EXPECT_GT(frames_to_next_tick(g), 0);
    // The label goes on from 1:00 to 1:01, which shows that the frames spent in the pause were not
    // added to the mission time.
    EXPECT_EQ(g.text("gui/Hud/ClockBox/ClockText"), "1:01");

    // The board's highlighted entry restarts time when the map opens; the map keeps it stopped.
    g.store().set_int("maxlevel", 1);
    g.store().set_int("update", 1);
    c.mapa();
    EXPECT_EQ(frames_to_next_tick(g, 300), -1);
    EXPECT_EQ(g.time_scale(), 0.0f);
    EXPECT_TRUE(g.shown("gui/Map"));
    // mapa() is a toggle: the same call that opened the map closes it and sets time running again.
    c.mapa();
    EXPECT_EQ(g.time_scale(), 1.0f);
    EXPECT_GT(frames_to_next_tick(g), 0);
}

// A map point reached while the display is hidden (a cutscene hides it) opens nothing: a
// map that cannot be seen would stop the game with no way to close it.
TEST(ProgressMissionClock, TheMapDoesNotOpenWhileTheDisplayIsHidden) {
    MissionWorld g;
    g.open("1_les");
    guiskript& c = g.gui();
    c.object().set_active(false);
    c.mapa();
    EXPECT_FALSE(c.gamepaused);
    EXPECT_EQ(g.time_scale(), 1.0f);
    c.object().set_active(true);
    // The same call works once the display is back, so the refused one left no state behind that
    // would turn this opening into a closing.
    c.mapa();
    EXPECT_TRUE(c.gamepaused);
    EXPECT_TRUE(g.shown("gui/Map"));
}

// ------------------------------------------------------------------ pause

TEST(ProgressMissionPause, PauseHidesThePlayControlsAndResumePlaysAtFullSpeed) {
    // The values below 1 stand for slow motion running when the pause begins. Resuming sets the
    // scale to 1 and does not bring the earlier value back, so a pause ends any slow motion.
    for (float before : {1.0f, 0.4f, 0.15f}) {
        MissionWorld g;
        g.open("1_les");
        g.world().clock().time_scale = before;
        g.escape();
        ASSERT_TRUE(g.paused_view()) << before;
        for (const char* hidden : {"VirtualControls/Jump", "VirtualControls/Kick", "VirtualControls/FreeLookTouchPad",
                                   "gui/Hud/PauseButton", "VirtualControls/Attack"})
            EXPECT_FALSE(g.shown(hidden)) << hidden;
        EXPECT_TRUE(g.shown("gui/PausePanel/Window/ResumeButton"));
        EXPECT_TRUE(g.shown("gui/PausePanel/Window/OptionsButton"));
        EXPECT_FALSE(g.shown("gui/PausePanel/OptionsWindow"));
        EXPECT_FALSE(g.gui().CrosHair->enabled());

        g.click("ResumeButton");
        EXPECT_FLOAT_EQ(g.time_scale(), 1.0f) << "paused at " << before;
        EXPECT_FALSE(g.gui().pauza);
        EXPECT_FALSE(g.shown("gui/PausePanel"));
        for (const char* back : {"VirtualControls/Jump", "VirtualControls/Attack", "gui/Hud/PauseButton"})
            EXPECT_TRUE(g.shown(back)) << back;
        // the cross comes back only when the bow is drawn again
        EXPECT_FALSE(g.gui().CrosHair->enabled());
    }
}

TEST(ProgressMissionPause, TheAttackButtonComesBackOnlyIfItWasShowing) {
    for (bool showing : {true, false}) {
        MissionWorld g;
        g.open("1_les");
        // a held attack hides its own button so the finger can drag the view
        nt::set_control_visible(g.world(), "Attack", showing);
        g.click("PauseButton");
        ASSERT_TRUE(g.paused_view());
        // aktivni remembers across the pause whether the attack button was showing. Resuming uses
        // it to decide on the button and then clears it, so a later pause starts from a fresh
        // value.
        EXPECT_EQ(g.gui().aktivni, showing);
        g.click("ResumeButton");
        EXPECT_EQ(g.shown("VirtualControls/Attack"), showing) << showing;
        EXPECT_FALSE(g.gui().aktivni);
    }
}

TEST(ProgressMissionPause, EscapeDoesNothingOverTheHintTheDeathOrTheResultPanel) {
    const char* panels[] = {"gui/HintWindow", "gui/DeathPanel", "gui/MissionComplete"};
    for (const char* panel : panels) {
        MissionWorld g;
        g.open("1_les");
        g.at(panel)->set_active(true);
        // The result panel is tested at the near-zero scale that goes with it, the others at
        // normal speed. The key must leave either value as it was, since a pause followed by a
        // resume would put the scale to 1.
        const float scale = std::string(panel) == "gui/MissionComplete" ? 0.001f : 1.0f;
        g.world().clock().time_scale = scale;
        g.escape();
        EXPECT_FALSE(g.shown("gui/PausePanel")) << panel;
        EXPECT_FALSE(g.gui().gamepaused) << panel;
        EXPECT_FLOAT_EQ(g.time_scale(), scale) << panel;
    }
}

// A hero whose death flag the test sets.
class DeadFlag : public nt::Component, public MissionHero {
    NT_COMPONENT(DeadFlag)
public:
    bool dead = false;
    bool hero_dead() const override { return dead; }
    void reload_ammunition() override {}
};
NT_DESCRIBE(DeadFlag, nt::Component) { NT_FIELD(dead); }

TEST(ProgressMissionPause, EscapeWaitsForTheDeathPanelOfADeadHero) {
    MissionWorld g;
    g.open("1_les");
    nt::Object* hero = g.world().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    // The flag joins the hero after the scene has started, so the controller has to look for it
    // when the key is pressed and not rely on what it found at the start.
    auto& flag = hero->add<DeadFlag>();
    flag.dead = true;
    g.escape();
    EXPECT_FALSE(g.gui().gamepaused);
    EXPECT_EQ(g.time_scale(), 1.0f);
    // Clearing the flag on the same hero and pressing the key again shows that the flag alone held
    // the pause back.
    flag.dead = false;
    g.escape();
    EXPECT_TRUE(g.paused_view());
}

TEST(ProgressMissionPause, BackKeyResumesOverTheOptionsAndClosesTheMapFirst) {
    MissionWorld g;
    g.open("1_les");
    g.escape();
    g.click("OptionsButton");
    EXPECT_TRUE(g.shown("gui/PausePanel/OptionsWindow"));
    EXPECT_FALSE(g.shown("gui/PausePanel/Window/OptionsButton"));
    // One press leaves the options and the pause together; it does not step back to the pause
    // window first.
    g.escape();
    EXPECT_FALSE(g.gui().gamepaused);
    EXPECT_FALSE(g.shown("gui/PausePanel"));
    // The parent panel is already hidden, so shown() would be false whatever state the window is
    // in. Its own flag tells whether it would reappear with the next pause.
    EXPECT_FALSE(g.at("gui/PausePanel/OptionsWindow")->active_self()) << "the next pause opens without it";
    EXPECT_EQ(g.time_scale(), 1.0f);

    g.gui().mapa();
    EXPECT_TRUE(g.shown("gui/Map"));
    // With the map open the key closes it and goes no further; opening the pause menu would take a
    // second press.
    g.escape();
    EXPECT_FALSE(g.shown("gui/Map"));
    EXPECT_FALSE(g.shown("gui/PausePanel"));
    EXPECT_EQ(g.time_scale(), 1.0f);
}

// ------------------------------------------------------------------ hint window

TEST(ProgressMissionHint, ShownForThreeSecondsInTheFirstMissionsOnly) {
    // napoveda is the stored count before the scene opens and `after` the count once the wait is
    // over. Counts 0 and 2 still show the window and rise by one, while 3 no longer shows it. The
    // tutorial scene raises the count too, though its window stays hidden.
    struct Case { const char* scene; int napoveda; bool shown; int after; };
    for (const Case& c : {Case{"1_les", 0, true, 1}, Case{"1_les", 2, true, 3}, Case{"1_les", 3, false, 5},
                          Case{"0_Combat tutorial", 0, false, 1}}) {
        MissionWorld g;
        g.store().set_int("napoveda", c.napoveda);
        // The last argument keeps open() from replacing the count stored just above with 3.
        g.open(c.scene, 1, true);
        EXPECT_EQ(g.shown("gui/HintWindow"), c.shown) << c.scene << " " << c.napoveda;
        // Slightly more than three seconds, so the window's time has run out even if a frame falls
        // late.
        g.wait(3.1f);
        EXPECT_FALSE(g.shown("gui/HintWindow"));
        EXPECT_EQ(g.store().get_int("napoveda"), c.after) << c.scene << " " << c.napoveda;
    }
}

// ------------------------------------------------------------------ options

TEST(ProgressMissionOptions, StoredSettingsReachTheSlidersAndTheCamera) {
    MissionWorld g;
    // All three values differ from the first-run settings of 1.3, 1.3 and 100, so a controller
    // that ignored the store could not pass by chance.
    g.store().set_float("HorizontalFreeLook", 2.25f);
    g.store().set_float("VerticalFreeLook", 0.5f);
    g.store().set_float("dohled", 250.0f);
    g.open("1_les");
    guiskript& c = g.gui();
    EXPECT_FLOAT_EQ(c.HorizontalFreeLook->value, 2.25f);
    EXPECT_FLOAT_EQ(c.VerticalFreeLook->value, 0.5f);
    EXPECT_FLOAT_EQ(c.sightOfview->value, 250.0f);
    nt::Camera* cam = g.world().find_with_tag("MainCamera")->get<nt::Camera>();
    EXPECT_FLOAT_EQ(cam->far_clip, 250.0f);
    EXPECT_TRUE(g.world().log().contains("VerticalFreeLook 0.5"));
    EXPECT_TRUE(g.world().log().contains("HorizontalFreeLook 2.25"));

    // moving the sliders stores them at once and moves the far plane
    c.HorizontalFreeLook->set_value(1.75f);
    c.VerticalFreeLook->set_value(2.5f);
    c.sightOfview->set_value(60.0f);
    // The store is read with no frame run in between, so the change has to be written by the
    // slider's own callback and not by a later update.
    EXPECT_FLOAT_EQ(g.store().get_float("HorizontalFreeLook"), 1.75f);
    EXPECT_FLOAT_EQ(g.store().get_float("VerticalFreeLook"), 2.5f);
    EXPECT_FLOAT_EQ(g.store().get_float("dohled"), 60.0f);
    EXPECT_FLOAT_EQ(cam->far_clip, 60.0f);
}

TEST(ProgressMissionOptions, AMissionStartedBeforeTheMenuUsesTheFirstRunSettings) {
    MissionWorld g; // nothing stored: the far plane must not collapse to 0
    g.open("1_les");
    EXPECT_FLOAT_EQ(g.world().find_with_tag("MainCamera")->get<nt::Camera>()->far_clip, 100.0f);
    // The defaults are also written to the store and not merely used for this scene, so whatever
    // reads the settings later finds the same values.
    EXPECT_FLOAT_EQ(g.store().get_float("HorizontalFreeLook"), 1.3f);
    EXPECT_FLOAT_EQ(g.store().get_float("VerticalFreeLook"), 1.3f);
    EXPECT_FLOAT_EQ(g.store().get_float("dohled"), 100.0f);
}

TEST(ProgressMissionOptions, OptionsButtonAndDoneSwapTheWindowAndTheButton) {
    MissionWorld g;
    g.open("1_les");
    g.escape();
    g.click("OptionsButton");
    EXPECT_TRUE(g.shown("gui/PausePanel/OptionsWindow"));
    EXPECT_FALSE(g.shown("gui/PausePanel/Window/OptionsButton"));
    g.click("OptionsDone");
    EXPECT_FALSE(g.shown("gui/PausePanel/OptionsWindow"));
    EXPECT_TRUE(g.shown("gui/PausePanel/Window/OptionsButton"));
    // resuming straight from the options window (as the tutorial does) closes it too
    g.click("OptionsButton");
    // pauseGame() is called directly, so nothing closes the options window beforehand. The call
    // toggles, and as the game is paused here it resumes.
    g.gui().pauseGame();
    g.step();
    EXPECT_FALSE(g.shown("gui/PausePanel"));
    g.escape();
    EXPECT_TRUE(g.shown("gui/PausePanel/Window/OptionsButton"));
    EXPECT_FALSE(g.shown("gui/PausePanel/OptionsWindow"));
}

// ------------------------------------------------------------------ experience

TEST(ProgressMissionExperience, LevelAndBarFromXp) {
    // Each level spans 1000 points and the bar shows the part already gained, rounded to
    // hundredths. For 12345 that is level 12 and 345 / 1000 = 0.345, shown as 0.35. At 2999 the
    // bar is already full while the level is still 2.
    struct Case { float xp; int level; float bar; };
    for (const Case& c : {Case{1000, 1, 0.0f}, Case{1500, 1, 0.5f}, Case{2999, 2, 1.0f}, Case{3000, 3, 0.0f},
                          Case{12345, 12, 0.35f}, Case{20999, 20, 1.0f}, Case{21000, 21, 0.0f}, Case{25000, 25, 0.0f}}) {
        EXPECT_EQ(player_level(c.xp), c.level) << c.xp;
        EXPECT_FLOAT_EQ(xp_bar_value(c.xp), c.bar) << c.xp;
    }
}

TEST(ProgressMissionExperience, LevelUpOncePerLevelStrictlyInsideItsBand) {
    // The stored value is the parity of the last level announced: 1 for an even level, 0 for an
    // odd one, and -1 means nothing new. At 2050 with 0 stored, level 2 is new and gives 1; at
    // 2500 with 1 stored it was announced before. Exactly 3000 is still outside the band, 3001 is
    // inside. At 25000 neither parity brings an announcement.
    struct Case { float xp; int before; int after; };
    for (const Case& c : {Case{2050, 0, 1}, Case{2500, 1, -1}, Case{3000, 1, -1}, Case{3001, 1, 0}, Case{3001, 0, -1},
                          Case{20500, 0, 1}, Case{25000, 0, -1}, Case{25000, 1, -1}, Case{1950, 0, -1}})
        EXPECT_EQ(level_up_parity(c.xp, c.before), c.after) << c.xp << " " << c.before;
}

TEST(ProgressMissionExperience, CrossingALevelPlaysTheEffectOnceAndRemembersIt) {
    MissionWorld g;
    // 1950 points are level 1 with 950 / 1000 on the bar, just short of level 2. The stored parity
    // 0 matches level 1, so opening the scene must not play the effect.
    g.store().set_float("xp", 1950);
    g.store().set_int("levelUP", 0);
    g.open("1_les");
    guiskript& c = g.gui();
    EXPECT_EQ(c.xpLevel->text, "LVL 1");
    EXPECT_FLOAT_EQ(c.xpBar->value, 0.95f);
    EXPECT_FALSE(g.shown("gui/Hud/LevelUpText"));

    g.store().set_float("xp", 2050); // an enemy died
    // XPBarCheck() reads the points from the store again. 2050 is 50 points into level 2, so the
    // bar falls back to 0.05, and the new parity 1 is saved at once.
    c.XPBarCheck();
    EXPECT_EQ(c.xpLevel->text, "LVL 2");
    EXPECT_FLOAT_EQ(c.xpBar->value, 0.05f);
    EXPECT_EQ(g.store().get_int("levelUP"), 1);
    g.step();
    EXPECT_TRUE(g.shown("gui/Hud/LevelUpText"));
    EXPECT_TRUE(c.xpBar->object().get<nt::WidgetEffect>()->playing);
    EXPECT_TRUE(c.object().get<nt::AudioSource>()->is_playing());
    g.wait(3);
    EXPECT_FALSE(g.shown("gui/Hud/LevelUpText"));

    // Still level 2 with parity 1 already stored, so the bar may move but the announcement must
    // stay away.
    g.store().set_float("xp", 2300);
    c.XPBarCheck();
    g.step();
    EXPECT_FALSE(g.shown("gui/Hud/LevelUpText"));

    // a later mission at the same level plays nothing
    g.store().set_float("xp", 2500);
    g.open("2_stroghold", 8);
    EXPECT_FALSE(g.shown("gui/Hud/LevelUpText"));
    // The controller is fetched again because c refers to the one in the scene just left. The new
    // one starts from the stored parity, which is why the level is not announced twice.
    EXPECT_EQ(g.gui().levelUP, 1);
}

// ------------------------------------------------------------------ switches and signs

TEST(ProgressMissionSwitch, UsingASwitchCountsItOnceAndRenamesIt) {
    MissionWorld g;
    g.open("1_les");
    guiskript& c = g.gui();
    nt::World& w = g.world();

    // inside a mission's objects, as the worlds place their gates
    nt::Object& mission = w.create_object("Mission 3");
    // The counting script sits on the lever's parent and not on the lever, so the controller has
    // to search upward from the object it was given.
    nt::Object& mechanism = w.create_object("Gate", &mission.transform());
    auto& group = mechanism.add<skriptNaPaky>();
    nt::Object& lever = w.create_object("Switch", &mechanism.transform());
    auto& clips = lever.add<nt::ClipPlayer>();
    // With the automatic start off, a playing "pull" clip can only come from the use of the
    // switch.
    clips.play_on_start = false;
    clips.add_clip(nt::ClipDef{"pull", nt::WrapMode::Once, 0.5f});
    g.step();

    // ObjPaky is still null here, and pressing the button must then do nothing.
    c.TahnoutPakou(); // nothing in reach
    EXPECT_EQ(group.pocetPak, 0);

    // The test sets the object in reach by hand and shows the button, so that its disappearance
    // after use can be checked.
    c.ObjPaky = &lever;
    c.TlacitkoNaSwitch->set_active(true);
    c.TahnoutPakou();
    EXPECT_EQ(group.pocetPak, 1);
    // The new name marks the switch as used, so code that looks for objects by the old name no
    // longer finds it.
    EXPECT_EQ(lever.name(), "SwitchDone");
    EXPECT_TRUE(clips.is_playing("pull"));
    EXPECT_FALSE(c.TlacitkoNaSwitch->active_self());
}

TEST(ProgressMissionSwitch, ReadingASignShowsItsText) {
    MissionWorld g;
    g.open("1_les");
    guiskript& c = g.gui();
    nt::Object& sign = g.world().create_object("Text");
    sign.add<SkriptNaText>().texxt = "The bridge is out. Climb the cliff.";
    c.ObjPaky = &sign;
    // The same call serves switches and signs; what the object carries decides. A sign opens the
    // panel with its text and keeps its name, where a switch is renamed.
    c.TahnoutPakou();
    EXPECT_TRUE(g.shown("gui/SignPanel"));
    EXPECT_EQ(g.text("gui/SignPanel/Text"), "The bridge is out. Climb the cliff.");
    EXPECT_EQ(sign.name(), "Text");
    g.click("Close");
    EXPECT_FALSE(g.shown("gui/SignPanel"));
}

// ------------------------------------------------------------------ armoury

// A copy of the real content whose armoury scene is a small stand-in, or missing.
class ContentCopy {
public:
    explicit ContentCopy(bool with_shop) : dir_(with_shop ? "mission-shop-content" : "mission-noshop-content") {
        std::filesystem::copy(std::string(NT_SOURCE_DIR) + "/content", dir_.path(),
                              std::filesystem::copy_options::recursive);
        const std::string shop = dir_.path() + "/scenes/shop.json";
        std::filesystem::remove(shop);
        if (with_shop)
            nt::testkit::write_file(shop, R"({"objects": [
                {"name": "ShopCanvas", "components": [{"type": "Canvas", "sort_order": 5}], "children": [
                    {"name": "ShopBack", "components": [{"type": "Picture"}, {"type": "Button"}]}]}]})");
    }
    const std::string& path() const { return dir_.path(); }

private:
    nt::testkit::TempDir dir_;
};

TEST(ProgressMissionShop, WithoutAnArmourySceneTheMissionGoesOn) {
    // Declared before the world and therefore destroyed after it, so the directory object outlives
    // the world that was given its path.
    ContentCopy content(false);
    MissionWorld g(content.path());
    g.open("1_les");
    g.gui().shopButton->set_active(true);
    g.click("shopButton");
    g.step();
    EXPECT_TRUE(g.world().log().contains("no armoury scene 'shop'"));
    EXPECT_TRUE(g.world().find_with_tag("Player") != nullptr);
    EXPECT_TRUE(g.shown("gui/Hud/PauseButton"));
    EXPECT_TRUE(g.shown("VirtualControls/Jump"));
    // After a failed opening the flag must be down and the controls visible, otherwise the mission
    // would go on as if the armoury still covered it.
    EXPECT_FALSE(g.gui().shopOtevreny);
}

TEST(ProgressMissionShop, TheArmouryIsLaidOverTheMissionAndClosedAgain) {
    ContentCopy content(true);
    MissionWorld g(content.path());
    g.open("1_les");
    guiskript& c = g.gui();
    nt::Object* hero = g.world().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    auto& reloads = hero->add<AmmoReloads>();
    // Kept for comparison after the opening: an unchanged scene number shows that the armoury was
    // added to the mission and did not replace it.
    const int scene = g.world().current_scene();

    c.openShop();
    g.step();
    EXPECT_EQ(g.world().current_scene(), scene);
    EXPECT_NE(nt::find_object_by_path(g.world(), "ShopCanvas/ShopBack"), nullptr);
    EXPECT_FALSE(hero->active_self());
    EXPECT_FALSE(c.object().get<nt::Canvas>()->enabled());
    EXPECT_FALSE(g.shown("VirtualControls/Jump"));
    EXPECT_FALSE(g.shown("MissionBanners/Banner 1"));
    // Reads the button's own flag, so the result does not depend on the display's canvas being
    // switched off as well.
    EXPECT_FALSE(g.at("gui/Hud/PauseButton")->active_self());
    g.escape(); // the armoury's own back action closes it, not the pause menu
    EXPECT_FALSE(c.gamepaused);

    // The gold changes in the store without the controller being told, so the coin label is right
    // afterwards only if closing reads the amount again.
    g.store().set_int("gold", 77); // bought something
    c.closeShop();
    g.step();
    // Looked up directly because at() reports a failure for a missing object, and here a missing
    // object is the expected result.
    EXPECT_EQ(nt::find_object_by_path(g.world(), "ShopCanvas"), nullptr);
    EXPECT_TRUE(hero->active_self());
    // Exactly one reload: none would leave the hero with the old ammunition count, and two would
    // mean that the closing ran twice.
    EXPECT_EQ(reloads.reloads, 1);
    EXPECT_TRUE(g.shown("gui/Hud/PauseButton"));
    EXPECT_TRUE(g.shown("VirtualControls/Jump"));
    EXPECT_TRUE(g.shown("MissionBanners/Banner 1"));
    EXPECT_EQ(g.text("gui/Hud/CoinBox/CoinText"), "77");
    EXPECT_EQ(g.world().scene_name(), "1_les");
}

// ------------------------------------------------------------------ map, death, leaving

TEST(ProgressMissionMap, SecondCallClosesTheMapAndResumes) {
    MissionWorld g;
    g.open("1_les");
    guiskript& c = g.gui();
    // The last notice is off before the map opens, yet it must be on after closing. Closing the
    // map therefore switches it on and does not restore its earlier state.
    c.dalsiToasty[5]->set_active(false);
    c.mapa();
    g.step();
    EXPECT_TRUE(g.shown("gui/Map"));
    EXPECT_FALSE(g.shown("gui/PausePanel/Window/ResumeButton"));
    EXPECT_EQ(g.time_scale(), 0.0f);
    // Time stands at 0 at this point, so the button has to react without the game clock moving.
    g.click("CloseMap");
    EXPECT_FALSE(g.shown("gui/Map"));
    EXPECT_FALSE(g.shown("gui/PausePanel"));
    EXPECT_TRUE(c.dalsiToasty[5]->active_self());
    EXPECT_EQ(g.time_scale(), 1.0f);
}

TEST(ProgressMissionDeath, DeathPanelStopsTimeAndHidesTheNotices) {
    MissionWorld g;
    g.open("1_les");
    guiskript& c = g.gui();
    c.dead();
    g.step();
    EXPECT_EQ(g.time_scale(), 0.0f);
    EXPECT_TRUE(g.shown("gui/DeathPanel"));
    // Each notice is asked for its own flag, so one that merely sits under something hidden would
    // still fail.
    for (const nt::ObjRef& notice : c.dalsiToasty) EXPECT_FALSE(notice->active_self()) << notice->name();
    EXPECT_FALSE(c.CrosHair->enabled());
    g.escape();
    EXPECT_FALSE(g.shown("gui/PausePanel"));
    // The restart happens while the scale is 0. It has to be put back to 1 along the way, or the
    // reloaded mission would start frozen.
    g.click("DeathRestart");
    g.step();
    EXPECT_EQ(g.world().scene_name(), "1_les");
    EXPECT_EQ(g.time_scale(), 1.0f);
    EXPECT_FALSE(g.shown("gui/DeathPanel"));
}

TEST(ProgressMissionResult, ResultPanelShowsTheStoredTimeAndLeadsOn) {
    MissionWorld g;
    g.open("1_les", 4);
    guiskript& c = g.gui();
    // 83 seconds are one minute and 23 seconds, so the panel must show 1:23.
    c.cass = 83;
    g.at("gui/MissionComplete")->set_active(true); // the hero's mission end
    g.world().clock().time_scale = 0.001f;
    // One frame is enough to fill in the time, although the scale of 0.001 lets hardly any game
    // time pass in it.
    g.step();
    EXPECT_EQ(g.text("gui/MissionComplete/Window/Facts/TimeBox/Time"), "1:23");
    g.click("ResultMenu");
    g.step();
    EXPECT_EQ(g.world().scene_name(), "mainMenu");
    // The scale belongs to the world's clock and not to the scene, so leaving has to reset it;
    // otherwise the menu would run at 0.001.
    EXPECT_EQ(g.time_scale(), 1.0f);
}

TEST(ProgressMissionLeave, CampaignLoadsTheClassicCampaign) {
    MissionWorld g;
    g.open("1_les");
    g.gui().kampan();
    // Several frames are allowed here because the scene change need not be finished in the frame
    // that asks for it.
    g.step(10);
    EXPECT_FALSE(g.world().log().contains("Unknown scene '1_Hradek'"));
    EXPECT_EQ(g.world().scene_name(), "1_Hradek");
}

} // namespace
} // namespace game
