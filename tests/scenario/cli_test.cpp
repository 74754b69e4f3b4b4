// Runs the real executable headless and reads what it leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using testkit::TempDir;

struct GameRun {
    int status;
    std::string err;
};

GameRun run_game(const std::string& args, const TempDir& dir) {
    const std::string err = dir.file("stderr.txt");
    const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail " + args + " 2>" + err + " >/dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testkit::read_file(err)};
}

TEST(ScenarioCommandLine, HeadlessGymRunWritesADump) {
    TempDir dir("cli-gym");
    const GameRun r = run_game("--headless --scene gym --frames 120 --level 3 --prefs " + dir.path() +
                               " --dump-state " + dir.file("out.json"),
                           dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto d = nlohmann::json::parse(testkit::read_file(dir.file("out.json")));
    EXPECT_EQ(d["scene"], "gym");
    EXPECT_EQ(d["frame"], 120);
    EXPECT_NEAR(d["time"].get<double>(), 2.0, 1e-3);
    EXPECT_EQ(d["store"]["int"]["level"], 3);
    EXPECT_FALSE(d["objects"].empty());
    const auto store = nlohmann::json::parse(testkit::read_file(dir.file("prefs.json")));
    EXPECT_EQ(store["int"]["level"], 3);
}

TEST(ScenarioCommandLine, ProblemsExitWithStatusTwoAndOneLine) {
    TempDir dir("cli-errors");
    testkit::write_file(dir.file("bad.replay"), "0 down Jump\n1 fly Jump\n");
    testkit::write_file(dir.file("binary.replay"), "0 \x1b]0;owned\x07\x9b" "2J Jump\n");
    const struct { std::string args; std::string message; } cases[] = {
        {"--headless --scene nowhere", "unknown scene 'nowhere'"},
        {"--headless --scene ../etc/passwd", "may not contain a path"},
        {"--headless --frames many", "--frames needs a count"},
        {"--headless --wobble", "unknown option '--wobble'"},
        {"--headless --scene gym --replay " + dir.file("bad.replay"), "line 2: unknown event 'fly'"},
        {"--headless --scene gym --replay " + dir.file("none.replay"), "cannot read the replay"},
        {"--headless --scene gym --replay " + dir.path(), "is a folder, not a file"},
        {"--headless --scene gym --replay /dev/zero", "/dev/zero: larger than 16 MiB"},
        {"--headless --scene gym --replay " + dir.file("binary.replay"),
         "line 1: unknown event '\\x1b]0;owned\\x07\\x9b2J'"},
    };
    for (const auto& c : cases) {
        const GameRun r = run_game(c.args + " --prefs " + dir.path(), dir);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " said: " << r.err;
        EXPECT_EQ(r.err.rfind("ninja-trail: ", 0), 0u) << r.err;
        for (char ch : r.err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "raw byte in " << r.err;
    }
}

} // namespace
} // namespace nt
