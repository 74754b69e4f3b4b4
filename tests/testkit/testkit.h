#pragma once
// Helpers shared by the test suites.
#include <string>

#include "engine/core/world.h"

namespace nt::testkit {

// A fresh empty directory under the build tree, removed when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& name);
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A headless world with the log kept quiet.
WorldConfig quiet_config();

// Installs subsystems that take the world as their only argument, in the order given:
//   testkit::install<PhysicsSystem, NavigationSystem>(world);
template <class... Systems>
void install(World& world) {
    (world.add_subsystem<Systems>(world), ...);
}

// Runs `frames` frames of `dt` seconds.
void run_frames(World& world, int frames, float dt = 1.0f / 60.0f);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

} // namespace nt::testkit
