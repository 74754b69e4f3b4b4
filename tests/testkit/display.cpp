#include "tests/testkit/display.h"

#include <filesystem>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nt::testkit {

int run_under_xvfb(const std::string& filter) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) return -1;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Parallel runs start their search for a free display at different numbers.
    const std::string first_display = std::to_string(100 + ::getpid() % 800);
    std::vector<std::string> args = {"xvfb-run", "-a", "-n", first_display, "-s", "-screen 0 1280x720x24",
                                     self, "--gtest_filter=" + filter};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv(kXvfbChildVariable, "1", 1);
    // The GL driver and the session-bus client keep allocations past exit; in sanitizer
    // builds the window copy skips the leak check (every other test keeps it).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string saved = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved.empty() ? std::string("detect_leaks=0") : saved + ":detect_leaks=0").c_str(), 1);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), environ);
    unsetenv(kXvfbChildVariable);
    if (asan) setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

} // namespace nt::testkit
