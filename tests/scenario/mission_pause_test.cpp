// A mission played through the executable: Escape pauses (not while the hint is up), the
// resume button brings the game back, and the dump shows the time scale and the panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;

// Unlike a run with seeded preferences, nothing is written to prefs.json here, so the first run()
// of an object starts without a store and the game fills in its first-run settings. Later runs of
// the same object share the directory and its store.
class MissionRun {
public:
    explicit MissionRun(const std::string& name) : dir_(name) {}

    // Runs mission `level` of the forest headless for `frames` frames with these replay lines.
    json run(const std::string& replay, int frames, int level = 3) {
        // The replay and the dump keep their names, so each run overwrites those of the run
        // before.
        testkit::write_file(dir_.file("input.replay"), replay);
        const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene 1_les --level " +
                                std::to_string(level) + " --frames " + std::to_string(frames) + " --replay " +
                                dir_.file("input.replay") + " --prefs " + dir_.path() + " --dump-state " +
                                dir_.file("dump.json") + " 2>" + dir_.file("stderr.txt") + " >/dev/null";
        const int raw = std::system(cmd.c_str());
        // A process ended by a signal has no exit code; -1 makes it fail the comparison with 0.
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        EXPECT_EQ(status, 0) << testkit::read_file(dir_.file("stderr.txt"));
        return json::parse(testkit::read_file(dir_.file("dump.json")), nullptr, false);
    }
    // Reads the store as the game left it on disk, whereas the "store" part of a dump is the
    // game's own view at its last frame.
    json saved_store() const { return json::parse(testkit::read_file(dir_.file("prefs.json")), nullptr, false); }

private:
    testkit::TempDir dir_;
};

// Returns a pointer into `dump`, or null for an unknown path; the two helpers below turn that null
// into a test failure.
const json* widget(const json& dump, const std::string& path) {
    for (const json& w : dump["widgets"])
        if (w["path"] == path) return &w;
    return nullptr;
}

// The `w &&` guard is needed because EXPECT_NE records the failure but carries on.
bool visible(const json& dump, const std::string& path) {
    const json* w = widget(dump, path);
    EXPECT_NE(w, nullptr) << path;
    return w && (*w)["visible"].get<bool>();
}

// A widget without a text gives an empty string with no failure of its own; seconds() then turns
// that into -1.
std::string text(const json& dump, const std::string& path) {
    const json* w = widget(dump, path);
    EXPECT_NE(w, nullptr) << path;
    return w && w->contains("text") ? (*w)["text"].get<std::string>() : std::string();
}

// "m:ss" as whole seconds (-1 when it is not a clock).
int seconds(const std::string& clock) {
    // Exactly two characters must follow the colon. For "1:07" the colon is at 1 and the size is
    // 4, giving 1 * 60 + 7 = 67; "1:7" has size 3 and gives -1.
    const auto colon = clock.find(':');
    if (colon == std::string::npos || clock.size() != colon + 3) return -1;
    return std::stoi(clock.substr(0, colon)) * 60 + std::stoi(clock.substr(colon + 1));
}

// At 60 frames per second the first press falls at 1 s, under the hint, and the second at 4 s,
// after it has gone. Each key is held for two frames and then released, so that the second press
// is a new one.
const char* const kEscapes = "# the hint window is up for the first 3 s: this one is ignored\n"
                             "60 key Escape down\n62 key Escape up\n"
                             "240 key Escape down\n242 key Escape up\n";

TEST(ProgressScenario, EscapeIsIgnoredUnderTheHintThenPauses) {
    MissionRun r("mission-hint");
    // The same replay is run to three lengths, 120, 300 and 500 frames, to look at the game under
    // the hint, just after the pause and well into it.
    const json early = r.run(kEscapes, 120);
    ASSERT_FALSE(early.is_discarded());
    EXPECT_EQ(early["scene"], "1_les");
    EXPECT_FLOAT_EQ(early["time_scale"].get<float>(), 1.0f);
    EXPECT_TRUE(visible(early, "gui/HintWindow"));
    EXPECT_FALSE(visible(early, "gui/PausePanel"));

    // One second after the second Escape.
    const json paused = r.run(kEscapes, 300);
    EXPECT_FLOAT_EQ(paused["time_scale"].get<float>(), 0.0f);
    EXPECT_FALSE(visible(paused, "gui/HintWindow"));
    EXPECT_TRUE(visible(paused, "gui/PausePanel"));
    EXPECT_TRUE(visible(paused, "gui/PausePanel/Window/ResumeButton"));
    EXPECT_EQ(text(paused, "gui/PausePanel/Window/MissionName"), "MISSION 3");
    EXPECT_FALSE(visible(paused, "VirtualControls/Attack"));
    EXPECT_FALSE(visible(paused, "VirtualControls/MovementRing/Joystick"));
    EXPECT_FALSE(visible(paused, "gui/Hud/PauseButton"));
    EXPECT_EQ(paused["store"]["int"]["napoveda"], 1);
    // the clock counted about four seconds and stands still while the game is paused
    const int at_pause = seconds(text(paused, "gui/Hud/ClockBox/ClockText"));
    // The pause comes at 240 / 60 = 4 s; the clock shows whole seconds, so 3 is accepted too.
    EXPECT_GE(at_pause, 3);
    EXPECT_LE(at_pause, 4);
    // 200 more frames are over three seconds, enough for a running clock to show a different
    // value.
    const json later = r.run(kEscapes, 500);
    EXPECT_EQ(seconds(text(later, "gui/Hud/ClockBox/ClockText")), at_pause);
    EXPECT_FLOAT_EQ(later["time_scale"].get<float>(), 0.0f);
}

TEST(ProgressScenario, ResumeButtonBringsThePlayViewBack) {
    MissionRun r("mission-resume");
    // Pauses with the second Escape at 240, opens and closes the options, then resumes at 300.
    // Going through the options checks that closing them leads back to a pause panel whose resume
    // button works.
    const json d = r.run(std::string(kEscapes) + "270 click OptionsButton\n285 click OptionsDone\n300 click ResumeButton\n",
                         460);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_FLOAT_EQ(d["time_scale"].get<float>(), 1.0f);
    EXPECT_FALSE(visible(d, "gui/PausePanel"));
    EXPECT_FALSE(visible(d, "gui/PausePanel/OptionsWindow"));
    EXPECT_TRUE(visible(d, "VirtualControls/Attack"));
    EXPECT_TRUE(visible(d, "VirtualControls/MovementRing/Joystick"));
    EXPECT_TRUE(visible(d, "gui/Hud/PauseButton"));
    // about seven seconds of play in all: four before the pause, the rest after it
    const int played = seconds(text(d, "gui/Hud/ClockBox/ClockText"));
    // 240 frames before the pause and 160 after it make 400 / 60, about 6.7 s.
    EXPECT_GE(played, 6);
    EXPECT_LE(played, 7);
    // the first-run settings went to the store for the hero and the camera
    const json store = r.saved_store();
    // No preferences were seeded, so these values can only have been written by the game. The
    // tolerance absorbs single-precision rounding: 1.3 as a float is off by about 5e-8.
    EXPECT_NEAR(store["float"]["HorizontalFreeLook"].get<double>(), 1.3, 1e-6);
    EXPECT_NEAR(store["float"]["dohled"].get<double>(), 100.0, 1e-6);
}

TEST(ProgressScenario, PauseButtonAndTheOptionsWindow) {
    MissionRun r("mission-options");
    // Frame 200 is about 3.3 s in, just after the hint has gone. This time the pause comes from
    // the button on the screen instead of Escape.
    const json d = r.run("200 click PauseButton\n230 click OptionsButton\n", 260);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_FLOAT_EQ(d["time_scale"].get<float>(), 0.0f);
    EXPECT_TRUE(visible(d, "gui/PausePanel/OptionsWindow"));
    // With the options open, the pause window's own button for them is hidden.
    EXPECT_FALSE(visible(d, "gui/PausePanel/Window/OptionsButton"));
    EXPECT_TRUE(visible(d, "gui/PausePanel/OptionsWindow/Window/sightOfviewRow/sightOfview"));
}

} // namespace
} // namespace nt
