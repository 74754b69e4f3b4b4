// Leaving a mission for another: the mission controller's guards, the next mission, the
// loading routine behind its bar, the loading screen, the developer keys and quitting.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/ui/slider.h"
#include "game/progress/guiskript.h"
#include "game/progress/quit_game.h"
#include "game/progress/ukoly.h"
#include "tests/game/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

// The lookup runs in the world as it is at the time of the call, so call this after open(), once
// the scene with the "gui" object is in place.
guiskript& controller(GameWorld& g) {
    nt::Object* gui = g.world().find_with_tag("gui");
    EXPECT_NE(gui, nullptr);
    return *gui->get<guiskript>();
}

// Calls the action by its hashed name, with no pointer involved. A failed ASSERT returns only from
// this helper, so the test that called it runs on to its own checks.
void press(guiskript& c, const char* action) { ASSERT_TRUE(c.call(nt::hash_name(action))) << action; }

// Counts scene replacements while running frames.
int scene_changes(GameWorld& g, int frames) {
    // The scene is compared once after each step, so two replacements within a single step would
    // count as one.
    int changes = 0;
    int scene = g.world().current_scene();
    for (int i = 0; i < frames; ++i) {
        g.step();
        if (g.world().current_scene() != scene) {
            ++changes;
            scene = g.world().current_scene();
        }
    }
    return changes;
}

TEST(ProgressCatalogue, FirstMissionChoiceInsideAMissionWins) {
    GameWorld g;
    g.store().set_int("level", 2);
    g.open("1_les");
    g.world().clock().time_scale = 0; // paused on the map
    auto& c = controller(g);
    press(c, "a9");
    EXPECT_FLOAT_EQ(g.world().clock().time_scale, 1.0f);
    // The second choice arrives while the first is still waiting out its delay and the old scene
    // is still up.
    g.step(5);
    press(c, "a20");
    // The level comes from the first press, "a9". If the second one counted, it would be 20, or
    // the scene would change twice.
    EXPECT_EQ(g.store().get_int("level"), 9);
    EXPECT_EQ(scene_changes(g, 60), 1);
    EXPECT_EQ(g.world().scene_name(), "2_stroghold");
    // switched_on counts from zero within a world: mission 8 is entry 0 of this scene and mission
    // 9 is entry 1.
    EXPECT_EQ(g.world().find_component<ukoly>()->switched_on, 1);
}

TEST(ProgressCatalogue, MissionChoiceWaitsHalfASecond) {
    GameWorld g;
    g.store().set_int("level", 2);
    g.open("1_les");
    press(controller(g), "a8");
    // The two waits bracket the half second: at 0.4 s the old scene must still be there, at 0.6 s
    // the new one.
    g.wait(0.4f);
    EXPECT_EQ(g.world().scene_name(), "1_les");
    g.wait(0.2f);
    EXPECT_EQ(g.world().scene_name(), "2_stroghold");
}

TEST(ProgressCatalogue, NextMissionTwiceAdvancesOnce) {
    GameWorld g;
    g.store().set_int("level", 7);
    g.open("1_les");
    auto& c = controller(g);
    g.world().clock().time_scale = 0.001f; // the result panel freezes time
    press(c, "NextLevel");
    press(c, "NextLevel");
    EXPECT_EQ(g.store().get_int("level"), 8);
    // Ten frames at a thousandth of normal speed add up to almost no game time, so this advance
    // can't hang on a delay in scaled time.
    EXPECT_EQ(scene_changes(g, 10), 1);
    EXPECT_EQ(g.world().scene_name(), "2_stroghold");
    EXPECT_EQ(g.world().find_component<ukoly>()->switched_on, 0);
}

TEST(ProgressCatalogue, GoingOnFromTheLastMissionReturnsToTheMenu) {
    GameWorld g;
    g.store().set_int("ad", 0); // not a first run: the menu keeps the store as it is
    g.store().set_int("level", 30);
    g.open("5_zimni hrad");
    EXPECT_EQ(g.world().find_component<ukoly>()->switched_on, 4);
    press(controller(g), "NextLevel");
    g.step(3);
    // The number is stored even though it lies past the last mission; it is the scene choice that
    // falls back to the menu.
    EXPECT_EQ(g.store().get_int("level"), 31);
    EXPECT_EQ(g.world().scene_name(), "mainMenu");
}

TEST(ProgressCatalogue, LevelWithoutCatalogueEntryFallsBackToTheMenu) {
    GameWorld g;
    g.store().set_int("level", 3);
    g.open("1_les");
    // Changed only after the scene is open, so the world starts with a valid mission and "hra"
    // meets the bad number when it reads the store.
    g.store().set_int("level", 44);
    press(controller(g), "hra");
    g.step(3);
    EXPECT_TRUE(g.log().contains("No scene for mission 44; loading 'mainMenu'"));
    EXPECT_EQ(g.world().scene_name(), "mainMenu");
}

// A content folder whose first world is big enough to load over several frames.
class SlowContent {
public:
    // Declare this before the GameWorld that reads the folder: locals are destroyed in reverse
    // order, so the folder then outlives the world.
    SlowContent() : dir_("slow-content") {
        std::filesystem::create_directories(dir_.path() + "/scenes");
        nlohmann::json big = {{"objects", nlohmann::json::array()}};
        for (int i = 0; i < 300; ++i) big["objects"].push_back({{"name", "Rock" + std::to_string(i)}});
        nt::testkit::write_file(dir_.path() + "/scenes/1_les.json", big.dump());
        // The numbers link the parts: the controller's loadingBar 2 is the inactive slider under
        // "gui", and the loader's 4 is the slider under "Screen". The loader starts inactive, so
        // it loads nothing until a test activates it.
        nt::testkit::write_file(dir_.path() + "/scenes/here.json", R"({"objects": [
            {"id": 1, "name": "gui", "tag": "gui", "components": [
                {"type": "Canvas"}, {"type": "guiskript", "loadingBar": 2}], "children": [
                {"id": 2, "name": "LoadingBar", "active": false, "components": [{"type": "Slider"}]}]},
            {"id": 3, "name": "Screen", "components": [{"type": "Canvas"}], "children": [
                {"id": 4, "name": "Bar", "components": [{"type": "Slider"}]}]},
            {"id": 5, "name": "Loader", "active": false, "components": [
                {"type": "Loading", "loadingBar": 4, "scena": "1_les"}]}]})");
        nt::testkit::write_file(dir_.path() + "/scenes/build.json", R"({"scenes": ["here", "1_les"]})");
    }
    const std::string& path() const { return dir_.path(); }

private:
    nt::testkit::TempDir dir_;
};

TEST(ProgressCatalogue, LoadingRoutineShowsTheBarAndFollowsTheLoad) {
    SlowContent content;
    GameWorld g(content.path());
    // NextLevel adds one before it picks the scene, so 0 leads to mission 1 and the big "1_les".
    g.store().set_int("level", 0);
    g.open("here");
    nt::Object* bar = g.find("LoadingBar");
    ASSERT_FALSE(bar->active_self());
    press(controller(g), "NextLevel");
    EXPECT_TRUE(bar->active_self());
    std::vector<float> seen;
    for (int i = 0; i < 20 && g.world().scene_name() == "here"; ++i) {
        g.step();
        // The bar belongs to "here", so it is read only while that scene is still up; the step
        // just taken may have replaced it.
        if (g.world().scene_name() == "here") seen.push_back(bar->get<nt::Slider>()->value);
    }
    EXPECT_EQ(g.world().scene_name(), "1_les");
    // With fewer than three samples the check for a rising bar would prove little. The last sample
    // stays below 1 because the scene is replaced before a full bar is seen.
    ASSERT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_GT(seen.back(), 0.5f);
    EXPECT_LT(seen.back(), 1.0f);
}

TEST(ProgressCatalogue, LoadingScreenLoadsItsSceneBehindItsBar) {
    SlowContent content;
    GameWorld g(content.path());
    g.open("here");
    g.find("Loader")->set_active(true);
    nt::Slider* bar = g.component<nt::Slider>("Bar");
    g.step(2);
    // Two frames are enough to move the bar but not to finish the load, so the slider can still be
    // read here.
    EXPECT_EQ(g.world().scene_name(), "here");
    EXPECT_GT(bar->value, 0.0f);
    g.step(10);
    EXPECT_EQ(g.world().scene_name(), "1_les");
}

TEST(ProgressCatalogue, LoadOfAMissingSceneEndsTheRoutine) {
    SlowContent content;
    GameWorld g(content.path());
    g.store().set_int("level", 8); // "2_stroghold" is not in this content folder
    g.open("here");
    press(controller(g), "hra");
    // Both lines are expected before any frame is stepped: with an unknown scene the routine runs
    // to its end within the press itself.
    EXPECT_TRUE(g.log().contains("Unknown scene '2_stroghold'"));
    EXPECT_TRUE(g.log().contains("load done"));
    g.step(3);
    EXPECT_EQ(g.world().scene_name(), "here");
}

TEST(ProgressCatalogue, GameStartsThroughLoadingAndStartAtTheMenu) {
    GameWorld g;
    ASSERT_TRUE(g.scenes().load_now("Loading"));
    std::vector<std::string> order{g.world().scene_name()};
    for (int i = 0; i < 20; ++i) {
        g.step();
        // Only changes are recorded, so a scene that lasts several frames appears once and the
        // list shows the pure order.
        if (order.back() != g.world().scene_name()) order.push_back(g.world().scene_name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Loading", "Start", "mainMenu"}));
}

TEST(ProgressCatalogue, DeveloperKeysLoadTheFirstTwoScenesOfTheBuildList) {
    GameWorld g;
    g.open("2_stroghold");
    g.press_key(nt::Key::Num9);
    // Key 9 goes to the second entry of the build list and key 0 to the first. The expected names
    // are read from the list, so reordering it doesn't break the test.
    EXPECT_EQ(g.world().scene_name(), g.scenes().build_list().at(1));
    g.press_key(nt::Key::Num0);
    EXPECT_EQ(g.world().scene_name(), g.scenes().build_list().at(0));
}

TEST(ProgressCatalogue, QuitGameEndsTheApplicationOnAPress) {
    GameWorld g;
    auto& quit = g.world().create_object("Exit").add<QuitGame>();
    // A frame without a press comes first, to show that the component doesn't quit merely by being
    // in the world.
    g.step();
    EXPECT_FALSE(g.world().quit_requested());
    quit.on_pointer_press();
    EXPECT_TRUE(g.world().quit_requested());
}

} // namespace
} // namespace game
