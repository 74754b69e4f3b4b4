// The mission loop played through the executable in the gym's corner west of the gym: the run
// lane with its pickups, a star and the goal; and the spikes beside it, death and restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;

// Forward and turned a quarter left onto the lane (z = -18), heading west.
const std::string kOntoTheLane = "5 axis Vertical 1\n5 axis HorizontalFreeLook -1\n45 axis HorizontalFreeLook 0\n";

// One temporary directory serves all runs of an object. prefs.json is written only by the
// constructor, so a second run() starts from the store that the first one left behind, not from
// the seed values.
class LoopRun {
public:
    // The seed makes each later change visible: gold 20 is the base for the sum, maxlevel 2 lies
    // below the mission played, and cas3 is far above any time a run can take. The look settings
    // are pinned at 1.0 because the replays turn by holding the look axis for a fixed number of
    // frames.
    explicit LoopRun(const std::string& name) : dir_("mission-loop-" + name) {
        testkit::write_file(dir_.file("prefs.json"),
                            R"({"format": 1, "int": {"3": 0, "cas3": 999999, "maxlevel": 2, "gold": 20}, )"
                            R"("float": {"HorizontalFreeLook": 1.0, "VerticalFreeLook": 1.0}, "text": {}})");
    }

    // Writes the replay, lets the game play exactly `frames` frames and returns the state dumped
    // at the end. A dump shows one moment only, so a test that needs two moments has to run twice.
    json run(const std::string& replay, int frames) {
        testkit::write_file(dir_.file("run.replay"), replay);
        const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene gym --level 3 --frames " +
                                std::to_string(frames) + " --replay " + dir_.file("run.replay") + " --prefs " +
                                dir_.path() + " --dump-state " + dir_.file("dump.json") + " 2>" +
                                dir_.file("stderr.txt") + " >/dev/null";
        // std::system returns a wait status, not an exit code, hence the WIFEXITED and WEXITSTATUS
        // pair. The expectation doesn't stop the function, so parsing still goes ahead after a
        // failed run.
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testkit::read_file(dir_.file("stderr.txt"));
        // The last argument turns parse exceptions off: a broken dump comes back as a discarded
        // value, which callers check before they index into it.
        return json::parse(testkit::read_file(dir_.file("dump.json")), nullptr, false);
    }

private:
    testkit::TempDir dir_;
};

// The pointer refers into `dump`, so the caller must keep the dump alive while using it. Null
// means there is no such object or it lacks the component.
const json* hero_ctrl(const json& dump) {
    for (const json& o : dump["objects"])
        if (o["path"] == "_Ninja")
            for (const json& c : o["components"])
                if (c["type"] == "HeroCtrl") return &c;
    return nullptr;
}

// An unknown path is reported as a failure besides returning false; otherwise a misspelled path
// would satisfy EXPECT_FALSE.
bool visible(const json& dump, const std::string& path) {
    for (const json& w : dump["widgets"])
        if (w["path"] == path) return w["visible"].get<bool>();
    ADD_FAILURE() << "no widget " << path;
    return false;
}

// The default of -1 keeps an absent key apart from a stored 0, which some checks below expect.
int stored(const json& dump, const char* key, int missing = -1) {
    const json& ints = dump["store"]["int"];
    return ints.contains(key) ? ints[key].get<int>() : missing;
}

TEST(ScenarioMissionLoop, TheLaneToTheGoalStoresStarsTimeAndTheNextMission) {
    LoopRun r("goal");
    const json d = r.run(kOntoTheLane + "525 axis Vertical 0\n", 720);
    ASSERT_FALSE(d.is_discarded());
    const json* hero = hero_ctrl(d);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ((*hero)["counter"], 1) << "the star on the lane";
    EXPECT_EQ((*hero)["Gold"], 15);
    EXPECT_EQ(stored(d, "3"), 1);
    // The seeded 999999 can't pass these bounds, so the run must have replaced it with its own
    // time.
    const int t = stored(d, "cas3");
    EXPECT_GT(t, 3);
    EXPECT_LT(t, 20);
    // Mission 3 was played with maxlevel seeded at 2; finishing it raises the value to 4.
    EXPECT_EQ(stored(d, "maxlevel"), 4);
    // 20 seeded plus the 15 picked up on the lane.
    EXPECT_EQ(stored(d, "gold"), 35);
    EXPECT_EQ(stored(d, "arrows"), 5);
    EXPECT_EQ(stored(d, "arrowsRed"), 3);
    EXPECT_EQ(stored(d, "shurikens"), 5);
    EXPECT_TRUE(visible(d, "gui/MissionComplete"));
    EXPECT_TRUE(visible(d, "gui/MissionComplete/Window/Star1"));
    EXPECT_FALSE(visible(d, "gui/MissionComplete/Window/Star2"));
    // The result panel slows time to a thousandth instead of stopping it; the map and the death
    // panel below give exactly 0.
    EXPECT_FLOAT_EQ(d["time_scale"].get<float>(), 0.001f);
}

TEST(ScenarioMissionLoop, NextOnTheResultPanelGoesOnToTheNextMission) {
    LoopRun r("next");
    // The same lane run as above, with the click at frame 700, when the result panel is up. The
    // remaining 200 frames leave time for the next scene to load.
    const json d = r.run(kOntoTheLane + "525 axis Vertical 0\n" + "700 click NextLevel\n", 900);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "1_les");
    EXPECT_EQ(stored(d, "level"), 4);
    EXPECT_EQ(stored(d, "3"), 1) << "the result stays stored";
}

// The second turn lasts 40 frames like the first but with the opposite sign, so it cancels the
// quarter left and the hero heads north again. Forward is never released; the open map stops him
// by stopping time.
TEST(ScenarioMissionLoop, AMapPointOpensTheMapWithTheMissionBoard) {
    LoopRun r("map");
    // Off the lane to the right before the shuriken pack, north past the hammer stall.
    const json d = r.run(kOntoTheLane + "429 axis HorizontalFreeLook 1\n469 axis HorizontalFreeLook 0\n", 700);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_TRUE(visible(d, "gui/Map"));
    EXPECT_TRUE(visible(d, "gui/Map/Board/3"));
    EXPECT_FLOAT_EQ(d["time_scale"].get<float>(), 0.0f);
}

// Searches every object, since the component's presence anywhere is the sign that the armoury is
// loaded.
bool has_component(const json& dump, const std::string& type) {
    for (const json& o : dump["objects"])
        for (const json& c : o["components"])
            if (c["type"] == type) return true;
    return false;
}

bool hero_active(const json& dump) {
    for (const json& o : dump["objects"])
        if (o["path"] == "_Ninja") return o["active"].get<bool>();
    return false;
}

TEST(ScenarioMissionLoop, TheBowStallLaysTheArmouryOverTheMissionAndAChoiceClosesIt) {
    LoopRun r("shop");
    // Off the lane to the right at once, north into the bow stall, then its button.
    const std::string to_the_stall = kOntoTheLane + "312 axis HorizontalFreeLook 1\n352 axis HorizontalFreeLook 0\n"
                                                    "407 axis Vertical 0\n447 click shopButton\n";
    // Ends 60 frames after the shop button is clicked, with the armoury open.
    const json open = r.run(to_the_stall, 507);
    ASSERT_FALSE(open.is_discarded());
    EXPECT_EQ(stored(open, "vyber"), 0);
    EXPECT_EQ(stored(open, "ingame"), 1);
    EXPECT_TRUE(has_component(open, "GameManagerSelector")) << "the armoury is laid over the mission";
    EXPECT_FALSE(hero_active(open));
    // The armoury is added on top, so the scene name stays that of the mission.
    EXPECT_EQ(open["scene"], "gym");

    // Replays the whole way to the stall, then picks a weapon 20 frames after the moment checked
    // above and allows 40 frames for the armoury to close.
    const json closed = r.run(to_the_stall + "527 click Select\n", 567);
    ASSERT_FALSE(closed.is_discarded());
    EXPECT_FALSE(has_component(closed, "GameManagerSelector"));
    EXPECT_TRUE(hero_active(closed));
    EXPECT_EQ(stored(closed, "luk"), 0) << "the bow chosen";
    EXPECT_FLOAT_EQ(closed["time_scale"].get<float>(), 1.0f);
}

// Off the lane to the left, onto the spikes.
const std::string kOntoTheSpikes = kOntoTheLane + "339 axis HorizontalFreeLook -1\n379 axis HorizontalFreeLook 0\n";

TEST(ScenarioMissionLoop, SpikesKillEscapeWaitsAndTryAgainRestarts) {
    LoopRun r("death");
    // Escape is pressed while the death panel is already up, so a pause panel in this dump would
    // mean the key got through.
    const json dead = r.run(kOntoTheSpikes + "560 key Escape down\n562 key Escape up\n", 600);
    ASSERT_FALSE(dead.is_discarded());
    const json* hero = hero_ctrl(dead);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE((*hero)["dead"].get<bool>());
    EXPECT_TRUE(visible(dead, "gui/DeathPanel"));
    EXPECT_FALSE(visible(dead, "gui/PausePanel")) << "Escape under the death panel";
    EXPECT_FLOAT_EQ(dead["time_scale"].get<float>(), 0.0f);

    // The first run showed the hero dead by frame 600, so the click at 610 finds the restart
    // button on screen.
    const json again = r.run(kOntoTheSpikes + "610 click DeathRestart\n", 640);
    ASSERT_FALSE(again.is_discarded());
    EXPECT_EQ(again["scene"], "gym");
    const json* fresh = hero_ctrl(again);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE((*fresh)["dead"].get<bool>());
    EXPECT_EQ((*fresh)["zivoty"], 100);
    EXPECT_FALSE(visible(again, "gui/DeathPanel"));
    EXPECT_FLOAT_EQ(again["time_scale"].get<float>(), 1.0f);
}

} // namespace
} // namespace nt
