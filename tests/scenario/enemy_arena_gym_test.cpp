// The enemy arena of the gym's east extension, headless, driven by a replay: the hero runs in
// with the sword drawn; the enemies wake, close in and strike him (his health falls), and his
// slashes bite into the one in front of him.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <glm/glm.hpp>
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

// North round the arena's wall, then east along its north edge: he stops ten units north of
// the archer, out of the other enemies' sight.
const std::string kUnderTheArcher = "5 axis HorizontalFreeLook 0.5\n"
                                    "28 axis HorizontalFreeLook 0\n"
                                    "30 axis Vertical 1\n"
                                    "609 axis Vertical 0\n"
                                    "612 axis HorizontalFreeLook 0.5\n"
                                    "636 axis HorizontalFreeLook 0\n"
                                    "640 axis Vertical 1\n"
                                    "840 axis Vertical 0\n";

TEST(ScenarioEnemies, TheArcherShootsTheHeroAndHisHealthFallsByTheArrows) {
    const json dump = run_gym("archer", kUnderTheArcher, 1300);
    const json& hero = component(dump, "_Ninja", "HeroCtrl");
    const int health = hero.value("zivoty", 100);
    ASSERT_LT(health, 100);
    const json& bow = component(dump, "EnemyArena/Enemies/Archer/ArcherBody", "ExampleAttackComponent");
    const int loosed = bow.value("arrows_loosed", 0);
    EXPECT_GE(loosed, 1);
    // Every point lost is an arrow's: 10 each, none by a blow.
    EXPECT_EQ((100 - health) % 10, 0);
    EXPECT_LE((100 - health) / 10, loosed);
    for (const char* kind : {"Barbarian", "Archer", "Elf", "King"}) {
        const std::string body = std::string("EnemyArena/Enemies/") + kind + "/" + kind + "Body";
        EXPECT_EQ(component(dump, body, "ExampleAttackComponent").value("blows_dealt", -1), 0) << kind;
    }
    // The last one that struck him is stuck in him.
    glm::vec3 at(0.0f);
    for (const json& o : dump["objects"])
        if (o.value("path", "") == "_Ninja") at = {o["position"][0], o["position"][1], o["position"][2]};
    bool stuck = false;
    for (const json& o : dump["objects"])
        if (o.value("name", "") == "ArrowBody" && o.value("layer", 0) == 8) {
            const glm::vec3 p(o["position"][0], o["position"][1], o["position"][2]);
            stuck = stuck || glm::length(glm::vec2(p.x - at.x, p.z - at.z)) < 1.5f;
        }
    EXPECT_TRUE(stuck);
}

// East into the arena; the barbarian comes at him; he turns to face him, draws the sword and
// keeps slashing.
const std::string kAtTheBarbarian = "5 axis HorizontalFreeLook 0.5\n"
                                    "40 axis HorizontalFreeLook 0\n"
                                    "60 axis Vertical 1\n"
                                    "590 axis Vertical 0\n"
                                    "592 axis HorizontalFreeLook 0.5\n"
                                    "612 axis HorizontalFreeLook 0\n"
                                    "615 press Weapon\n"
                                    "650 down Attack\n";

TEST(ScenarioEnemies, TheHeroCutsDownTheBarbarianAndIsPaidItsHealthInExperience) {
    const json dump = run_gym("barbarian", kAtTheBarbarian, 800);
    const std::string body = "EnemyArena/Enemies/Barbarian/BarbarianBody";
    const json& fsm = component(dump, body, "CharacterStateMachine");
    EXPECT_EQ(fsm.value("current_state", ""), "Dead");
    EXPECT_LT(fsm.value("health", 100.0f), 5.0f);
    EXPECT_TRUE(component(dump, body, "ExampleGotHitComponent").value("dead", false));
    // Paid once: the health it started with over 2.6.
    EXPECT_NEAR(dump["store"]["float"].value("xp", 0.0f), 90.0f / 2.6f, 1e-3f);
    // The others did not die.
    for (const char* kind : {"Archer", "Elf", "King"}) {
        const std::string other = std::string("EnemyArena/Enemies/") + kind + "/" + kind + "Body";
        EXPECT_NE(component(dump, other, "CharacterStateMachine").value("current_state", "Dead"), "Dead") << kind;
    }
}

} // namespace
} // namespace nt
