// The log's levels: info lines reach the file only, warnings and errors the terminal as well,
// each marked with its level.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// Checks a log's outputs against one another: captured stderr, the file's contents and the lines
// kept in memory. The first test has a file open and leaves the terminal settings at their
// defaults. The second has no file, varies echo and terminal level, and still finds each line in
// memory. Stderr capture is process-wide, so each capture has to be fetched before another begins.
TEST(CoreLog, InfoGoesToTheFileWarningsAndErrorsToTheTerminalToo) {
    testkit::TempDir dir("core-log");
    std::string terminal;
    {
        // The log is gone before the file is read back below, so the comparison does not depend on
        // when lines are flushed.
        Log log;
        ASSERT_TRUE(log.open_file(dir.file("game.log")));
        testing::internal::CaptureStderr();
        log.info("VerticalFreeLook ", 1.3f);
        log.warn("stored \"luk\" ", 40, " is outside the 17 bows; using bow 0");
        log.write("a plain write is a warning");
        log.error("Cannot write the state dump to ", "/nowhere");
        terminal = testing::internal::GetCapturedStderr();

        // Starts at a value neither lookup expects, so the checks prove that level_of wrote its
        // result. A fragment such as "plain write" is enough to find the line.
        LogLevel level = LogLevel::Error;
        ASSERT_TRUE(log.level_of("VerticalFreeLook", level));
        EXPECT_EQ(level, LogLevel::Info);
        ASSERT_TRUE(log.level_of("plain write", level));
        EXPECT_EQ(level, LogLevel::Warning);
        EXPECT_FALSE(log.level_of("never said", level));
        EXPECT_EQ(log.recent().front(), "VerticalFreeLook 1.300000"); // kept without the level
    }
    EXPECT_EQ(terminal,
              "warning: stored \"luk\" 40 is outside the 17 bows; using bow 0\n"
              "warning: a plain write is a warning\n"
              "error: Cannot write the state dump to /nowhere\n");
    EXPECT_EQ(testkit::read_file(dir.file("game.log")),
              "VerticalFreeLook 1.300000\n"
              "warning: stored \"luk\" 40 is outside the 17 bows; using bow 0\n"
              "warning: a plain write is a warning\n"
              "error: Cannot write the state dump to /nowhere\n");
}

TEST(CoreLog, TerminalLevelAndEchoChooseWhatTheTerminalShows) {
    const struct { bool echo; LogLevel level; const char* shown; } cases[] = {
        {true, LogLevel::Info, "note\nwarning: odd\nerror: broken\n"},
        {true, LogLevel::Error, "error: broken\n"},
        {false, LogLevel::Info, ""},
    };
    for (const auto& c : cases) {
        Log log;
        log.set_echo_to_stderr(c.echo);
        log.set_terminal_level(c.level);
        testing::internal::CaptureStderr();
        log.info("note");
        log.warn("odd");
        log.error("broken");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
        // Even with echo off, where the terminal gets nothing, the three lines are kept.
        EXPECT_EQ(log.recent().size(), 3u);
    }
}

} // namespace
} // namespace nt
