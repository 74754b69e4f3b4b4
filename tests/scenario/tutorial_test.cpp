// The training ground through the executable: a replay plays the guided tutorial's first
// stages (Next, looking up, the pause and options panels) and the dump shows the stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;

// The caller owns the directory, so two calls can share one store. `prefs` is written only when it
// isn't empty; leaving it out keeps whatever an earlier run saved, which the skipping test relies
// on.
json run_tutorial(const testkit::TempDir& dir, const std::string& replay, int frames, const std::string& prefs = {}) {
    testkit::write_file(dir.file("input.replay"), replay);
    if (!prefs.empty()) testkit::write_file(dir.file("prefs.json"), prefs);
    // The scene name contains a space, so it must reach the shell in quotes.
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene \"0_Combat tutorial\"" +
                            " --frames " + std::to_string(frames) + " --replay " + dir.file("input.replay") +
                            " --prefs " + dir.path() + " --dump-state " + dir.file("dump.json") + " 2>" +
                            dir.file("stderr.txt") + " >/dev/null";
    const int raw = std::system(cmd.c_str());
    // -1 stands for an end without an exit code, such as by a signal, and so never equals 0.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << testkit::read_file(dir.file("stderr.txt"));
    return json::parse(testkit::read_file(dir.file("dump.json")), nullptr, false);
}

// value() with a default skips entries that lack the key, where [] on a const object requires it
// to exist. The result points into `dump`, which must outlive it.
const json* component(const json& dump, const std::string& path, const std::string& type) {
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path)
            for (const json& c : o["components"])
                if (c.value("type", "") == type) return &c;
    return nullptr;
}

// A missing widget simply counts as not visible here, without a failure, so EXPECT_FALSE also
// holds when the widget doesn't exist at all.
bool widget_visible(const json& dump, const std::string& path) {
    for (const json& w : dump["widgets"])
        if (w.value("path", "") == path) return w.value("visible", false);
    return false;
}

// Frames at 60 per second: the welcome types from 0.5 s, the camera message from 4.5 s and its
// wait for Next from about 7.5 s.
const char* kFirstStages =
    "# stage 1: Next, then look up on the pad once the finger shows\n"
    "520 press Next\n"
    "840 axis VerticalFreeLook -1\n"
    "900 axis VerticalFreeLook 0\n"
    "# stage 2: two messages with Next, then the gearwheel and Options\n"
    "1280 press Next\n"
    "1700 press Next\n"
    "1800 click PauseButton\n"
    "1830 click OptionsButton\n";

TEST(TutorialScenario, AReplayPlaysTheFirstStagesUpToTheSlider) {
    testkit::TempDir dir("tutorial_scenario_stages");
    // The last click is at frame 1830; the other 170 frames let the next message appear in full
    // before the dump.
    const json dump = run_tutorial(dir, kFirstStages, 2000);
    ASSERT_FALSE(dump.is_discarded()) << testkit::read_file(dir.file("stderr.txt"));
    const json* tut = component(dump, "Tutorial", "TutorialProNooby");
    ASSERT_NE(tut, nullptr);
    EXPECT_EQ((*tut)["stage"], 2);
    EXPECT_EQ((*tut)["message"],
              "And now try to change the slider vertical sensitivity to set the sensitivity for vertical camera control.");
    EXPECT_EQ((*tut)["skip"], false);
    EXPECT_EQ((*tut)["enable"][2], 0) << "the options panel step is done";
    EXPECT_TRUE(widget_visible(dump, "gui/PausePanel/OptionsWindow/Window/VerticalFreeLookRow/VerticalFreeLook"));
    // An open pause panel normally stops time, which would also stall the tutorial's messages.
    EXPECT_DOUBLE_EQ(dump["time_scale"].get<double>(), 1.0) << "the tutorial runs over the open pause";
    // contains() has to come first, because reading an absent key from a const object is
    // undefined.
    EXPECT_FALSE(dump["store"]["int"].contains("TutorialNoob") && dump["store"]["int"]["TutorialNoob"] == 1);
}

TEST(TutorialScenario, WithoutLookingUpTheFirstStageWaits) {
    testkit::TempDir dir("tutorial_scenario_wait");
    // The same Next as in the full replay but no look up. By frame 1400 that replay is already in
    // stage 2, so still being in stage 1 shows that time alone doesn't move the tutorial on.
    const json dump = run_tutorial(dir, "520 press Next\n", 1400);
    const json* tut = component(dump, "Tutorial", "TutorialProNooby");
    ASSERT_NE(tut, nullptr);
    EXPECT_EQ((*tut)["stage"], 1);
    EXPECT_EQ((*tut)["enable"][0], 1) << "armed and waiting for the look up";
    EXPECT_TRUE(widget_visible(dump, "TutorialCanvas/FingerRoot/ruka"));
}

TEST(TutorialScenario, SkippingStoresTutorialNoobAndTheNextVisitIsSilent) {
    testkit::TempDir dir("tutorial_scenario_skip");
    // The skip takes two clicks, the button and then its confirmation ten frames later.
    const json first = run_tutorial(dir, "60 click SkipButton\n70 click SkipYes\n", 120);
    EXPECT_EQ(first["store"]["int"]["TutorialNoob"], 1);
    EXPECT_DOUBLE_EQ(first["time_scale"].get<double>(), 1.0);
    // Same directory and no preferences given, so the stored TutorialNoob is still there. 400
    // frames are about 6.7 s, past both 0.5 s and 4.5 s, when the first two messages would
    // otherwise start; an empty message therefore means silence, not an early look.
    const json again = run_tutorial(dir, "", 400);
    const json* tut = component(again, "Tutorial", "TutorialProNooby");
    ASSERT_NE(tut, nullptr);
    EXPECT_EQ((*tut)["message"], "");
    EXPECT_EQ((*tut)["skip"], true);
    EXPECT_FALSE(widget_visible(again, "TutorialCanvas/SkipButton"));
}

} // namespace
} // namespace nt
