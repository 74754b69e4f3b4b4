// One completion run of each classic scene: the real executable, headless, the legacy hero
// walks the level to its goal, picks up its three stars and the evaluation stores them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;

// Holds no state; it only ties the test body to the scene names listed at the end.
class ClassicRun : public ::testing::TestWithParam<const char*> {};

TEST_P(ClassicRun, WalkToTheGoalWithThreeStars) {
    const std::string scene = GetParam();
    testkit::TempDir dir("classic-run");
    // The axis is set on frame 0 and never released, so the hero walks for the whole run and must
    // reach the goal within the 1100 frames.
    testkit::write_file(dir.file("run.replay"), "0 axis Vertical 1\n");
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene '" + scene +
                            "' --frames 1100 --replay " + dir.file("run.replay") + " --prefs " + dir.path() +
                            " --dump-state " + dir.file("dump.json") + " >/dev/null 2>" + dir.file("stderr.txt");
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testkit::read_file(dir.file("stderr.txt"));
    const json dump = json::parse(testkit::read_file(dir.file("dump.json")));
    bool found = false;
    for (const json& o : dump["objects"])
        if (o.value("path", "") == "HeroLegacy")
            for (const json& c : o["components"])
                if (c.value("type", "") == "HeroAnim") {
                    // Without this flag a dump lacking the hero would pass, since the checks
                    // inside the loops would not run.
                    found = true;
                    // Each default is the failing value, so a missing field fails as well.
                    EXPECT_EQ(c.value("counter", -1), 3);
                    EXPECT_TRUE(c.value("deady", false)) << "the mission ended";
                    EXPECT_FALSE(c.value("dead", true));
                }
    EXPECT_TRUE(found);
    // The text before the underscore is the store key: "10_Cave" gives "10". Two scenes share "1",
    // but each run has a store directory of its own.
    const auto prefix = scene.substr(0, scene.find('_'));
    EXPECT_EQ(dump["store"]["int"].value(prefix, -1), 3) << "best stars of mission " << prefix;
    const std::string log = testkit::read_file(dir.file("ninja-trail.log"));
    for (const char* problem : {"unknown component", "no such field", "missing template", "wrong type"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(, ClassicRun,
                         ::testing::Values("1_Hradek", "1_Home", "2_Bridge", "3_Village", "4_Basement", "5_Forest",
                                           "6_Cave", "7_Fortress", "8_Walls", "9_Castle", "10_Cave", "11_2Towers",
                                           "12_Escape", "13_Docks"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             // Test names must be unique, which mission numbers are not, so the
                             // index serves: 0 to 13.
                             return std::to_string(i.index + 1 == 1 ? 0 : i.index);
                         });

} // namespace
} // namespace nt
