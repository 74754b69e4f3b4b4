// The hero camera in the real executable, headless on the gym scene, driven by a replay: the
// hero walks past the end of the high wall (x -6..-2, z 7.8..8.2, 4 high) and stops behind it;
// the look pad then orbits the camera round him, towards the wall or away from it.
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

json run_gym(const std::string& replay, int frames, const TempDir& dir) {
    // Look sensitivity 1, as the settings page would store it.
    testkit::write_file(dir.file("prefs.json"),
                        R"({"format": 1, "int": {}, "float": {"HorizontalFreeLook": 1.0, "VerticalFreeLook": 1.0},)"
                        R"( "text": {}})");
    testkit::write_file(dir.file("run.replay"), replay);
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene gym --frames " +
                            std::to_string(frames) + " --replay " + dir.file("run.replay") + " --prefs " +
                            dir.path() + " --dump-state " + dir.file("dump.json") + " 2>" + dir.file("stderr.txt") +
                            " >/dev/null";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testkit::read_file(dir.file("stderr.txt"));
    return json::parse(testkit::read_file(dir.file("dump.json")));
}

std::string walk_and_orbit(int orbit_axis) {
    return "# aim 14 degrees left, walk past the high wall's west end, stop just behind it\n"
           "5 axis HorizontalFreeLook -0.25\n"
           "19 axis HorizontalFreeLook 0\n"
           "20 axis Vertical 1\n"
           "254 axis Vertical 0\n"
           "# standing: the look pad swings the camera 48 degrees round him\n"
           "420 axis HorizontalFreeLook " + std::to_string(orbit_axis) + "\n"
           "432 axis HorizontalFreeLook 0\n";
}

TEST(HeroScenario, CameraOrbitingIntoTheHighWallIsPulledInInFrontOfIt) {
    const struct { const char* name; int axis; bool pulled; } cases[] = {
        {"towards the wall", -1, true},
        {"away from the wall", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir(std::string("hero-camera-gym-") + (c.pulled ? "wall" : "open"));
        const json dump = run_gym(walk_and_orbit(c.axis), 470, dir);
        const json* hero = find_object(dump, "_Ninja");
        const json* rig = find_object(dump, "CameraRig");
        ASSERT_TRUE(hero && rig);
        const json* cam = find_component(*hero, "HeroCamera");
        const json* ctrl = find_component(*hero, "HeroCtrl");
        ASSERT_TRUE(cam && ctrl) << "the hero carries HeroCamera next to HeroCtrl";

        // He stands behind the wall, past its end, and the camera orbits while he stays put.
        const double hx = (*hero)["position"][0], hz = (*hero)["position"][2];
        ASSERT_GT(hz, 9.0);
        ASSERT_LT(hz, 10.6);
        ASSERT_GT(hx, -7.9);
        ASSERT_LT(hx, -6.8);
        EXPECT_EQ((*cam)["camState"], "Orbit");
        EXPECT_EQ((*ctrl)["canRotate"], false);
        EXPECT_NEAR((*hero)["rotation"][1].get<double>(), 346, 1.5);
        EXPECT_NEAR((*rig)["rotation"][1].get<double>(), c.pulled ? 298 : 34, 1.5);

        const double dist = (*cam)["curDist"];
        const double rz = (*rig)["position"][2];
        if (c.pulled) {
            EXPECT_LT(dist, 3.0);
            EXPECT_GT(rz, 8.2) << "the camera stays on the hero's side of the wall";
        } else {
            EXPECT_NEAR(dist, 5.0, 1e-3);
            EXPECT_LT(rz, 8.0);
        }
    }
}

} // namespace
} // namespace nt
