// Runs the real executable headless and reads what it leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using testkit::TempDir;

// Starts the game binary through the shell and judges it by its exit status, its two output
// streams and the files it writes. run_game builds the command, waits for it to end and returns
// the captured text, which the tests match against expected messages or use beside the JSON dump
// and prefs.json. Several table tests reuse one folder, so the next run overwrites stdout.txt and
// stderr.txt, while a GameRun keeps its own copy. Status 2 marks refused arguments or input, 1 an
// output or store that failed during the run.
struct GameRun {
    // The exit code, or -1 when the shell itself was ended by a signal. A run that timeout cuts
    // off shows as 124.
    int status;
    std::string err;
    std::string out;
};

// `shell` runs before the game in the same shell ("ulimit -f 4").
GameRun run_game(const std::string& args, const TempDir& dir, const std::string& shell = "") {
    const std::string err = dir.file("stderr.txt"), out = dir.file("stdout.txt");
    // The prefix shares the shell with the game, so limits and ignored signals set there are
    // inherited. The redirections belong to the game's command alone. Nothing is quoted, so the
    // shell expands args, which one case below relies on, and paths must hold no spaces.
    const std::string cmd = (shell.empty() ? "" : shell + "; ") + "timeout 120 " + std::string(NT_BINARY_DIR) +
                            "/ninja-trail " + args + " 2>" + err + " >" + out;
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked first. Both
    // files are complete by now because the shell has waited for the game.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testkit::read_file(err), testkit::read_file(out)};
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
    // 120 frames at 60 a second make 2.0 seconds of game time; the tolerance covers rounding in
    // the sum.
    EXPECT_NEAR(d["time"].get<double>(), 2.0, 1e-3);
    EXPECT_EQ(d["store"]["int"]["level"], 3);
    EXPECT_FALSE(d["objects"].empty());
    // The level has to reach the saved store too, not just the state in memory that the dump
    // shows.
    const auto store = nlohmann::json::parse(testkit::read_file(dir.file("prefs.json")));
    EXPECT_EQ(store["int"]["level"], 3);
}

TEST(ScenarioCommandLine, ProblemsExitWithStatusTwoAndOneLine) {
    TempDir dir("cli-errors");
    testkit::write_file(dir.file("bad.replay"), "0 down Jump\n1 fly Jump\n");
    // The literal is split after \x9b because a hex escape takes every hex digit that follows, and
    // the 2 of "2J" would be swallowed into it.
    testkit::write_file(dir.file("binary.replay"), "0 \x1b]0;owned\x07\x9b" "2J Jump\n");
    testkit::write_file(dir.file("typo.replay"), "0 press Jump\n1 down Jmup\n");
    // Each message is a part of the expected stderr, with control bytes in their printable form,
    // such as \x1b for the escape byte. The last case lets the shell's printf produce that byte,
    // so the C++ source needs a doubled backslash.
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
        {"--headless --scene gym --replay " + dir.file("typo.replay"), "line 2: unknown control 'Jmup'"},
        {"--headless --scene build", "scenes/build.json: not a scene (it needs a list of objects)"},
        {"--headless --scene \"$(printf 'a\\033[2J')\"", "scene name 'a\\x1b[2J' may not contain a path"},
    };
    for (const auto& c : cases) {
        const GameRun r = run_game(c.args + " --prefs " + dir.path(), dir);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " said: " << r.err;
        // rfind with position 0 can match at the very start and nowhere else, which makes this a
        // prefix test.
        EXPECT_EQ(r.err.rfind("ninja-trail: ", 0), 0u) << r.err;
        // Where char is signed, a byte such as 0x9b is negative and fails the lower bound, so
        // bytes above 0x7f are caught on either kind of platform.
        for (char ch : r.err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "raw byte in " << r.err;
    }
}

TEST(ScenarioCommandLine, HelpNamesEveryFlagWithItsMeaningAndTheControls) {
    TempDir dir("cli-help");
    const GameRun r = run_game("--help", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* flag : {"--scene NAME", "--level N", "--headless", "--frames N", "--fps N", "--replay FILE",
                             "--record FILE", "--prefs DIR", "--seed N", "--dump-state FILE", "--screenshot FILE",
                             "--window WxH", "--fullscreen", "-h, --help"}) {
        // The newline and two spaces tie the match to the start of an indented row, so a flag
        // mentioned inside another row's text does not count.
        const auto at = r.out.find("\n  " + std::string(flag));
        ASSERT_NE(at, std::string::npos) << flag << " in\n" << r.out;
        // Each flag's line goes on to say what it does.
        const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
        // The row includes its two leading spaces, so more than ten characters must follow the
        // flag, padding included. For "--seed N", 8 long, the row must be longer than 20.
        EXPECT_GT(line.size(), std::string(flag).size() + 12) << line;
    }
    // The controls come from the binding table, with what they do.
    EXPECT_NE(r.out.find("Controls"), std::string::npos);
    const auto jump = r.out.find("\n  Jump ");
    ASSERT_NE(jump, std::string::npos) << r.out;
    const std::string row = r.out.substr(jump + 1, r.out.find('\n', jump + 1) - jump - 1);
    // The search is case-sensitive: "jump" cannot be met by the control's name "Jump" and has to
    // come from the description.
    for (const char* part : {"jump", "Space", "A"}) EXPECT_NE(row.find(part), std::string::npos) << row;
    EXPECT_NE(r.out.find("sprint"), std::string::npos);
}

TEST(ScenarioCommandLine, LevelOutsideTheMissionsSaysWhatItPlays) {
    // 0, 31 and -4 lie outside 1 to 30 and fall back to 1 with a note; 30 is the upper edge and is
    // kept silently.
    const struct { const char* level; int stored; bool noted; } cases[] = {
        {"0", 1, true}, {"31", 1, true}, {"-4", 1, true}, {"30", 30, false}, {"7", 7, false}};
    for (const auto& c : cases) {
        // A new folder for each case keeps the level saved by one run from reaching the next.
        TempDir dir("cli-level");
        const GameRun r = run_game(std::string("--headless --scene gym --frames 2 --level ") + c.level + " --prefs " +
                                       dir.path() + " --dump-state " + dir.file("out.json"),
                                   dir);
        ASSERT_EQ(r.status, 0) << c.level << ": " << r.err;
        const auto d = nlohmann::json::parse(testkit::read_file(dir.file("out.json")));
        EXPECT_EQ(d["store"]["int"]["level"], c.stored) << c.level;
        const std::string note = std::string("ninja-trail: --level ") + c.level + " is not a mission (1 to 30); playing mission 1\n";
        // The whole of stderr is compared, so an extra line fails the case just as a missing note
        // does.
        EXPECT_EQ(r.err, c.noted ? note : std::string()) << c.level;
    }
}

// Started away from the menu on an empty store, the game has what the menu seeds on a first run;
// a store that holds values is left as it is. The terminal shows no info lines.
TEST(ScenarioCommandLine, AFreshStoreStartsWithTheFirstRunValues) {
    TempDir fresh("cli-fresh");
    const GameRun r = run_game("--headless --scene gym --frames 30 --prefs " + fresh.path() + " --dump-state " +
                                   fresh.file("out.json"),
                               fresh);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto d = nlohmann::json::parse(testkit::read_file(fresh.file("out.json")));
    EXPECT_EQ(d["store"]["int"]["gold"], 20);
    EXPECT_EQ(d["store"]["int"]["ad"], 0);
    EXPECT_EQ(d["store"]["text"]["zbran"], "mec");
    EXPECT_NEAR(d["store"]["float"]["xp"].get<double>(), 1000.0, 1e-3);
    // The tolerance leaves room for single precision, where 1.3 is off by about 5e-8.
    EXPECT_NEAR(d["store"]["float"]["HorizontalFreeLook"].get<double>(), 1.3, 1e-6);
    const std::string log = testkit::read_file(fresh.file("ninja-trail.log"));
    EXPECT_NE(log.find("\nVerticalFreeLook 1.3"), std::string::npos) << log; // info lines in the file only
    EXPECT_EQ(log.find("warning: Create_Weapon"), std::string::npos) << log;

    TempDir kept("cli-kept");
    testkit::write_file(kept.file("prefs.json"), R"({"format": 1, "int": {"gold": 7}, "float": {}, "text": {}})");
    ASSERT_EQ(run_game("--headless --scene gym --frames 2 --prefs " + kept.path() + " --dump-state " +
                           kept.file("out.json"),
                       kept)
                  .status,
              0);
    d = nlohmann::json::parse(testkit::read_file(kept.file("out.json")));
    EXPECT_EQ(d["store"]["int"]["gold"], 7);
    // A fresh store gets "ad" as 0, so its absence here shows that seeding was skipped as a whole
    // and did not fill the gaps around gold.
    EXPECT_FALSE(d["store"]["int"].contains("ad"));
}

// Counts occurrences, not lines: two on one line give 2. The search resumes one character further
// on, so overlapping matches count as well. The part must not be empty, since that would match at
// every position.
int lines_with(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ScenarioCommandLine, OutputsThatFailSayItOnceAndSetTheStatus) {
    TempDir dir("cli-outputs");
    // Nobody reads from this pipe, so a plain blocking open for writing would hang until timeout
    // ends the run.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    const struct {
        std::string args;
        // A folder given for the recording is refused with 2, while a dump to the same folder
        // gives 1. /dev/full can be opened but fails on writing, and /dev/null counts as a
        // success.
        int status;
        std::string message;
    } cases[] = {
        {"--dump-state " + dir.file("pipe"), 1, "Cannot write the state dump: " + dir.file("pipe") + ": a pipe with no reader"},
        {"--dump-state " + dir.file("folder"), 1, "Cannot write the state dump: " + dir.file("folder") + ": is a folder"},
        {"--dump-state /dev/null", 0, ""},
        {"--record /dev/full", 1, "Cannot write the recording /dev/full: No space left on device"},
        {"--record " + dir.file("folder"), 2, "cannot write the recording " + dir.file("folder") + ": is a folder"},
        {"--screenshot shot.png", 1, "No window to take a screenshot from; shot.png not written"},
    };
    for (const auto& c : cases) {
        const GameRun r = run_game("--headless --scene gym --frames 5 --prefs " + dir.path() + " " + c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.args << " said: " << r.err;
        // An empty message means that the status alone is checked.
        if (!c.message.empty()) EXPECT_EQ(lines_with(r.err, c.message), 1) << c.args << " said: " << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe"))) << "a pipe is never replaced by a file";
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));

    // A link to the dump stays a link; its target gets the dump.
    std::filesystem::create_symlink("real.json", dir.file("link.json"));
    // real.json does not exist yet, so the link dangles and the run has to create the target
    // through it. Renaming a finished file over the link would replace the link itself.
    const GameRun r = run_game("--headless --scene gym --frames 5 --prefs " + dir.path() + " --dump-state " + dir.file("link.json"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.json")));
    EXPECT_EQ(nlohmann::json::parse(testkit::read_file(dir.file("real.json")))["scene"], "gym");
}

TEST(ScenarioCommandLine, AStoreThatCannotBeKeptIsSaidOnceAndLeftAlone) {
    TempDir dir("cli-store");
    // A pipe, a folder and a read error where prefs.json should be: no hang, nothing replaced.
    const struct {
        const char* name;
        // Puts the obstacle at the path it is given. /proc/self/mem can be opened, but reading
        // from its start fails because nothing is mapped at address 0, which gives a read error
        // without a broken disk.
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a folder, not a file"},
        {"read-error", [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); }, "Input/output error"},
    };
    for (const auto& c : cases) {
        // A folder for each case also means a log for each case, which the count of exactly one
        // log line below depends on.
        const std::string prefs = dir.file(c.name);
        std::filesystem::create_directory(prefs);
        c.make(prefs + "/prefs.json");
        // symlink_status looks at the link and not its target, so a link replaced by a regular
        // file would be noticed.
        const auto kind = std::filesystem::symlink_status(prefs + "/prefs.json").type();
        const GameRun r = run_game("--headless --scene mainMenu --frames 10 --prefs " + prefs, dir);
        EXPECT_EQ(r.status, 1) << c.name << " said: " << r.err;
        EXPECT_EQ(lines_with(r.err, "Preference file " + prefs + "/prefs.json cannot be read (" + c.reason +
                                        "); it is left as it is and this session's preferences are not saved"), 1)
            << c.name << " said: " << r.err;
        EXPECT_EQ(lines_with(testkit::read_file(prefs + "/ninja-trail.log"), "cannot be read"), 1) << c.name;
        EXPECT_EQ(std::filesystem::symlink_status(prefs + "/prefs.json").type(), kind) << c.name;
        EXPECT_FALSE(std::filesystem::exists(prefs + "/prefs.json.tmp")) << c.name;
    }

    // A disk too full for the store: said once, the status tells it, the old file stays whole.
    const std::string full = dir.file("full");
    std::filesystem::create_directory(full);
    const std::string old = R"({"format": 1, "int": {"gold": 7}})";
    testkit::write_file(full + "/prefs.json", old);
    // Going over the file size limit normally kills the process with SIGXFSZ. With that signal
    // ignored, the write fails with "File too large" and the game can report it. The limit also
    // covers the captured stderr.txt, so the messages must stay short.
    const GameRun r = run_game("--headless --scene mainMenu --frames 30 --prefs " + full, dir, "trap '' XFSZ; ulimit -f 1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(lines_with(r.err, "Preferences not saved: "), 1) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    // With exceptions turned off, broken JSON comes back as a discarded value, so a half-written
    // store fails the assertion instead of throwing.
    const auto kept = nlohmann::json::parse(testkit::read_file(full + "/prefs.json"), nullptr, false);
    ASSERT_FALSE(kept.is_discarded());
    EXPECT_EQ(kept["int"]["gold"], 7);
}

} // namespace
} // namespace nt
