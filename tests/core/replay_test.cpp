/*
 * Follows scripted input both ways: text is parsed into a ReplayScript, a ReplayPlayer applies its
 * events as the world steps, and a ReplayRecorder turns live input back into text that load_replay
 * accepts. Input set before a step is recorded for the frame which that step runs. The round-trip
 * tests close the recording world before loading its file, then step a second world the same way,
 * so frame numbers line up.
 */
#include <gtest/gtest.h>

#include "engine/core/replay.h"
#include "engine/core/world.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

TEST(CoreReplay, ParsesEveryEventKind) {
    ReplayScript s;
    std::string error;
    ASSERT_TRUE(parse_replay("# walk\n"
                             "0 down Vertical\n"
                             "2 axis Vertical 1\n"
                             "1 press Jump\n"
                             "3 key LeftShift down\n"
                             "\n"
                             "4 click play again\n"
                             "5 up Vertical\n",
                             s, error))
        << error;
    // Eight lines give six events: the comment and the blank line add none.
    ASSERT_EQ(s.events.size(), 6u);
    // The text puts the axis of frame 2 before the press of frame 1. Once sorted, index and frame
    // agree in this script, which the checks below rely on.
    EXPECT_EQ(s.events[1].kind, ReplayEvent::Press); // sorted by frame
    EXPECT_EQ(s.events[2].kind, ReplayEvent::Axis);
    EXPECT_FLOAT_EQ(s.events[2].value, 1.0f);
    EXPECT_EQ(s.events[3].key, Key::LeftShift);
    EXPECT_EQ(s.events[4].name, "play again"); // widget names may hold spaces
}

TEST(CoreReplay, BadLinesNameTheirLineNumber) {
    const struct { const char* text; const char* expect; } cases[] = {
        {"0 down Jump\nx down Jump\n", "line 2: expected a frame number"},
        {"0 jump Jump\n", "line 1: unknown event 'jump'"},
        {"# c\n\n0 axis Vertical\n", "line 3: expected 'axis"},
        {"0 axis Vertical abc\n", "line 1: expected 'axis"},
        {"0 key Hyper down\n", "line 1: unknown key 'Hyper'"},
        {"0 key W sideways\n", "line 1: expected 'key <KEY> down|up'"},
        {"0 click\n", "line 1: expected a widget object name"},
        {"-3 down Jump\n", "line 1: expected a frame number"},
        {"0 down Jump Kick\n", "line 1: expected one control name"},
        // With the game's control table a typo is caught instead of doing nothing.
        {"0 down Jmup\n", "line 1: unknown control 'Jmup'"},
        {"0 axis vertical 1\n", "line 1: unknown control 'vertical'"},
        // Bytes of a bad line never reach the terminal raw.
        {"0 \x1b[2J\x07 Jump\n", "line 1: unknown event '\\x1b[2J\\x07'"},
        {"\xff\xfe down Jump\n", "line 1: expected a frame number, got '\\xff\\xfe'"},
    };
    const std::string_view controls[] = {"Vertical", "Jump", "Kick"};
    for (const auto& c : cases) {
        ReplayScript s;
        std::string error;
        EXPECT_FALSE(parse_replay(c.text, s, error, controls)) << c.text;
        // Searching backwards from position 0 can match only there, so this tests for a prefix
        // without scanning the rest of the message.
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << c.text << " gave " << error;
        // Printable ASCII only. A byte such as 0xff fails whether char is signed (negative, below
        // 0x20) or unsigned (above 0x7f).
        for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte in " << error;
    }
    ReplayScript s;
    std::string error;
    // The control table applies to controls alone: the key W and the widget name are not in it and
    // still pass, and a widget name may hold bytes outside ASCII.
    EXPECT_TRUE(parse_replay("0 down Jump\n1 axis Vertical 1\n2 key W down\n3 click Hráč\n", s, error, controls))
        << error;
}

TEST(CoreReplay, FilesThatAreNoReplayAreRefused) {
    testkit::TempDir dir("replay-files");
    // /dev/zero never reaches an end, so the load has to give up at its size limit instead of
    // reading until the data stops.
    const struct { std::string path; const char* expect; } cases[] = {
        {dir.path(), "is a folder"},
        {dir.file("missing.txt"), "does not exist"},
        {"/dev/zero", "larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        ReplayScript s;
        std::string error;
        EXPECT_FALSE(load_replay(c.path, s, error)) << c.path;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.path << " gave " << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

TEST(CoreReplay, ARecordingThatCannotBeWrittenSaysSo) {
    testkit::TempDir dir("replay-full");
    {
        // A full disk: every write fails.
        World world(testkit::quiet_config());
        // On Linux /dev/full opens normally and fails only when written to, so this reaches the
        // write error and not the open error.
        auto& recorder = world.add_subsystem<ReplayRecorder>("/dev/full");
        world.input().set_button("Attack", true, InputSource::Keyboard);
        world.step(0.016f);
        world.step(0.016f);
        // The failure already shows before finish() is called, and finish() then reports it too.
        EXPECT_FALSE(recorder.ok());
        EXPECT_FALSE(recorder.finish());
        EXPECT_NE(recorder.error().find("No space left on device"), std::string::npos) << recorder.error();
        int lines = 0;
        // Adds one for each matching line. Two steps and a finish() have passed by now, yet the
        // failure may be logged only once.
        for (const auto& l : world.log().recent()) lines += l.find("Cannot write the recording") != std::string::npos;
        EXPECT_EQ(lines, 1) << "said once";
    }
    World world(testkit::quiet_config());
    auto& folder = world.add_subsystem<ReplayRecorder>(dir.path());
    // A folder is refused on construction, before any step has run.
    EXPECT_FALSE(folder.ok());
    EXPECT_NE(folder.error().find("is a folder"), std::string::npos) << folder.error();
    // A failed recorder in the same world does not keep a second one from working.
    auto& fine = world.add_subsystem<ReplayRecorder>(dir.file("rec.txt"));
    world.step(0.016f);
    EXPECT_TRUE(fine.finish()) << fine.error();
}

TEST(CoreReplay, PlayerDrivesInputFrameByFrame) {
    World world(testkit::quiet_config());
    ReplayScript s;
    std::string error;
    // Both events of frame 3 must take effect in the same step.
    ASSERT_TRUE(parse_replay("1 down Attack\n2 up Attack\n3 press Jump\n3 key W down\n", s, error));
    world.add_subsystem<ReplayPlayer>(std::move(s));
    world.step(0.016f); // frame 0
    EXPECT_FALSE(world.input().button("Attack").held);
    world.step(0.016f); // frame 1
    // pressed and released mark the change itself, so each is checked right after the step that
    // plays its event.
    EXPECT_TRUE(world.input().button("Attack").pressed);
    world.step(0.016f); // frame 2
    EXPECT_TRUE(world.input().button("Attack").released);
    world.step(0.016f); // frame 3
    EXPECT_TRUE(world.input().button("Jump").pressed);
    EXPECT_TRUE(world.input().key_pressed(Key::W));
    // A press lets go by itself on the following frame, while a key that went down stays held
    // until an up event, which this script never gives.
    world.step(0.016f);
    EXPECT_FALSE(world.input().button("Jump").held);
    EXPECT_TRUE(world.input().key_held(Key::W));
}

TEST(CoreReplay, RecordingReplaysToTheSameInput) {
    testkit::TempDir dir("replay-record");
    const std::string path = dir.file("rec.txt");
    {
        World world(testkit::quiet_config());
        world.add_subsystem<ReplayRecorder>(path);
        // An idle step first, so the changes below fall on frame 1. The recording has to keep that
        // gap and not start at its first event.
        world.step(0.016f);
        world.input().set_button("Attack", true, InputSource::Keyboard);
        world.input().set_axis("Vertical", 0.5f, InputSource::Keyboard);
        world.input().set_key(Key::W, true);
        world.step(0.016f);
        world.input().set_button("Attack", false, InputSource::Keyboard);
        world.step(0.016f);
    }
    ReplayScript s;
    std::string error;
    ASSERT_TRUE(load_replay(path, s, error)) << error;
    World world(testkit::quiet_config());
    world.add_subsystem<ReplayPlayer>(std::move(s));
    // Two steps play frames 0 and 1; the button, axis and key set before the recorder's second
    // step are all in place after them.
    world.step(0.016f);
    world.step(0.016f);
    EXPECT_TRUE(world.input().button("Attack").held);
    EXPECT_FLOAT_EQ(world.input().axis("Vertical"), 0.5f);
    EXPECT_TRUE(world.input().key_held(Key::W));
    world.step(0.016f);
    EXPECT_FALSE(world.input().button("Attack").held);
}

TEST(CoreReplay, AxesReplayBitForBit) {
    // Stick values as a pad or an autopilot gives them: any rounding in the file, or a small
    // change left out, sends a replayed run somewhere else.
    const float values[] = {0.72345679f, 0.72349f, -0.0000123f, 1.0f / 3.0f, 0.0f};
    testkit::TempDir dir("replay-axes");
    const std::string path = dir.file("rec.txt");
    {
        World world(testkit::quiet_config());
        world.add_subsystem<ReplayRecorder>(path);
        // One value per step puts value i on frame i, and the loop that replays them steps in the
        // same rhythm.
        for (const float v : values) {
            world.input().set_axis("HorizontalFreeLook", v, InputSource::Replay);
            world.step(0.016f);
        }
    }
    ReplayScript s;
    std::string error;
    ASSERT_TRUE(load_replay(path, s, error)) << error;
    World world(testkit::quiet_config());
    world.add_subsystem<ReplayPlayer>(std::move(s));
    for (const float v : values) {
        world.step(0.016f);
        // Exact equality on purpose: EXPECT_FLOAT_EQ would let a few units in the last place slip
        // through. The first two values differ by only about 0.00003, so a recorder that skipped
        // small changes would replay the first one twice and fail here.
        EXPECT_EQ(world.input().axis("HorizontalFreeLook"), v);
    }
}

} // namespace
} // namespace nt
