// A running game asked to stop by SIGTERM or SIGINT ends at the next frame through its normal
// way out: the store and the dump written, the log closed, exit status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/testkit/testkit.h"

extern char** environ;

namespace nt {
namespace {

using testkit::TempDir;
using namespace std::chrono_literals;

// Starts the game with the given arguments, its output into files in `dir`.
pid_t start_game(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> argv_text = {std::string(NT_BINARY_DIR) + "/ninja-trail"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Waits up to `limit` for the process to end; kills it when it does not.
bool wait_for_exit(pid_t pid, int& status, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

TEST(ScenarioSignals, TermAndInterruptEndTheGameCleanly) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        TempDir dir("signal-" + std::to_string(sig));
        const pid_t pid = start_game({"--headless", "--scene", "gym", "--level", "7", "--prefs", dir.path(),
                                      "--dump-state", dir.file("out.json")},
                                     dir);
        ASSERT_GT(pid, 0);
        // The store is written when the scene loads; by then the game is in its frame loop.
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!std::filesystem::exists(dir.file("prefs.json")) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(std::filesystem::exists(dir.file("prefs.json"))) << testkit::read_file(dir.file("stderr.txt"));
        std::this_thread::sleep_for(200ms);
        ASSERT_EQ(kill(pid, sig), 0);

        int status = 0;
        ASSERT_TRUE(wait_for_exit(pid, status, 20s)) << "the game did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << testkit::read_file(dir.file("stderr.txt"));

        const auto store = nlohmann::json::parse(testkit::read_file(dir.file("prefs.json")), nullptr, false);
        ASSERT_FALSE(store.is_discarded());
        EXPECT_EQ(store["int"]["level"], 7);
        const auto dump = nlohmann::json::parse(testkit::read_file(dir.file("out.json")), nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << "no state dump written at exit";
        EXPECT_EQ(dump["scene"], "gym");
        EXPECT_GT(dump["frame"].get<long long>(), 0);
        const std::string log = testkit::read_file(dir.file("ninja-trail.log"));
        EXPECT_NE(log.find(sig == SIGTERM ? "SIGTERM" : "SIGINT"), std::string::npos) << log;
    }
}

} // namespace
} // namespace nt
