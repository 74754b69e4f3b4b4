// Missions, their world scenes and objective roots; the world scenes as files.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/progress/guiskript.h"
#include "game/shared/mission_catalogue.h"
#include "game/progress/ukoly.h"
#include "tests/game/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

// The cases take the first and last mission of each world, where a wrong boundary would show. The
// index restarts in each world: mission 14 is the seventh of the world that begins at 8, so 14 - 8
// = 6. Numbers outside 1 to 30 give an empty scene name and -1.
TEST(ProgressCatalogue, MissionsMapToTheirWorldAndObjectiveIndex) {
    const struct { int mission; const char* scene; int index; } cases[] = {
        {1, "1_les", 0},        {7, "1_les", 6},        {8, "2_stroghold", 0}, {14, "2_stroghold", 6},
        {15, "3_farma", 0},     {20, "3_farma", 5},     {21, "4_skaly", 0},    {25, "4_skaly", 4},
        {26, "5_zimni hrad", 0}, {30, "5_zimni hrad", 4},
        {0, "", -1},            {31, "", -1},           {-3, "", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(world_scene_of(c.mission), c.scene) << c.mission;
        EXPECT_EQ(objective_index(c.mission), c.index) << c.mission;
    }
}

TEST(ProgressCatalogue, SceneCatalogueHasMenuAtBothEndsAndEveryWorldSceneExists) {
    const auto nazev = scene_catalogue();
    ASSERT_EQ(nazev.size(), 32u);
    EXPECT_EQ(nazev[0], "mainMenu");
    EXPECT_EQ(nazev[31], "mainMenu");
    // The mission number is itself the index into the catalogue, because entry 0 holds the menu
    // and shifts the missions up by one.
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(nazev[static_cast<std::size_t>(n)], world_scene_of(n)) << n;
    const std::string dir = std::string(NT_SOURCE_DIR) + "/content/scenes/";
    for (const char* name : {"mainMenu", "1_les", "2_stroghold", "3_farma", "4_skaly", "5_zimni hrad",
                             "0_Combat tutorial", "Start", "Loading"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir + name + ".json")) << name;
}

// Every world scene is laid out the same way: the hero, the display with its controller, the
// camera and one objective root per mission of the world, in mission order.
TEST(ProgressCatalogue, WorldScenesCarryHeroDisplayCameraAndOneRootPerMission) {
    GameWorld g;
    for (const MissionWorld& w : mission_worlds()) {
        g.store().set_int("level", w.first);
        g.open(std::string(w.scene));
        EXPECT_NE(g.world().find_with_tag("Player"), nullptr) << w.scene;
        nt::Object* gui = g.world().find_with_tag("gui");
        ASSERT_NE(gui, nullptr) << w.scene;
        EXPECT_NE(gui->get<guiskript>(), nullptr) << w.scene;
        EXPECT_NE(g.world().find_with_tag("MainCamera"), nullptr) << w.scene;
        auto* u = g.world().find_component<ukoly>();
        ASSERT_NE(u, nullptr) << w.scene;
        // Both ends count, so a world running from 8 to 14 needs 14 - 8 + 1 = 7 roots. The check
        // is an ASSERT because the loop below indexes the list by n - w.first and must not run
        // past its end.
        ASSERT_EQ(static_cast<int>(u->obj.size()), w.last - w.first + 1) << w.scene;
        for (int n = w.first; n <= w.last; ++n) {
            const nt::ObjRef& root = u->obj[static_cast<std::size_t>(n - w.first)];
            ASSERT_TRUE(root) << w.scene << " " << n;
            EXPECT_EQ(root->name(), "Mission " + std::to_string(n));
            EXPECT_GT(root->transform().child_count(), 0u) << "no marker under " << root->name();
        }
    }
    g.open("0_Combat tutorial");
    EXPECT_NE(g.world().find_with_tag("Player"), nullptr);
    EXPECT_NE(g.world().find_with_tag("gui"), nullptr);
    EXPECT_NE(g.world().find_with_tag("MainCamera"), nullptr);
}

// Collects the names of the roots that are on together with their parents, in list order. Unset
// references are skipped. A scene without the ukoly component also gives an empty list, so an
// empty result alone does not prove that the component was there.
std::vector<std::string> roots_on(GameWorld& g) {
    std::vector<std::string> on;
    if (auto* u = g.world().find_component<ukoly>())
        for (const nt::ObjRef& r : u->obj)
            if (r && r->active_in_hierarchy()) on.push_back(r->name());
    return on;
}

TEST(ProgressCatalogue, WorldSceneSwitchesOnOnlyTheRootOfTheStoredMission) {
    GameWorld g;
    for (int mission : {1, 7, 8, 14, 15, 20, 21, 25, 26, 30}) {
        // The level has to be stored before the scene opens, since the roots are switched while
        // the scene starts up.
        g.store().set_int("level", mission);
        g.open(std::string(world_scene_of(mission)));
        // Comparing the whole list checks both halves at once: the right root is on and no other
        // root is on beside it.
        EXPECT_EQ(roots_on(g), std::vector<std::string>{"Mission " + std::to_string(mission)}) << mission;
        EXPECT_EQ(g.world().find_component<ukoly>()->switched_on, objective_index(mission));
    }
}

TEST(ProgressCatalogue, LevelOutsideTheMissionsSwitchesNothing) {
    GameWorld g;
    // 0 and 31 sit just outside the valid range; -1 and 1000 lie further out. The scene itself is
    // a valid one, so the stored level alone decides the result.
    for (int level : {0, 31, -1, 1000}) {
        g.store().set_int("level", level);
        g.open("1_les");
        EXPECT_TRUE(roots_on(g).empty()) << level;
    }
}

TEST(ProgressCatalogue, RootIndexPastTheSceneListIsLoggedNotRead) {
    // Mission 14 asks for index 6; "3_farma" has six roots (0-5).
    GameWorld g;
    // The index comes from the mission's own world and not from the scene that is open: 14 - 8 =
    // 6, one past the last valid index 5 here.
    g.store().set_int("level", 14);
    g.open("3_farma");
    EXPECT_TRUE(roots_on(g).empty());
    // The message names both the index and the mission, and this text is matched literally, so
    // rewording the log line breaks the test.
    EXPECT_TRUE(g.log().contains("no objective root 6 for mission 14"));
}

} // namespace
} // namespace game
