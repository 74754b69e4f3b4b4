// The main menu on its real scene: first run, settings, panels, the back key, reset, missions.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/bloom_effect.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/frontend/main_menu.h"
#include "game/shared/saved_arrays.h"
#include "game/progress/ukoly.h"
#include "tests/game/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

// Looks the component up anew on each call, because opening the scene again makes a new menu and a
// reference kept from before would belong to the old one.
mainMenu& menu(GameWorld& g) {
    auto* m = g.world().find_component<mainMenu>();
    EXPECT_NE(m, nullptr);
    return *m;
}

// Compares whole lines. The reset test looks for the single word "reset", which a search for part
// of a line could also find inside a longer message.
bool logged_line(GameWorld& g, const std::string& line) {
    for (const std::string& l : g.log().recent())
        if (l == line) return true;
    return false;
}

float slider_value(GameWorld& g, const char* name) { return g.component<nt::Slider>(name)->value; }

TEST(FrontendMenu, FirstCreationOnAFreshInstallSeedsAndShowsTheDefaults) {
    GameWorld g;
    g.open("mainMenu");
    auto& s = g.store();
    EXPECT_TRUE(s.has("ad"));
    EXPECT_EQ(s.get_int("gold"), 20);
    EXPECT_FLOAT_EQ(s.get_float("xp"), 1000.0f);
    EXPECT_EQ(s.get_int("maxlevel"), 1);
    EXPECT_EQ(s.get_int("cas17"), 999999);
    // Reading an absent key gives 0, so the value alone can't show whether it was seeded. The has
    // check below settles it: arrowsRed is left out of the store.
    EXPECT_EQ(s.get_int("arrowsRed"), 0);
    EXPECT_FALSE(s.has("arrowsRed"));
    // The array has 52 entries, and entry 46 is already set to 1 on a fresh install.
    EXPECT_EQ(SavedArrays::GetIntArray(g.world(), "swordsPole").size(), 52u);
    EXPECT_EQ(SavedArrays::GetIntArray(g.world(), "swordsPole")[46], 1);

    EXPECT_EQ(g.component<nt::Label>("goldLabel")->text, "Gold: 20");
    EXPECT_FLOAT_EQ(slider_value(g, "DifficultySlider"), 1.0f);
    EXPECT_FLOAT_EQ(slider_value(g, "MusicSlider"), 0.4f);
    EXPECT_FLOAT_EQ(slider_value(g, "SoundSlider"), 1.0f);
    auto* music = g.component<nt::AudioSource>("Music");
    EXPECT_TRUE(music->is_music);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_FLOAT_EQ(nt::listener_volume(g.world()), 1.0f);
    EXPECT_FLOAT_EQ(g.world().clock().time_scale, 1.0f);
    EXPECT_TRUE(g.world().subsystem<nt::Services>()->keep_screen_awake());
    EXPECT_TRUE(g.active("MainPanel"));
    EXPECT_FALSE(g.active("MissionSelect"));
}

TEST(FrontendMenu, LaterCreationsKeepTheStoreButClearTheMissionFlags) {
    GameWorld g;
    g.open("mainMenu");
    auto& s = g.store();
    // Each value differs from what a fresh install seeds, such as 730 gold against 20, so seeding
    // a second time would show. The two mission flags start above zero so that clearing them shows
    // too.
    s.set_int("gold", 730);
    s.set_float("Music", 0.1f);
    s.set_float("Sound", 0.25f);
    s.set_int("diff", 2);
    s.set_int("ingame", 1);
    s.set_int("napoveda", 3);
    // Opening the scene again creates a second menu over the same store, which is what a later
    // visit to the menu amounts to.
    g.open("mainMenu");
    EXPECT_EQ(s.get_int("gold"), 730);
    EXPECT_EQ(s.get_int("ingame"), 0);
    EXPECT_EQ(s.get_int("napoveda"), 0);
    EXPECT_EQ(g.component<nt::Label>("goldLabel")->text, "Gold: 730");
    EXPECT_FLOAT_EQ(slider_value(g, "DifficultySlider"), 2.0f);
    EXPECT_FLOAT_EQ(g.component<nt::AudioSource>("Music")->volume, 0.1f);
    EXPECT_FLOAT_EQ(nt::listener_volume(g.world()), 0.25f);
    // Placing the sliders at creation must not write a default back over the stored volume.
    EXPECT_FLOAT_EQ(s.get_float("Music"), 0.1f);
}

TEST(FrontendMenu, VolumeSlidersApplyAndStore) {
    GameWorld g;
    g.open("mainMenu");
    // Setting a slider's value runs its handler at once; the volume and the store are read below
    // without a frame having passed.
    g.component<nt::Slider>("MusicSlider")->set_value(0.7f);
    g.component<nt::Slider>("SoundSlider")->set_value(0.3f);
    EXPECT_FLOAT_EQ(g.component<nt::AudioSource>("Music")->volume, 0.7f);
    EXPECT_FLOAT_EQ(g.store().get_float("Music"), 0.7f);
    EXPECT_FLOAT_EQ(nt::listener_volume(g.world()), 0.3f);
    EXPECT_FLOAT_EQ(g.store().get_float("Sound"), 0.3f);
}

TEST(FrontendMenu, DifficultyIsStoredOnlyAfterTheFirstHalfSecond) {
    GameWorld g;
    g.open("mainMenu");
    auto* diff = g.component<nt::Slider>("DifficultySlider");
    // This move falls inside the guard after creation, so the store keeps its seeded 1 although
    // the slider now stands at 2.
    diff->set_value(2);
    EXPECT_EQ(g.store().get_int("diff"), 1);
    g.wait(0.5f);
    // The slider already stands at 2 from the ignored move. Going to 0 first makes this and the
    // next call real changes, and each must be stored.
    diff->set_value(0);
    EXPECT_EQ(g.store().get_int("diff"), 0);
    diff->set_value(2);
    EXPECT_EQ(g.store().get_int("diff"), 2);
}

TEST(FrontendMenu, RatingPromptAfterMissionTwoUntilAnswered) {
    // With 999999 in cas2 the prompt stays away. The lower values 140 and 0 bring it up, so 0
    // counts as a time like any other, and showToast at 1 silences it even then.
    const struct { int cas2; int showToast; bool shown; } cases[] = {
        {999999, 0, false}, {140, 0, true}, {140, 1, false}, {0, 0, true},
    };
    for (const auto& c : cases) {
        GameWorld g;
        // The first opening seeds the store. The case's values go in after it, so that seeding
        // can't overwrite them, and the second opening is the one that reads them.
        g.open("mainMenu");
        g.store().set_int("cas2", c.cas2);
        g.store().set_int("showToast", c.showToast);
        g.open("mainMenu");
        EXPECT_EQ(g.active("RatePrompt"), c.shown) << c.cas2 << " " << c.showToast;
    }
}

TEST(FrontendMenu, BloomSwitchStoresTheChoiceButEachCreationStartsWithBloomOff) {
    GameWorld g;
    g.open("mainMenu");
    // This pointer belongs to the scene just opened. After the menu is opened again the effect is
    // fetched anew, because the old camera went with the old scene.
    auto* bloom = g.component<nt::BloomEffect>("Main Camera");
    EXPECT_FALSE(bloom->enabled());
    g.click("EnableOptions");
    g.click("CheckboxBloom");
    EXPECT_TRUE(bloom->enabled());
    EXPECT_EQ(g.store().get_int("Bloom"), 1);
    // A new menu leaves the stored 1 alone but starts with the effect off, so the store and the
    // camera disagree until the box is clicked.
    g.open("mainMenu");
    EXPECT_FALSE(g.component<nt::BloomEffect>("Main Camera")->enabled());
    EXPECT_EQ(g.store().get_int("Bloom"), 1);
    g.click("EnableOptions");
    // Two clicks are needed to store 0: the effect is off after creation, so the first click turns
    // it on and the second turns it off.
    g.click("CheckboxBloom");
    g.click("CheckboxBloom");
    EXPECT_EQ(g.store().get_int("Bloom"), 0);
    EXPECT_FALSE(g.component<nt::BloomEffect>("Main Camera")->enabled());
}

TEST(FrontendMenu, OptionsWindowOpensWithItsSettingsAndBackClosesIt) {
    GameWorld g;
    g.open("mainMenu");
    EXPECT_FALSE(g.active("OptionsWindow"));
    g.click("EnableOptions");
    EXPECT_TRUE(g.active("OptionsWindow"));
    EXPECT_TRUE(g.active("Settings"));
    g.click("Back");
    EXPECT_FALSE(g.active("OptionsWindow"));
    // Another name does nothing.
    menu(g).Options(nt::ObjRef(g.find("play")));
    EXPECT_FALSE(g.active("OptionsWindow"));
}

TEST(FrontendMenu, HeroChoiceStoresTheSwappedIndex) {
    // The buttons are numbered the other way round from the stored index: postava0 stores 1 and
    // postava1 stores 0. Renumbering one side alone would hand the player the other hero.
    const struct { const char* button; int stored; } cases[] = {{"postava0", 1}, {"postava1", 0}};
    for (const auto& c : cases) {
        GameWorld g;
        g.open("mainMenu");
        // 7 is a value neither button stores, so the result below can only come from the click.
        g.store().set_int("postava", 7);
        g.click("vyberPostavu");
        EXPECT_TRUE(g.active("HeroChoice"));
        EXPECT_TRUE(g.active("Elder"));
        EXPECT_TRUE(g.active("Ninja"));
        EXPECT_FALSE(g.active("MainPanel"));
        g.click(c.button);
        EXPECT_EQ(g.store().get_int("postava"), c.stored) << c.button;
        EXPECT_TRUE(g.active("MainPanel"));
        EXPECT_FALSE(g.active("HeroChoice"));
        EXPECT_FALSE(g.active("Elder"));
        EXPECT_FALSE(g.active("Ninja"));
    }
}


// The chooser marks the hero in force and the main panel stands him, through every change.
TEST(FrontendMenu, HeroChoiceMarksAndShowsTheChosenHero) {
    // Index 0 is the ninja and 1 the elder. A fresh install has the ninja in force before anything
    // is chosen.
    GameWorld g;
    g.open("mainMenu");
    EXPECT_TRUE(g.active("MenuNinja"));
    EXPECT_FALSE(g.active("MenuElder"));
    g.click("vyberPostavu");
    EXPECT_TRUE(g.active("NinjaChosen"));
    EXPECT_FALSE(g.active("ElderChosen"));

    g.click("postava0"); // the elder
    EXPECT_TRUE(g.active("MenuElder"));
    EXPECT_FALSE(g.active("MenuNinja"));
    g.click("vyberPostavu");
    EXPECT_TRUE(g.active("ElderChosen"));
    EXPECT_FALSE(g.active("NinjaChosen"));

    g.click("postava1"); // the ninja again
    EXPECT_TRUE(g.active("MenuNinja"));
    EXPECT_FALSE(g.active("MenuElder"));

    // A stored index that names no hero shows the first, as the mission scenes place him.
    g.store().set_int("postava", 5);
    // The index was written straight to the store with no button pressed, so the menu needs a
    // frame to notice it. The panel therefore follows the store and not just the clicks.
    g.step();
    EXPECT_TRUE(g.active("MenuNinja"));
    EXPECT_FALSE(g.active("MenuElder"));
}
// Escape ends the application only from the bare main panel.
TEST(FrontendMenu, EscapeQuitsOnlyFromTheMainPanel) {
    // A null name means no button is pressed, which leaves the bare main panel. The other rows
    // each open something that has to keep Escape from quitting.
    const struct { const char* open; bool quits; } cases[] = {
        {nullptr, true},
        {"reset", false},               // the confirmation
        {"EnableOptions", false},       // the options window
        {"vyberPostavu", false},        // the hero choice
        {"tutorialTlacitko", false},    // the tutorial prompt
        {"play", false},                // the mission select hides the main panel
    };
    for (const auto& c : cases) {
        GameWorld g;
        g.open("mainMenu");
        g.click("X"); // the cross-promotion panel, which holds Escape back while it shows
        if (c.open) g.click(c.open);
        g.press_key(nt::Key::Escape);
        EXPECT_EQ(g.world().quit_requested(), c.quits) << (c.open ? c.open : "main panel");
    }
}

TEST(FrontendMenu, EscapeIsHeldBackByTheCrossPromotionPanel) {
    GameWorld g;
    g.open("mainMenu");
    // The first entry appears 0.2 s after creation, so by 0.3 s samurairidge is up and Escape has
    // an entry to move on from. Lanternrun is the next one.
    g.wait(0.3f);
    ASSERT_TRUE(g.active("CrossPromo"));
    g.press_key(nt::Key::Escape);
    EXPECT_FALSE(g.world().quit_requested()) << "the panel moved on instead";
    EXPECT_TRUE(g.active("lanternrun"));
    g.click("X");
    // The closed panel is gone a frame later. The check asks for the object itself, since an
    // inactive panel would still be found.
    g.step();
    EXPECT_EQ(g.find("CrossPromo"), nullptr) << "closed and destroyed";
    g.press_key(nt::Key::Escape);
    EXPECT_TRUE(g.world().quit_requested());
}

TEST(FrontendMenu, ResetAsksFirstThenWipesAndSeedsAgain) {
    GameWorld g;
    g.open("mainMenu");
    auto& s = g.store();
    // The values are chosen away from the defaults, so each one that returns to its default below
    // proves the wipe. TutorialNoob has no default and must be absent afterwards.
    s.set_int("gold", 900);
    s.set_int("cas1", 61);
    s.set_int("maxlevel", 2);
    s.set_float("Music", 0.05f);
    s.set_float("HorizontalFreeLook", 3.0f);
    s.set_int("diff", 2);
    s.set_int("TutorialNoob", 1);

    // One button does both jobs: the first press only opens the confirmation, and a press while
    // that is open carries out the reset.
    g.click("reset");
    EXPECT_TRUE(g.active("ResetConfirm"));
    EXPECT_EQ(s.get_int("gold"), 900);
    g.click("cancel");
    EXPECT_FALSE(g.active("ResetConfirm"));
    // Cancelling has to forget the first press. If it did not, this click would count as the
    // confirmation and wipe the store.
    g.click("reset"); // asks again
    EXPECT_EQ(s.get_int("gold"), 900);
    EXPECT_FALSE(logged_line(g, "reset"));

    g.click("reset"); // confirmed
    EXPECT_TRUE(logged_line(g, "reset"));
    // The confirmed reset loads the menu again, and the frames let the new menu come up before its
    // label and the seeded values are read.
    g.step(2);
    EXPECT_EQ(g.world().scene_name(), "mainMenu");
    EXPECT_EQ(s.get_int("gold"), 20);
    EXPECT_EQ(s.get_int("cas1"), 999999);
    EXPECT_EQ(s.get_int("maxlevel"), 1);
    EXPECT_FLOAT_EQ(s.get_float("Music"), 0.4f);
    EXPECT_FLOAT_EQ(s.get_float("HorizontalFreeLook"), 1.3f);
    EXPECT_EQ(s.get_int("diff"), 1);
    EXPECT_FALSE(s.has("TutorialNoob"));
    EXPECT_EQ(g.component<nt::Label>("goldLabel")->text, "Gold: 20");
    EXPECT_FALSE(g.active("ResetConfirm"));
}

// Counts the frames after which the current scene differs from the one before. Going from the menu
// to a mission gives 1, and a second load into another scene would give 2. Loading the same scene
// again is not counted.
int scene_changes(GameWorld& g, int frames) {
    int changes = 0, scene = g.world().current_scene();
    for (int i = 0; i < frames; ++i) {
        g.step();
        if (g.world().current_scene() != scene) ++changes, scene = g.world().current_scene();
    }
    return changes;
}

TEST(FrontendMenu, TwoMissionButtonsWithinHalfASecondLoadTheLastChoiceOnce) {
    GameWorld g;
    g.open("mainMenu");
    // Presses the mission 3 button through its handler, which is a template on the mission number.
    // The call for mission 5 comes before the half second is over and must replace both the scene
    // choice and the level.
    menu(g).a<3>();
    g.wait(0.3f);
    menu(g).a<5>();
    EXPECT_EQ(menu(g).nazev, "1_les");
    // 0.7 s have passed since the first press but only 0.4 s since the second. Had the first timer
    // kept running, the scene would have changed by now.
    g.wait(0.4f);
    EXPECT_EQ(g.world().scene_name(), "mainMenu"); // the second press started the half second again
    EXPECT_EQ(scene_changes(g, 30), 1);
    EXPECT_EQ(g.world().scene_name(), "1_les");
    EXPECT_EQ(g.store().get_int("level"), 5);
    // Mission 5 switches on task root 4, as roots count from 0 within the scene.
    EXPECT_EQ(g.world().find_component<ukoly>()->switched_on, 4);
}

TEST(FrontendMenu, OpenBoardEntryStartsItsMissionBehindTheBar) {
    GameWorld g;
    g.open("mainMenu");
    g.click("play");
    g.click("1");
    EXPECT_EQ(g.store().get_int("level"), 1);
    // Stops just short of the half second, so the menu must still be there; the following ten
    // frames carry it over the limit.
    g.wait(0.45f);
    EXPECT_EQ(g.world().scene_name(), "mainMenu");
    EXPECT_EQ(scene_changes(g, 10), 1);
    EXPECT_EQ(g.world().scene_name(), "1_les");
    EXPECT_EQ(g.world().find_component<ukoly>()->switched_on, 0);
}

TEST(FrontendMenu, MissionButtonLoadsItsWorldAfterHalfASecond) {
    // Roots start again at 0 in each world, so the mission number alone doesn't give the root:
    // mission 7 uses root 6 of the first world, while mission 8 uses root 0 of the second.
    const struct { int mission; const char* scene; int root; } cases[] = {
        {7, "1_les", 6}, {8, "2_stroghold", 0}, {20, "3_farma", 5}, {30, "5_zimni hrad", 4}};
    for (const auto& c : cases) {
        GameWorld g;
        g.open("mainMenu");
        // The handler is called by its hashed name because a template argument can't come from a
        // loop variable. The assertion stops the test if no handler has that name.
        ASSERT_TRUE(menu(g).call(nt::hash_name("a" + std::to_string(c.mission))));
        // The two waits bracket the delay: at 0.4 s the menu is still up, and at 0.6 s the mission
        // scene has replaced it.
        g.wait(0.4f);
        EXPECT_EQ(g.world().scene_name(), "mainMenu");
        g.wait(0.2f);
        EXPECT_EQ(g.world().scene_name(), c.scene);
        EXPECT_EQ(g.store().get_int("level"), c.mission);
        EXPECT_EQ(g.world().find_component<ukoly>()->switched_on, c.root);
    }
}

TEST(FrontendMenu, TutorialLoadsTheTrainingSceneAndKeepsTheLevel) {
    GameWorld g;
    g.open("mainMenu");
    // A level already in the store shows that the tutorial leaves it alone, unlike the mission
    // buttons, which write their own number there.
    g.store().set_int("level", 4);
    g.click("tutorialTlacitko");
    EXPECT_TRUE(g.active("TutorialPrompt"));
    g.click("tutorial");
    // Two frames are enough here; the training scene doesn't wait the half second that a mission
    // does.
    g.step(2);
    EXPECT_EQ(g.world().scene_name(), "0_Combat tutorial");
    EXPECT_EQ(g.store().get_int("level"), 4);
    EXPECT_EQ(g.store().get_int("tutorialOkno"), 1);
    EXPECT_EQ(g.store().get_int("tutorialDone"), 1);
}

TEST(FrontendMenu, DecliningTheTutorialGoesToTheMissions) {
    GameWorld g;
    g.open("mainMenu");
    g.click("tutorialTlacitko");
    g.click("tutorialOknoVypnout");
    EXPECT_EQ(g.store().get_int("tutorialOkno"), 1);
    // Both answers set tutorialOkno, which records that the prompt was answered, but only
    // accepting writes tutorialDone. Declining must leave that key absent and not merely zero.
    EXPECT_FALSE(g.store().has("tutorialDone"));
    EXPECT_FALSE(g.active("TutorialPrompt"));
    EXPECT_TRUE(g.active("MissionSelect"));
    EXPECT_FALSE(g.active("MainPanel"));
    g.click("back");
    EXPECT_TRUE(g.active("MainPanel"));
    EXPECT_FALSE(g.active("MissionSelect"));
}

TEST(FrontendMenu, QuitButtonEndsTheApplication) {
    GameWorld g;
    g.open("mainMenu");
    g.click("exitgame");
    EXPECT_TRUE(g.world().quit_requested());
}

TEST(FrontendMenu, ArmouryButtonLoadsTheCategoryChooser) {
    GameWorld g;
    g.open("mainMenu");
    g.click("shop");
    // One frame is enough, since the armoury button loads without the delay of the mission
    // buttons.
    g.step();
    if (g.world().scene_name() == "mainMenu") {
        // The chooser scene comes with the armoury; until then the load is refused and logged.
        EXPECT_TRUE(g.log().contains("Unknown scene 'predvyber'"));
    } else {
        EXPECT_EQ(g.world().scene_name(), "predvyber");
    }
}

TEST(FrontendMenu, ShortPanelListsAreLoggedNotRead) {
    GameWorld g;
    g.open("mainMenu");
    auto& m = menu(g);
    // Two entries leave indices 0 and 1, so 2 and 3 are out of range, and the emptied postavy
    // lacks even entry 0. The handlers must report each gap and carry on.
    m.obj.resize(2);
    m.postavy.clear();
    m.vyberPostavu();
    m.reset();
    EXPECT_TRUE(g.log().contains("mainMenu.postavy has no entry 0"));
    EXPECT_TRUE(g.log().contains("mainMenu.obj has no entry 3"));
    EXPECT_TRUE(g.log().contains("mainMenu.obj has no entry 2"));
    EXPECT_EQ(g.store().get_int("gold"), 20); // nothing was wiped
}

} // namespace
} // namespace game
