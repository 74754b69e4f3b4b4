#pragma once
// Procedural poses of the humanoid by name ("idle", "run" ...), as a game adds them; each
// world's animation subsystem keeps one library (AnimSystem::poses()).
// A pose is a function of normalized time: [0, 1) around a loop, [0, 1] for a move that
// plays once, written with the kit of engine/anim/pose_kit.h. Poses that travel report a root
// velocity in the character's frame (units per second at playback speed 1) and a turn rate
// in degrees per second.
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim/pose.h"
#include "engine/core/name.h"

namespace nt {

struct PoseSample {
    Pose pose;
    Vec3 velocity{0.0f};
    float turn = 0.0f;
};

struct PoseKit;
using PoseFill = void (*)(float t, PoseKit& kit);

struct PoseDef {
    std::string name;
    PoseFill fill = nullptr;
    float length = 1; // seconds at speed 1
    bool loop = true;
    NameId id = 0;
};

// A line of a game's pose table.
struct PoseEntry {
    const char* name;
    PoseFill fill;
    float length; // seconds at speed 1
    bool loop;
};

class PoseLibrary {
public:
    // Adds a pose under a new name; false (and nothing changes) when the name is empty or
    // taken, the fill is null or the length is not above 0. Poses stay where they are as more
    // are added, so controllers may keep pointers to them.
    bool add(std::string_view name, PoseFill fill, float length, bool loop);
    // Adds every entry of a table; returns how many were added.
    int add(std::span<const PoseEntry> entries);
    const PoseDef* find(NameId id) const;
    const PoseDef* find(std::string_view name) const { return find(hash_name(name)); }
    std::size_t size() const { return poses_.size(); }

private:
    std::deque<PoseDef> poses_;
    std::unordered_map<NameId, const PoseDef*> by_id_;
};

// Evaluates a pose at normalized time t (wrapped for loops, clamped otherwise).
void sample_pose(const PoseDef& def, float t, PoseSample& out);

} // namespace nt
