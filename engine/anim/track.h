#pragma once
// Transform keyframes for animating plain objects (doors, levers, spinning projectiles,
// camera moves): offsets from the target's rest pose over normalized time.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace nt {

struct TrackKey {
    float t = 0;                 // normalized time, 0..1
    Vec3 position{0.0f};         // added to the rest position (parent space)
    Vec3 rotation{0.0f};         // Euler degrees applied on top of the rest rotation
    Vec3 scale{1.0f};            // multiplies the rest scale
};

struct Track {
    std::string target;          // child path from the animated object; empty: the object itself
    std::vector<TrackKey> keys;  // sorted by t
    Vec3 spin{0.0f};             // extra Euler degrees per cycle (one full cycle per length)
    bool moves = false, turns = false, scales = false;

    bool empty() const { return keys.empty() && spin == Vec3(0.0f); }
    // Offsets at normalized time t (the caller wraps or clamps t).
    void sample(float t, Vec3& position, Quat& rotation, Vec3& scale) const;
};

// {"target": "Hinge", "keys": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [0, 90, 0]}],
//  "spin": [0, 0, 360]}
bool parse_track(const nlohmann::json& j, Track& out, std::string& error);

} // namespace nt
