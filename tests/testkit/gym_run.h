#pragma once
// A headless run of the real executable on a scene (the gym by default), driven by a replay,
// and what its state dump says afterwards.
#include <string>

#include <nlohmann/json.hpp>

#include "tests/testkit/testkit.h"

namespace nt::testkit {

class GymRun {
public:
    // Runs `frames` frames of `replay` with look sensitivities of 1; a failing run is a test failure.
    GymRun(const std::string& name, const std::string& replay, int frames, const std::string& scene = "gym");

    const nlohmann::json* object(const std::string& path) const;
    // The first component of that type on the object, or an empty object.
    const nlohmann::json& component(const std::string& path, const std::string& type) const;
    // A coordinate of the object's world position (1e9 when there is no such object).
    double pos(const std::string& path, int axis) const;
    const nlohmann::json& hero() const { return component("_Ninja", "HeroCtrl"); }
    std::string state() const { return component("_Ninja", "Animator").value("state", ""); }
    std::string log() const { return read_file(dir_.file("ninja-trail.log")); }
    const nlohmann::json& dump() const { return dump_; }

private:
    TempDir dir_;
    nlohmann::json dump_;
};

} // namespace nt::testkit
