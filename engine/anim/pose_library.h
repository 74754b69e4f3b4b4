#pragma once
// Procedural poses of the humanoid, keyed by name ("idle", "run", "slash1" ...).
// A pose is a function of normalized time: [0, 1) around a loop, [0, 1] for a move that
// plays once. Poses that travel report a root velocity in the character's frame
// (units per second at playback speed 1) and a turn rate in degrees per second.
#include <span>
#include <string_view>

#include "engine/anim/pose.h"
#include "engine/core/name.h"

namespace nt {

struct PoseSample {
    Pose pose;
    Vec3 velocity{0.0f};
    float turn = 0.0f;
};

struct PoseKit; // authoring helper, internal to the library

struct PoseDef {
    std::string_view name;
    void (*fill)(float t, PoseKit& kit);
    float length;  // seconds at speed 1
    bool loop;
    NameId id;
};

const PoseDef* find_pose(NameId id);
inline const PoseDef* find_pose(std::string_view name) { return find_pose(hash_name(name)); }
std::span<const PoseDef> all_poses();

// Evaluates a pose at normalized time t (wrapped for loops, clamped otherwise).
void sample_pose(const PoseDef& def, float t, PoseSample& out);

} // namespace nt
