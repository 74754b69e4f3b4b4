// The hazards corner of the gym, played headless through replays: the hero runs up the west
// side into the north extension, draws the bow and shoots the hanging trap down onto its
// training dummy, or sets off the barrel beside the other dummy.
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

// One object stands for one finished run of the game: the constructor writes the prefs and the
// replay, runs the executable to its end and parses the state it dumped. The accessors then read
// that dump alone, so a second moment or a different input needs a second HazardsRun. Pointers
// handed out by object() point into dump_ and last as long as the run object does.
class HazardsRun {
public:
    HazardsRun(const std::string& name, const std::string& replay, int frames) : dir_("hazards-gym-" + name) {
        // The prefs must be on disk before the launch, since --prefs names this same directory.
        // The look values of 1.0 matter to the replays: the turns below count on 2 degrees a frame
        // at half deflection.
        testkit::write_file(dir_.file("prefs.json"),
                            R"({"format": 1, "int": {"arrows": 10, "diff": 1}, "float": {"HorizontalFreeLook": 1.0, "VerticalFreeLook": 1.0}, "text": {"zbran": "mec"}})");
        testkit::write_file(dir_.file("run.replay"), replay);
        // The paths reach the shell unquoted, so the directory's path must be free of spaces and
        // shell characters. Standard error is kept in a file to be shown if the run fails.
        const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene gym --frames " +
                                std::to_string(frames) + " --replay " + dir_.file("run.replay") + " --prefs " +
                                dir_.path() + " --dump-state " + dir_.file("dump.json") + " 2>" +
                                dir_.file("stderr.txt") + " >/dev/null";
        // std::system gives a wait status, not an exit code, so WIFEXITED has to hold before
        // WEXITSTATUS means anything.
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testkit::read_file(dir_.file("stderr.txt"));
        // EXPECT does not leave the constructor, so this parse is reached after a failed run too;
        // text that is not JSON then makes json::parse throw.
        dump_ = json::parse(testkit::read_file(dir_.file("dump.json")));
    }
    // Finds the first object with exactly this path, or gives null. Renaming or reparenting an
    // object changes the path to ask for.
    const json* object(const std::string& path) const {
        for (const json& o : dump_["objects"])
            if (o.value("path", "") == path) return &o;
        return nullptr;
    }
    std::string scene() const { return dump_.value("scene", ""); }
    // Gives a copy, and an empty object when either the path or the component is absent. The tests
    // can therefore chain value(key, fallback) without a null check, with a fallback that fails
    // the expectation: a missing dummy reads as -1 hits, not 0.
    json component(const std::string& path, const std::string& type) const {
        if (const json* o = object(path))
            for (const json& c : (*o)["components"])
                if (c.value("type", "") == type) return c;
        return json::object();
    }
    // Counts components, not objects: an object carrying two of the type adds two.
    int count_with(const std::string& type) const {
        int n = 0;
        for (const json& o : dump_["objects"])
            for (const json& c : o["components"]) n += c.value("type", "") == type ? 1 : 0;
        return n;
    }

private:
    TempDir dir_;
    json dump_;
};

// Up the west side of the gym, past the walls, to 6 m short of the trap's row.
const std::string kToTheCorner = "5 axis HorizontalFreeLook -0.5\n"
                                 "15 axis HorizontalFreeLook 0\n"
                                 "20 axis Vertical 1\n"
                                 "222 axis HorizontalFreeLook 0.5\n"
                                 "240 axis HorizontalFreeLook 0\n"
                                 "500 axis Vertical 0\n";
// Turn by `frames` × 2 degrees (right for a positive `dir`), draw the bow, aim, pitch up by
// `up` frames of the look pad, shoot.
std::string shot(int dir, int frames, int up) {
    // For shot(-1, 22, 46) the look pad is held left from frame 502 to 524, which is 44 degrees,
    // and upwards from 620 to 666. The pitch has to end before Attack is released at 700, so `up`
    // must stay below 80, and the turn before Attack goes down at 600.
    std::string r = kToTheCorner + "502 axis HorizontalFreeLook " + (dir > 0 ? "0.5" : "-0.5") + "\n" +
                    std::to_string(502 + frames) + " axis HorizontalFreeLook 0\n" + "530 press WeaponLuk\n" +
                    "600 down Attack\n";
    // A level shot writes no pitch lines at all, so `up` of 0 leaves the camera's pitch as it was.
    if (up > 0) r += "620 axis VerticalFreeLook -1\n" + std::to_string(620 + up) + " axis VerticalFreeLook 0\n";
    return r + "700 up Attack\n";
}

TEST(ScenarioHazards, AnArrowCutsTheHangingTrapDownOntoTheDummy) {
    // 22 frames turn the hero 44 degrees left, and the run goes on for 100 frames after the
    // release so that the arrow can fly and the trap can fall.
    const HazardsRun shotDown("trap", shot(-1, 22, 46), 800);
    const json trap = shotDown.component("HazardsCorner/SwitchDone", "past");
    ASSERT_FALSE(trap.empty()) << "the arrow worked the trap (it takes the name SwitchDone)";
    EXPECT_TRUE(trap.value("done", false));
    const json dummy = shotDown.component("HazardsCorner/TrapDummy", "TrainingDummy");
    EXPECT_EQ(dummy.value("hits", -1), 1);
    // The expected health is worked out from the Dmg the trap itself reports, so retuning the trap
    // does not break the test; 300 is the dummy's health before the hit.
    EXPECT_DOUBLE_EQ(dummy.value("zivoty", -1.0), 300.0 - trap.value("Dmg", 0));
    const json* fallen = shotDown.object("HazardsCorner/SwitchDone");
    ASSERT_TRUE(fallen);
    // The limit lies below the 3.4 at which the trap hangs, as the second run checks.
    EXPECT_LT((*fallen)["position"][1].get<double>(), 3.0) << "it fell";
    EXPECT_EQ(shotDown.component("_Ninja", "HeroCtrl").value("zivoty", -1), 100) << "the hero is unhurt";

    // Aimed level, the arrow strikes the dummy itself and the trap hangs on.
    const HazardsRun low("trap-low", shot(-1, 22, 0), 800);
    // The fallback is true, so a trap that is missing under its old name fails here instead of
    // passing as not done.
    EXPECT_FALSE(low.component("HazardsCorner/HangingTrap", "past").value("done", true));
    const json* hanging = low.object("HazardsCorner/HangingTrap");
    ASSERT_TRUE(hanging);
    EXPECT_NEAR((*hanging)["position"][1].get<double>(), 3.4, 1e-3);
}

TEST(ScenarioHazards, AnArrowIntoTheBarrelBlowsItUpAndTheBlastHurtsTheDummyBesideIt) {
    // 13 frames turn him 26 degrees right, and the shot is level.
    const HazardsRun boom("barrel", shot(1, 13, 0), 800);
    EXPECT_EQ(boom.object("HazardsCorner/Barrel"), nullptr) << "the barrel is gone";
    const json dummy = boom.component("HazardsCorner/BarrelDummy", "TrainingDummy");
    EXPECT_EQ(dummy.value("hits", -1), 1);
    EXPECT_DOUBLE_EQ(dummy.value("zivoty", -1.0), 150.0) << "the blast's 150";
    EXPECT_EQ(boom.count_with("explosionForce"), 1) << "one explosion, still sounding";
    // A count of 0 differs from the fallback of -1, so this also proves that the other dummy is
    // there.
    EXPECT_EQ(boom.component("HazardsCorner/TrapDummy", "TrainingDummy").value("hits", -1), 0) << "out of reach";

    // The shot turned away misses: the barrel stands.
    const HazardsRun miss("barrel-miss", shot(1, 40, 0), 800);
    EXPECT_NE(miss.object("HazardsCorner/Barrel"), nullptr);
    EXPECT_EQ(miss.count_with("explosionForce"), 0);
}

// Walking east from the west approach into the cutscene's volume.
const std::string kIntoTheCutscene = kToTheCorner + "502 axis HorizontalFreeLook 0.5\n"
                                                    "537 axis HorizontalFreeLook 0\n"
                                                    "540 axis Vertical 1\n"
                                                    "600 axis Vertical 0\n";

TEST(ScenarioHazards, WalkingInStartsTheCutsceneAndItsSkipButtonGivesTheGameBack) {
    // Both runs turn 70 degrees right (frames 502 to 537), walk for 60 frames and end at frame
    // 660. They differ by the click at 640 alone, which leaves 20 frames for the view and the HUD
    // to come back.
    const HazardsRun watching("cutscene", kIntoTheCutscene, 660);
    const HazardsRun skipped("cutscene-skip", kIntoTheCutscene + "640 click SkipButton\n", 660);
    const std::string cam = "HazardsCorner/CutsceneStart/CutsceneRig/CutsceneCamera";
    EXPECT_TRUE(watching.component("HazardsCorner/CutsceneStart", "CinematicCameraScript").value("LaunchBool", false));
    // The fallbacks are the opposite of what is expected, so a missing field fails. The object
    // itself must be in the dump, active or not, because the pointer is used unchecked.
    EXPECT_TRUE(watching.object(cam)->value("active", false)) << "the cutscene camera has the view";
    EXPECT_FALSE(watching.component("CameraRig/Main Camera", "Camera").value("enabled", true));
    EXPECT_FALSE(watching.object("gui")->value("active", true)) << "the HUD is hidden";
    EXPECT_TRUE(watching.object("HazardsCorner/CutsceneCanvas")->value("active", false));

    EXPECT_FALSE(skipped.object(cam)->value("active", true));
    EXPECT_TRUE(skipped.component("CameraRig/Main Camera", "Camera").value("enabled", false));
    EXPECT_TRUE(skipped.object("gui")->value("active", false)) << "the HUD is back";
    EXPECT_FALSE(skipped.object("HazardsCorner/CutsceneCanvas")->value("active", true));
}

TEST(ScenarioHazards, TheDoorSwingsOpenBeforeTheHeroAndTheWayBeyondLeadsIntoTheTomb) {
    // 10 frames turn him 20 degrees right, towards the door. The stick is left forward at the end,
    // so whoever extends this replay decides when he stops.
    const std::string toTheDoor = kToTheCorner + "502 axis HorizontalFreeLook 0.5\n"
                                                 "512 axis HorizontalFreeLook 0\n"
                                                 "515 axis Vertical 1\n";
    const HazardsRun atTheDoor("door", toTheDoor + "685 axis Vertical 0\n", 780);
    EXPECT_TRUE(atTheDoor.component("HazardsCorner/DoorHinge", "OpenDoor").value("open", false));
    const json* hinge = atTheDoor.object("HazardsCorner/DoorHinge");
    ASSERT_TRUE(hinge);
    // The tolerance of 5 degrees leaves room for a hinge that has not settled at exactly 90.
    EXPECT_NEAR((*hinge)["rotation"][1].get<double>(), 90, 5) << "swung open";
    // through the doorway, then straight on to the way down
    const HazardsRun through("tomb", toTheDoor + "700 axis HorizontalFreeLook -0.5\n710 axis HorizontalFreeLook 0\n", 900);
    EXPECT_EQ(through.scene(), "Tomb");
}

} // namespace
} // namespace nt
