// The enemy arena of the gym's east extension, headless, driven by a replay: the hero runs in
// with the sword drawn; the enemies wake, close in and strike him (his health falls), and his
// slashes bite into the one in front of him.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;

json run_gym(const std::string& name, const std::string& replay, int frames) {
    testkit::TempDir dir("enemy-arena-" + name);
    testkit::write_file(dir.file("prefs.json"),
                        R"({"format": 1, "int": {"dmg": 200, "diff": 1}, "float": {"HorizontalFreeLook": 1.0, "VerticalFreeLook": 1.0}, "text": {"zbran": "mec"}})");
    testkit::write_file(dir.file("run.replay"), replay);
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene gym --frames " +
                            std::to_string(frames) + " --replay " + dir.file("run.replay") + " --prefs " + dir.path() +
                            " --dump-state " + dir.file("dump.json") + " 2>/dev/null >/dev/null";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    return json::parse(testkit::read_file(dir.file("dump.json")));
}

const json& component(const json& dump, const std::string& path, const std::string& type) {
    static const json none = json::object();
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path)
            for (const json& c : o["components"])
                if (c.value("type", "") == type) return c;
    return none;
}

// Turn 70 degrees right, run east into the arena, draw the sword and slash.
const std::string kIntoTheArena = "5 axis HorizontalFreeLook 0.5\n"
                                  "40 axis HorizontalFreeLook 0\n"
                                  "60 axis Vertical 1\n"
                                  "760 axis Vertical 0\n"
                                  "765 press Weapon\n"
                                  "800 down Attack\n"
                                  "1160 up Attack\n";

TEST(ScenarioEnemies, TheArenaFightsBackAndTakesTheSword) {
    const json calm = run_gym("calm", "", 600);
    const json fight = run_gym("fight", kIntoTheArena, 1180);
    const std::string king = "EnemyArena/Enemies/King/KingBody";
    // Far from the hero they sleep at full health.
    EXPECT_EQ(component(calm, "_Ninja", "HeroCtrl").value("zivoty", -1), 100);
    EXPECT_FALSE(component(calm, king, "OptimalizationScriptEnemy").value("EnableBool", true));
    EXPECT_FLOAT_EQ(component(calm, king, "CharacterStateMachine").value("health", -1.0f), 300);
    // In the arena they strike him and his blade bites.
    EXPECT_LT(component(fight, "_Ninja", "HeroCtrl").value("zivoty", 100), 100);
    EXPECT_TRUE(component(fight, king, "OptimalizationScriptEnemy").value("EnableBool", false));
    EXPECT_LT(component(fight, king, "CharacterStateMachine").value("health", 300.0f), 300);
}

} // namespace
} // namespace nt
