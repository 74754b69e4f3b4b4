// The real executable, headless on the gym scene, driven by a replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;
using testkit::TempDir;

// Gives the exit code, or -1 when the process did not exit normally, for instance when a signal
// ended it. A crash can thus not be mistaken for status 0.
int run_game(const std::string& args, const TempDir& dir) {
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail " + args + " 2>" + dir.file("stderr.txt") +
                            " >/dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The result points into `dump`, so the dump must outlive it; null means that no object has this
// path.
const json* find_object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

const json* find_component(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Plain copies of the hero's values, free of the dump they came from. The defaults are what
// remains when the hero or one of his components is absent, and the empty state names then fail
// the comparisons in the tests.
struct HeroState {
    double x = 0, y = 0, z = 0;
    std::string base_state;
    bool grounded = false;
    std::string anim_state;
};

// Calls with the same `dir` overwrite each other's replay and dump and share one prefs directory.
// The state is copied out before the local dump goes away.
HeroState hero_after(const std::string& replay, int frames, const TempDir& dir) {
    testkit::write_file(dir.file("run.replay"), replay);
    const int status = run_game("--headless --scene gym --frames " + std::to_string(frames) + " --replay " +
                                    dir.file("run.replay") + " --prefs " + dir.path() + " --dump-state " +
                                    dir.file("dump.json"),
                                dir);
    EXPECT_EQ(status, 0) << testkit::read_file(dir.file("stderr.txt"));
    const json dump = json::parse(testkit::read_file(dir.file("dump.json")));
    HeroState s;
    const json* hero = find_object(dump, "_Ninja");
    if (!hero) {
        // The function returns a value, so gtest's ASSERT macros, which return nothing, cannot be
        // used; the failure is recorded by hand and the defaults are returned.
        ADD_FAILURE() << "no _Ninja in the dump";
        return s;
    }
    EXPECT_EQ((*hero)["tag"], "Player");
    s.x = (*hero)["position"][0].get<double>();
    s.y = (*hero)["position"][1].get<double>();
    s.z = (*hero)["position"][2].get<double>();
    if (const json* ctrl = find_component(*hero, "HeroCtrl")) {
        s.base_state = ctrl->value("baseState", "");
        s.grounded = ctrl->value("grounded", false);
    }
    if (const json* anim = find_component(*hero, "Animator")) s.anim_state = anim->value("state", "");
    return s;
}

TEST(HeroScenario, StickForwardForTwoSecondsWalksTheHeroForwardInBase) {
    TempDir dir("hero-gym-walk");
    const HeroState idle = hero_after("# nothing pressed\n", 150, dir);
    // Both runs last 150 frames, so the idle one is a fair baseline; the last 30 let the hero come
    // to rest after the stick is released.
    const HeroState walked = hero_after("# stick forward for two seconds\n0 axis Vertical 1\n120 axis Vertical 0\n", 150, dir);
    EXPECT_NEAR(idle.z, -20.0, 0.05) << "the hero starts at the spawn point and stands still";
    EXPECT_GT(walked.z - idle.z, 5.0);
    EXPECT_NEAR(walked.x, idle.x, 0.2);
    EXPECT_NEAR(walked.y, 0.0, 0.1);
    EXPECT_EQ(walked.base_state, "Base");
    EXPECT_TRUE(walked.grounded);
    EXPECT_EQ(walked.anim_state, "Locomotion");
    // The log of the run has no complaints about the hero or the scene.
    const std::string log = testkit::read_file(dir.file("ninja-trail.log"));
    EXPECT_EQ(log.find("HeroCtrl"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
}

TEST(HeroScenario, TheOnScreenRingAndTheKeyboardWalkToo) {
    TempDir dir("hero-gym-keys");
    // Adding 20 to z gives the distance from the spawn point at z -20. The key and the ring button
    // are held for the same 90 frames and must pass the same 4 metres.
    const HeroState keys = hero_after("0 key W down\n90 key W up\n", 120, dir);
    EXPECT_GT(keys.z + 20.0, 4.0);
    EXPECT_EQ(keys.base_state, "Base");
    // The ring's edge button "Up" moves full forward without a weapon drawn.
    const HeroState ring = hero_after("0 down Up\n90 up Up\n", 120, dir);
    EXPECT_GT(ring.z + 20.0, 4.0);
    EXPECT_EQ(ring.base_state, "Base");
}

} // namespace
} // namespace nt
