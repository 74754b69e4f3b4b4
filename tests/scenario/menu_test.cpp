// The menu driven through the executable: replay clicks, the store on disk and the state dump.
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

// The directory lives as long as the object, so successive run() calls work on the same store and
// a later one starts from what an earlier one left. given_store() has to come before the run that
// should see it.
class MenuRun {
public:
    explicit MenuRun(const std::string& name) : dir_(name) {}

    // A store left by earlier play (written before the run).
    void given_store(const json& ints) {
        // Integers alone are given; the float and text sections are written empty so that the
        // store has its full shape.
        json store = {{"format", 1}, {"int", ints}, {"float", json::object()}, {"text", json::object()}};
        testkit::write_file(dir_.file("prefs.json"), store.dump());
    }

    // Runs the menu headless for `frames` frames with these replay lines; returns the dump.
    json run(const std::string& replay, int frames, const std::string& scene = "mainMenu") {
        testkit::write_file(dir_.file("input.replay"), replay);
        // The scene is quoted for the shell because scene names can hold spaces, as "0_Combat
        // tutorial" does.
        const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene '" + scene +
                                "' --frames " + std::to_string(frames) + " --replay " + dir_.file("input.replay") +
                                " --prefs " + dir_.path() + " --dump-state " + dir_.file("dump.json") + " 2>" +
                                dir_.file("stderr.txt") + " >/dev/null";
        const int raw = std::system(cmd.c_str());
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        EXPECT_EQ(status_, 0) << testkit::read_file(dir_.file("stderr.txt"));
        // With exceptions turned off, a broken dump comes back as a discarded value instead of
        // throwing; check is_discarded() before relying on it.
        return json::parse(testkit::read_file(dir_.file("dump.json")), nullptr, false);
    }
    // Reads the file on disk, whereas the "store" part of a dump is what the game reported at the
    // end of its run. Use this one to prove that a value was really written out.
    json saved_store() const { return json::parse(testkit::read_file(dir_.file("prefs.json")), nullptr, false); }
    std::string log() const { return testkit::read_file(dir_.file("ninja-trail.log")); }

private:
    TempDir dir_;
    int status_ = -1;
};

const json* object_at(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// Widgets have a list of their own in the dump, apart from the objects, with the visibility and
// the text that the board checks need.
const json* widget_at(const json& dump, const std::string& path) {
    for (const json& w : dump["widgets"])
        if (w["path"] == path) return &w;
    return nullptr;
}

// A path that matches no widget is recorded as a failure and gives false. Without that,
// EXPECT_FALSE(visible(...)) would pass on a misspelled path.
bool visible(const json& dump, const std::string& path) {
    const json* w = widget_at(dump, path);
    EXPECT_NE(w, nullptr) << path;
    return w && (*w)["visible"].get<bool>();
}

TEST(ScenarioMenu, FirstStartSeedsTheStoreAndShowsTheMainPanel) {
    MenuRun r("menu-first");
    // No store is given and nothing is clicked, so the values below are the ones the game seeds by
    // itself.
    const json d = r.run("", 30);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "mainMenu");
    EXPECT_EQ(d["store"]["int"]["gold"], 20);
    EXPECT_EQ(d["store"]["int"]["cas30"], 999999);
    EXPECT_EQ(d["store"]["int"]["diff"], 1);
    // The comparison needs a tolerance because 0.4 has no exact binary form.
    EXPECT_NEAR(d["store"]["float"]["Music"].get<double>(), 0.4, 1e-6);
    EXPECT_EQ(d["store"]["text"]["zbran"], "mec");
    EXPECT_EQ((*widget_at(d, "Canvas/MainPanel/Gold/goldLabel"))["text"], "Gold: 20");
    EXPECT_TRUE(visible(d, "Canvas/MainPanel/Buttons/play"));
    EXPECT_FALSE(visible(d, "Canvas/MissionSelect"));
    EXPECT_EQ(r.saved_store()["int"]["ad"], 0);
}

TEST(ScenarioMenu, BoardShowsWhatTheStoreHolds) {
    MenuRun r("menu-board");
    // The values are picked so that the board shows differences: a time of 125 must read 2:05 (2 ×
    // 60 + 5), a 2 under the key "1" must show hvezda2 but not hvezda3, and maxlevel 2 must open
    // tile 2 and leave tile 3 locked.
    json ints = {{"ad", 0}, {"maxlevel", 2}, {"cas1", 125}, {"1", 2}};
    // The remaining times get 999999, the value a first start also seeds.
    for (int n = 2; n <= 30; ++n) ints["cas" + std::to_string(n)] = 999999;
    r.given_store(ints);
    const json d = r.run("5 click play\n", 20);
    const std::string board = "Canvas/MissionSelect/Board/";
    EXPECT_TRUE(visible(d, "Canvas/MissionSelect"));
    EXPECT_EQ((*widget_at(d, board + "1/cas"))["text"], "2:05");
    EXPECT_TRUE(visible(d, board + "1/hvezda2"));
    EXPECT_FALSE(visible(d, board + "1/hvezda3"));
    EXPECT_FALSE(visible(d, board + "2/zamek"));
    EXPECT_TRUE(visible(d, board + "2/cislovka"));
    EXPECT_TRUE(visible(d, board + "3/zamek"));
    EXPECT_FALSE(visible(d, board + "3/cislovka"));
    const json* second = object_at(d, board + "2");
    ASSERT_NE(second, nullptr);
    for (const json& c : (*second)["components"])
        if (c["type"] == "WidgetEffect") EXPECT_TRUE(c["enabled"].get<bool>());
}

TEST(ScenarioMenu, SecondMissionButtonWithinHalfASecondWins) {
    MenuRun r("menu-missions");
    r.given_store({{"ad", 0}, {"cas1", 50}, {"cas2", 60}, {"cas3", 70}, {"cas4", 80}, {"maxlevel", 5}});
    // The two clicks are 20 frames apart, about a third of a second at 60 frames a second, so the
    // second arrives before the first choice has loaded its scene.
    const json d = r.run("5 click play\n10 click 3\n30 click 5\n", 80);
    EXPECT_EQ(d["scene"], "1_les");
    EXPECT_EQ(d["store"]["int"]["level"], 5);
    // The loaded scene holds objects for both missions, so the scene's name alone does not tell
    // which was chosen; the active flags do.
    const json* five = object_at(d, "Missions/Mission 5");
    const json* three = object_at(d, "Missions/Mission 3");
    ASSERT_NE(five, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE((*five)["active"].get<bool>());
    EXPECT_FALSE((*three)["active"].get<bool>());
}

TEST(ScenarioMenu, HeroChoiceAndDifficultyReachTheStore) {
    MenuRun r("menu-settings");
    const json d = r.run("5 click vyberPostavu\n8 click postava0\n12 click EnableOptions\n40 click CheckboxBloom\n"
                         "45 click Back\n",
                         60);
    // The stored number is one higher than the button's: postava0 stores 1.
    EXPECT_EQ(d["store"]["int"]["postava"], 1);
    EXPECT_EQ(d["store"]["int"]["Bloom"], 1);
    EXPECT_FALSE(visible(d, "Canvas/OptionsWindow"));
    EXPECT_TRUE(visible(d, "Canvas/MainPanel/Buttons/play"));
}

TEST(ScenarioMenu, ResetWipesProgressAndTheMenuSeedsItAgain) {
    MenuRun r("menu-reset");
    // Gold, time and difficulty all start away from their seeded values (900, 61 and 2), so
    // finding 20, 999999 and 1 afterwards shows that they were wiped and seeded anew.
    r.given_store({{"ad", 0}, {"gold", 900}, {"cas1", 61}, {"maxlevel", 2}, {"diff", 2}});
    const json d = r.run("5 click reset\n10 click reset\n", 30);
    EXPECT_EQ(d["scene"], "mainMenu");
    EXPECT_EQ(d["store"]["int"]["gold"], 20);
    EXPECT_EQ(d["store"]["int"]["cas1"], 999999);
    EXPECT_EQ(d["store"]["int"]["diff"], 1);
    EXPECT_EQ((*widget_at(d, "Canvas/MainPanel/Gold/goldLabel"))["text"], "Gold: 20");
    // The newline put in front lets the search match "reset" as a whole line even when it is the
    // first line of the log.
    EXPECT_NE(("\n" + r.log()).find("\nreset\n"), std::string::npos);
}

TEST(ScenarioMenu, EscapeOnTheMainPanelEndsTheGame) {
    MenuRun r("menu-escape");
    // The cross-promotion panel is closed first: while it shows, Escape moves it on.
    const json quit = r.run("5 click X\n10 key Escape down\n11 key Escape up\n", 200);
    // 200 frames were allowed, so a dump from before frame 20 means that Escape itself ended the
    // run.
    EXPECT_LT(quit["frame"].get<int>(), 20);
    const json stay = r.run("5 click play\n10 key Escape down\n11 key Escape up\n", 60);
    // With the mission board open the same key press must not quit, and the run reaches its full
    // 60 frames.
    EXPECT_EQ(stay["frame"], 60);
}

TEST(ScenarioMenu, TutorialLoadsTheTrainingGround) {
    MenuRun r("menu-tutorial");
    // The first click opens the way to the second button; the store is read after the scene
    // change, so level and tutorialDone must have survived it.
    const json d = r.run("5 click tutorialTlacitko\n10 click tutorial\n", 30);
    EXPECT_EQ(d["scene"], "0_Combat tutorial");
    EXPECT_EQ(d["store"]["int"]["level"], 1);
    EXPECT_EQ(d["store"]["int"]["tutorialDone"], 1);
}

} // namespace
} // namespace nt
