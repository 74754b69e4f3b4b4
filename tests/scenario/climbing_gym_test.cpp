// Climbing in the real executable, headless on the gym scene, driven by replays: up a ledge of
// the tower and over its top, and along the corner block's front ledge, round its left corner
// and over. The climbing area (content/templates/GymClimbing.json) stands at (8, 0, 12): its
// block faces are at z = 13, the corner block spans x 8..11 and z 13..15 and is 4 high, the
// tower x 13..19, z 13..15, 6 high. The hero's capsule has a radius of 0.35.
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

constexpr double kRadius = 0.35;

// The hero after `frames` frames of the replay.
struct Hero {
    double x = 0, y = 0, z = 0, yaw = 0;
    json ctrl;
    std::string anim;
};

Hero run(const std::string& name, const std::string& replay, int frames) {
    const TempDir dir("climbing-" + name);
    testkit::write_file(dir.file("prefs.json"),
                        R"({"format": 1, "int": {}, "float": {"HorizontalFreeLook": 1.0, "VerticalFreeLook": 1.0},)"
                        R"( "text": {}})");
    testkit::write_file(dir.file("run.replay"), replay);
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene gym --frames " +
                            std::to_string(frames) + " --replay " + dir.file("run.replay") + " --prefs " + dir.path() +
                            " --dump-state " + dir.file("dump.json") + " 2>" + dir.file("stderr.txt") + " >/dev/null";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testkit::read_file(dir.file("stderr.txt"));
    const json dump = json::parse(testkit::read_file(dir.file("dump.json")));
    Hero h;
    for (const json& o : dump["objects"]) {
        if (o.value("path", "") != "_Ninja") continue;
        h.x = o["position"][0].get<double>();
        h.y = o["position"][1].get<double>();
        h.z = o["position"][2].get<double>();
        h.yaw = o["rotation"][1].get<double>();
        for (const json& c : o["components"]) {
            if (c.value("type", "") == "HeroCtrl") h.ctrl = c;
            if (c.value("type", "") == "Animator") h.anim = c.value("state", "");
        }
    }
    EXPECT_FALSE(h.ctrl.is_null()) << "no hero in the dump";
    return h;
}

// From the spawn point: run to z 1, turn right, run along x, stop, turn back to face the
// climbing area and run up to the block in front.
std::string approach(int stop_along_x) {
    return "0 axis Vertical 1\n165 axis Vertical 0\n200 axis HorizontalFreeLook 0.5\n245 axis HorizontalFreeLook 0\n"
           "250 axis Vertical 1\n" + std::to_string(stop_along_x) + " axis Vertical 0\n" +
           std::to_string(stop_along_x + 34) + " axis HorizontalFreeLook -0.5\n" +
           std::to_string(stop_along_x + 79) + " axis HorizontalFreeLook 0\n" +
           std::to_string(stop_along_x + 84) + " axis Vertical 1\n";
}

TEST(ScenarioClimbing, UpTheTowerLedgeAndOverItsTop) {
    // Climb onto the ledge halfway up (its top at 3.06), on up to the top ledge, and pull up.
    const std::string to_ledge = approach(366) + "600 press Climb\n610 axis Vertical 0\n";
    const Hero hanging = run("tower-hang", to_ledge, 690);
    EXPECT_EQ(hanging.ctrl["baseState"], "Climb");
    EXPECT_EQ(hanging.ctrl["climbState"], "Edge");
    EXPECT_EQ(hanging.ctrl["curT"], "GymClimbing/Tower/climbObject");
    EXPECT_NEAR(hanging.y + 2.12, 3.0, 0.02) << "hands on the ledge";
    EXPECT_NEAR(hanging.z + kRadius, 13.0, 0.03) << "against the face, neither in it nor off it";
    EXPECT_EQ(hanging.anim, "Hang");

    const std::string over = to_ledge + "700 press Climb\n800 press Climb\n";
    const Hero top_ledge = run("tower-top-ledge", over, 795);
    EXPECT_EQ(top_ledge.ctrl["climbState"], "Edge");
    EXPECT_EQ(top_ledge.ctrl["curT"], "GymClimbing/Tower/climbObjectTop");
    EXPECT_NEAR(top_ledge.y + 2.12, 5.94, 0.02);
    EXPECT_NEAR(top_ledge.z + kRadius, 13.0, 0.03);

    const Hero done = run("tower-over", over, 1000);
    EXPECT_EQ(done.ctrl["baseState"], "Base");
    EXPECT_EQ(done.ctrl["climbState"], "None");
    EXPECT_EQ(done.ctrl["grounded"], true);
    EXPECT_NEAR(done.y, 6.0, 0.03) << "standing on the tower's top";
    EXPECT_GT(done.z, 13.2) << "past its front edge";
    EXPECT_LT(done.z, 15.0 - kRadius);
    EXPECT_GT(done.x, 13.0 + kRadius);
    EXPECT_LT(done.x, 19.0 - kRadius);
}

TEST(ScenarioClimbing, ShimmyRoundTheCornerAndPullUp) {
    // Onto the corner block's front ledge (top 4), left to its end, round onto the side ledge
    // (the hero then faces +x, the side face at x 8) and over the top.
    const std::string hang = approach(322) + "560 press Climb\n600 axis Vertical 0\n680 axis Horizontal -1\n";
    const Hero turning = run("corner-turn", hang, 720);
    EXPECT_EQ(turning.ctrl["climbState"], "Corner");
    EXPECT_EQ(turning.anim, "CornerL");
    EXPECT_GT(turning.yaw, 10.0);
    EXPECT_LT(turning.yaw, 85.0);

    const std::string round = hang + "775 axis Horizontal 0\n";
    const Hero side = run("corner-side", round, 800);
    EXPECT_EQ(side.ctrl["baseState"], "Climb");
    EXPECT_EQ(side.ctrl["climbState"], "Edge");
    EXPECT_EQ(side.ctrl["cornerReach"], -0.4f);
    EXPECT_NEAR(side.yaw, 90.0, 0.5);
    EXPECT_NEAR(side.x + kRadius, 8.0, 0.03) << "against the side face";
    EXPECT_GT(side.z, 13.0);
    EXPECT_LT(side.z, 15.0);
    EXPECT_NEAR(side.y + 2.12, 3.94, 0.02);

    const Hero done = run("corner-over", round + "810 press Climb\n", 1000);
    EXPECT_EQ(done.ctrl["baseState"], "Base");
    EXPECT_EQ(done.ctrl["grounded"], true);
    EXPECT_NEAR(done.y, 4.0, 0.03) << "standing on the block";
    EXPECT_GT(done.x, 8.2) << "past the side edge";
    EXPECT_LT(done.x, 11.0 - kRadius);
    EXPECT_GT(done.z, 13.0);
    EXPECT_LT(done.z, 15.0);
}

} // namespace
} // namespace nt
