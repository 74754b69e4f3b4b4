/*
 * Keeps poses in a deque with a map from hashed name to address, and evaluates one by running its
 * fill on a fresh kit, then turning each bone's angles into a quaternion.
 */
#include "engine/anim/pose_library.h"

#include <cmath>

#include "engine/anim/pose_kit.h"

namespace nt {

namespace {

// Finishes a kit into quaternions.
Quat euler_quat(const Vec3& d) {
    if (d.x == 0 && d.y == 0 && d.z == 0) return Quat(1, 0, 0, 0);
    float hx = posing::rad(d.x) * 0.5f, hy = posing::rad(d.y) * 0.5f, hz = posing::rad(d.z) * 0.5f;
    Quat qx(std::cos(hx), std::sin(hx), 0, 0);
    Quat qy(std::cos(hy), 0, std::sin(hy), 0);
    Quat qz(std::cos(hz), 0, 0, std::sin(hz));
    // Rotations apply from the right: z first, then x, then y.
    return qy * qx * qz;
}

} // namespace

bool PoseLibrary::add(std::string_view name, PoseFill fill, float length, bool loop) {
    if (name.empty() || !fill || !(length > 0)) return false;
    const NameId id = hash_name(name);
    // The id stands for the name in lookups, so a new name whose hash equals a stored one is
    // refused too.
    if (by_id_.count(id)) return false;
    poses_.push_back(PoseDef{std::string(name), fill, length, loop, id});
    by_id_[id] = &poses_.back();
    return true;
}

int PoseLibrary::add(std::span<const PoseEntry> entries) {
    int added = 0;
    for (const PoseEntry& e : entries) added += e.name && add(e.name, e.fill, e.length, e.loop) ? 1 : 0;
    return added;
}

const PoseDef* PoseLibrary::find(NameId id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

void sample_pose(const PoseDef& def, float t, PoseSample& out) {
    // For example -0.25 wraps to 0.75, and 1.0 to 0.
    if (def.loop) t -= std::floor(t);
    else t = posing::clamp01(t);
    PoseKit kit;
    def.fill(t, kit);
    for (int i = 0; i < kBoneCount; ++i) out.pose.rotation[i] = euler_quat(kit.e[i]);
    out.pose.hips_offset = kit.hips;
    out.velocity = kit.vel;
    out.turn = kit.turn;
}

} // namespace nt
