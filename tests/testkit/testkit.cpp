/*
 * Gives tests a directory of their own, a headless configuration, fixed-step frames and whole-file
 * reading and writing.
 */
#include "tests/testkit/testkit.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace nt::testkit {

TempDir::TempDir(const std::string& name) {
    // The process id keeps test binaries running side by side out of each other's directories.
    path_ = std::string(NT_BINARY_DIR) + "/test-tmp/" + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

WorldConfig quiet_config() {
    WorldConfig c;
    c.headless = true;
    c.log_to_stderr = false;
    c.content_dir = std::string(NT_SOURCE_DIR) + "/content";
    return c;
}

void run_frames(World& world, int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.step(dt);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace nt::testkit
