// Fighting in the real executable, headless on the gym scene, driven by replays: the sword
// against the training dummy of the combat corner, the bow's shot, zoom and arrow count, and a
// thrown shuriken. The look pad turns the camera while the hero stands (4 degrees a frame at
// full deflection); once he moves he takes the camera's heading.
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

// A gym run with a stocked store; the dump of its last frame.
class CombatRun {
public:
    // Plays the whole run during construction; apart from log(), the methods just query the parsed
    // dump. store_ints is pasted between the braces of "int", so it holds bare pairs such as
    // "dmg": 20, "diff": 1.
    CombatRun(const std::string& name, const std::string& store_ints, const std::string& replay, int frames)
        : dir_("combat-gym-" + name) {
        // The replay angles are worked out for look settings of 1.0: half deflection for 15 frames
        // turns 0.5 * 4 * 15 = 30 degrees.
        testkit::write_file(dir_.file("prefs.json"),
                            R"({"format": 1, "int": {)" + store_ints +
                                R"(}, "float": {"HorizontalFreeLook": 1.0, "VerticalFreeLook": 1.0}, "text": {"zbran": "mec"}})");
        testkit::write_file(dir_.file("run.replay"), replay);
        const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene gym --frames " +
                                std::to_string(frames) + " --replay " + dir_.file("run.replay") + " --prefs " +
                                dir_.path() + " --dump-state " + dir_.file("dump.json") + " 2>" +
                                dir_.file("stderr.txt") + " >/dev/null";
        const int raw = std::system(cmd.c_str());
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // run is recorded here and still goes on to the parse.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testkit::read_file(dir_.file("stderr.txt"));
        dump_ = json::parse(testkit::read_file(dir_.file("dump.json")));
    }

    // Returns the first match as a reference into dump_, valid as long as this object lives.
    // Without a match it yields an empty object, so value() gives the caller's default; the tests
    // pick defaults that fail their check.
    const json& component(const std::string& path, const std::string& type) const {
        // Static because a reference to it is returned and must outlive the call.
        static const json none = json::object();
        for (const json& o : dump_["objects"])
            if (o.value("path", "") == path)
                for (const json& c : o["components"])
                    if (c.value("type", "") == type) return c;
        return none;
    }
    int count_tagged(const std::string& tag) const {
        int n = 0;
        for (const json& o : dump_["objects"]) n += o.value("tag", "") == tag ? 1 : 0;
        return n;
    }
    // Matches the end of the path, so callers need not know the parents. The size check comes
    // first because the unsigned subtraction would wrap for a path shorter than path_end.
    std::string widget_text(const std::string& path_end) const {
        for (const json& w : dump_["widgets"]) {
            const std::string p = w.value("path", "");
            if (p.size() >= path_end.size() && p.compare(p.size() - path_end.size(), path_end.size(), path_end) == 0)
                return w.value("text", "");
        }
        return "<none>";
    }
    // A missing key gives -1, so an expected 0 proves that the key is there and was counted down.
    int store_int(const std::string& key) const { return dump_["store"]["int"].value(key, -1); }
    const json& hero() const { return component("_Ninja", "HeroCtrl"); }
    std::string log() const { return testkit::read_file(dir_.file("ninja-trail.log")); }

private:
    TempDir dir_;
    json dump_;
};

// Turn 30 degrees to the right towards the near dummy, run up to it, stand, draw the sword.
const std::string kToTheDummy = "5 axis HorizontalFreeLook 0.5\n"
                                "20 axis HorizontalFreeLook 0\n"
                                "30 axis Vertical 1\n"
                                "90 axis Vertical 0\n"
                                "120 press Weapon\n";

TEST(CombatScenario, TheSwordDrawnAtTheDummyTakesItsHealthSlashBySlash) {
    // The control run: the same walk and drawn sword without an attack. Its untouched 300 shows
    // that the loss in the other run comes from the slashes.
    const CombatRun idle("dummy-idle", R"("dmg": 20, "diff": 1)", kToTheDummy, 300);
    const CombatRun fight("dummy-fight", R"("dmg": 20, "diff": 1)", kToTheDummy + "180 down Attack\n240 up Attack\n", 300);
    EXPECT_EQ(idle.component("CombatCorner/Dummy", "TrainingDummy").value("zivoty", -1.0), 300.0);
    EXPECT_EQ(idle.hero().value("baseState", ""), "Combat");
    EXPECT_EQ(idle.hero().value("weaponState", ""), "Sword");

    const json& dummy = fight.component("CombatCorner/Dummy", "TrainingDummy");
    const int hits = dummy.value("hits", 0);
    // The button is held for 60 frames, from 180 to 240. The exact number of hits is left open,
    // but health must agree with it: 260 after two hits, 240 after three.
    EXPECT_GE(hits, 2) << "the held button plays the chain at the dummy";
    EXPECT_LE(hits, 3);
    EXPECT_DOUBLE_EQ(dummy.value("zivoty", -1.0), 300.0 - 20.0 * hits);
    EXPECT_DOUBLE_EQ(fight.hero().value("ShortDamage", 0.0), 20.0);
    // The default is -1, so 0 means the second dummy was found and not struck.
    EXPECT_EQ(fight.component("CombatCorner/Dummy2", "TrainingDummy").value("hits", -1), 0);
    EXPECT_EQ(fight.log().find("HeroCtrl"), std::string::npos) << fight.log();
}

TEST(CombatScenario, ABowShotTakesARedArrowFirstAndTheCountFalls) {
    const std::string draw_and_aim = "10 press WeaponLuk\n80 down Attack\n";
    // The dump is taken at frame 170 with Attack still held, before anything is loosed, so the
    // total is 3 + 1 = 4.
    const CombatRun aiming("bow-aim", R"("arrows": 3, "arrowsRed": 1)", draw_and_aim, 170);
    EXPECT_TRUE(aiming.hero().value("BowAttackBool", false)) << "full draw";
    // If the camera were missing, the default of 99 would fail the check.
    EXPECT_LT(aiming.component("CameraRig/Main Camera", "Camera").value("field_of_view", 99.0), 60.0)
        << "the camera zooms while the bow aims";
    EXPECT_EQ(aiming.hero().value("celkemSipy", -1), 4);

    // Adds the release at frame 170 and leaves 30 frames for the arrow to appear and the counts to
    // settle.
    const CombatRun shot("bow-shot", R"("arrows": 3, "arrowsRed": 1)", draw_and_aim + "170 up Attack\n", 200);
    EXPECT_EQ(shot.hero().value("celkemSipy", -1), 3);
    EXPECT_EQ(shot.hero().value("DruhSipu", -1), 1) << "the red arrow went first";
    // The red count goes from 1 to 0 and the plain one stays at 3, so the total of 3 cannot come
    // from a plain arrow being spent.
    EXPECT_EQ(shot.store_int("arrowsRed"), 0);
    EXPECT_EQ(shot.store_int("arrows"), 3);
    EXPECT_EQ(shot.widget_text("SipyText"), "(3)");
    EXPECT_GE(shot.count_tagged("Arrow"), 1) << "the arrow flies";
    EXPECT_EQ(shot.log().find("no arrow template"), std::string::npos) << shot.log();
}

TEST(CombatScenario, AThrownShurikenLeavesAndIsCounted) {
    // One press at frame 10 takes the count from 4 to 3; 50 frames later the thrown one must still
    // be in the scene.
    const CombatRun thrown("shuriken", R"("shurikens": 4)", "10 press weaponShuriken\n", 60);
    EXPECT_EQ(thrown.hero().value("pocetShurikenu", -1), 3);
    EXPECT_EQ(thrown.store_int("shurikens"), 3);
    EXPECT_EQ(thrown.count_tagged("shurikenHozenej"), 1);
    // The leading space is part of the widget's text, unlike the arrow count above.
    EXPECT_EQ(thrown.widget_text("TextShuricken"), " (3)");
}

} // namespace
} // namespace nt
