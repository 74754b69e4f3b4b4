/*
 * Holds the skeleton's name and parent tables, the bone masks and the ways of mixing poses.
 * Rotations are mixed as four-component vectors and renormalised, with signs flipped where needed
 * because q and -q are the same turn. One pose is layered over another through a mask, while
 * several weighted poses go through the accumulator: reset, add, then finish.
 */
#include "engine/anim/pose.h"

#include <cmath>

namespace nt {

namespace {

constexpr std::array<std::string_view, kBoneCount> kBoneNames = {
    "root", "spine", "spine2", "neck", "head",
    "upperarm_L", "forearm_L", "hand_L",
    "upperarm_R", "forearm_R", "hand_R",
    "thigh_L", "shin_L", "foot_L", "toe_L",
    "thigh_R", "shin_R", "foot_R", "toe_R",
};

// Indexed by Bone like the names, so both tables must follow the enum's order. Parents come before
// their children; Count marks the hips as having none.
constexpr std::array<Bone, kBoneCount> kParents = {
    Bone::Count, Bone::Hips, Bone::Spine, Bone::Chest, Bone::Neck,
    Bone::Chest, Bone::UpperArmL, Bone::ForearmL,
    Bone::Chest, Bone::UpperArmR, Bone::ForearmR,
    Bone::Hips, Bone::ThighL, Bone::ShinL, Bone::FootL,
    Bone::Hips, Bone::ThighR, Bone::ShinR, Bone::FootR,
};

Vec4 as_vec(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat as_quat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

Quat nlerp(const Quat& a, const Quat& b, float t) {
    Vec4 va = as_vec(a), vb = as_vec(b);
    if (glm::dot(va, vb) < 0) vb = -vb;
    Vec4 r = va + (vb - va) * t;
    float len = glm::length(r);
    return len > 1e-8f ? as_quat(r / len) : a;
}

} // namespace

std::string_view bone_name(Bone b) {
    int i = bone_index(b);
    return i >= 0 && i < kBoneCount ? kBoneNames[i] : std::string_view{};
}

Bone parent_bone(Bone b) {
    int i = bone_index(b);
    return i >= 0 && i < kBoneCount ? kParents[i] : Bone::Count;
}

BoneMask upper_body_mask() {
    BoneMask m = 0;
    for (Bone b : {Bone::Spine, Bone::Chest, Bone::Neck, Bone::Head, Bone::UpperArmL, Bone::ForearmL,
                   Bone::HandL, Bone::UpperArmR, Bone::ForearmR, Bone::HandR})
        m |= bone_bit(b);
    return m;
}

// Taken as the complement, so the two halves never overlap and together cover the skeleton.
BoneMask lower_body_mask() { return kAllBones & ~upper_body_mask(); }

bool bone_mask_from_name(std::string_view name, BoneMask& out) {
    // An empty name means the full body; an unknown word leaves out unchanged.
    if (name == "full" || name.empty()) { out = kAllBones; return true; }
    if (name == "upper") { out = upper_body_mask(); return true; }
    if (name == "lower" || name == "legs") { out = lower_body_mask(); return true; }
    if (name == "arms") {
        out = 0;
        for (Bone b : {Bone::UpperArmL, Bone::ForearmL, Bone::HandL, Bone::UpperArmR, Bone::ForearmR, Bone::HandR})
            out |= bone_bit(b);
        return true;
    }
    return false;
}

void PoseBlender::reset() {
    sum_.fill(Vec4(0.0f));
    offset_ = Vec3(0.0f);
    total_ = 0.0f;
}

void PoseBlender::add(const Pose& pose, float weight) {
    if (weight <= 0.0f) return;
    bool first = total_ <= 0.0f;
    for (int i = 0; i < kBoneCount; ++i) {
        Vec4 q = as_vec(pose.rotation[i]);
        // Aligned with the running sum, so opposite signs of one rotation add up instead of
        // cancelling.
        if (!first && glm::dot(sum_[i], q) < 0) q = -q;
        sum_[i] += q * weight;
    }
    offset_ += pose.hips_offset * weight;
    total_ += weight;
}

bool PoseBlender::finish(Pose& out) const {
    if (total_ <= 0.0f) return false;
    for (int i = 0; i < kBoneCount; ++i) {
        float len = glm::length(sum_[i]);
        out.rotation[i] = len > 1e-8f ? as_quat(sum_[i] / len) : Quat(1, 0, 0, 0);
    }
    // Weights need not add up to 1: offsets 0 and 0.1 weighted 1 and 3 give 0.3 / 4 = 0.075.
    out.hips_offset = offset_ / total_;
    return true;
}

void blend_pose_over(Pose& out, const Pose& over, float weight, BoneMask mask) {
    if (weight <= 0.0f) return;
    if (weight > 1.0f) weight = 1.0f;
    for (int i = 0; i < kBoneCount; ++i)
        if (mask & (1u << i)) out.rotation[i] = nlerp(out.rotation[i], over.rotation[i], weight);
    // Without the hips in the mask the offset stays, so an upper-body layer cannot shift the whole
    // character.
    if (mask & bone_bit(Bone::Hips)) out.hips_offset += (over.hips_offset - out.hips_offset) * weight;
}

// Each bone is read before it is written, so out may be a or b itself. Here t is not clamped.
void blend_poses(const Pose& a, const Pose& b, float t, Pose& out) {
    for (int i = 0; i < kBoneCount; ++i) out.rotation[i] = nlerp(a.rotation[i], b.rotation[i], t);
    out.hips_offset = a.hips_offset + (b.hips_offset - a.hips_offset) * t;
}

} // namespace nt
