// The real executable, headless, in each world scene: the hero runs off the spawn across the
// terrain and stays on his feet; the scene loads without a content complaint in the log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;
using testkit::TempDir;

// Null when no object has this path; otherwise a pointer into `dump`, valid as long as the dump
// is.
const json* object_at(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

// Every scene gets a fresh directory, removed at the end of its pass, so no store carries over
// from one world to the next. A failed ASSERT leaves the whole test, and the scenes after it are
// then not run.
TEST(LevelScenario, TheHeroRunsOffTheSpawnAndStaysOnHisFeetInEveryWorld) {
    for (const char* scene : {"1_les", "2_stroghold", "3_farma", "4_skaly", "5_zimni hrad"}) {
        SCOPED_TRACE(scene);
        TempDir dir("worlds-run");
        testkit::write_file(dir.file("run.replay"), "0 axis Vertical 1\n");
        // Single quotes keep a name with a space, such as "5_zimni hrad", one argument.
        const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene '" + scene +
                                "' --frames 240 --replay " + dir.file("run.replay") + " --prefs " + dir.path() +
                                " --dump-state " + dir.file("dump.json") + " >/dev/null 2>" + dir.file("stderr.txt");
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testkit::read_file(dir.file("stderr.txt"));
        // Parsed with exceptions on: a malformed dump throws and fails the test at once.
        const json dump = json::parse(testkit::read_file(dir.file("dump.json")));
        const json* hero = object_at(dump, "_Ninja");
        const json* spawn = object_at(dump, "Spawn");
        ASSERT_TRUE(hero && spawn);
        // Measured from the Spawn object, so the same limits fit every world wherever its spawn
        // lies.
        const double dx = (*hero)["position"][0].get<double>() - (*spawn)["position"][0].get<double>();
        const double dy = (*hero)["position"][1].get<double>() - (*spawn)["position"][1].get<double>();
        const double dz = (*hero)["position"][2].get<double>() - (*spawn)["position"][2].get<double>();
        // Only the horizontal distance counts, so falling can't pass for running. 240 frames at 60
        // per second are 4 s, which asks for an average above 3.75 units per second.
        EXPECT_GT(std::hypot(dx, dz), 15.0) << "four seconds of running";
        // Only a lower bound: he may climb freely or run downhill by less than 4 units.
        EXPECT_GT(dy, -4.0) << "he did not sink through the ground";
        for (const json& c : (*hero)["components"])
            if (c.value("type", "") == "HeroCtrl") {
                // The defaults are values that fail, so a missing field can't pass for a good one.
                EXPECT_TRUE(c.value("grounded", false));
                EXPECT_EQ(c.value("baseState", ""), "Base");
            }
        // A world can load and play with broken content, so the log is searched for these phrases
        // as well.
        const std::string log = testkit::read_file(dir.file("ninja-trail.log"));
        for (const char* problem : {"unknown component", "no such field", "missing template", "wrong type"})
            EXPECT_EQ(log.find(problem), std::string::npos) << problem;
    }
}

} // namespace
} // namespace nt
