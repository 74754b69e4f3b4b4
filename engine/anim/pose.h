#pragma once
// The humanoid skeleton and its poses: local bone rotations plus a hips offset.
// Characters face +Z with +X to their right and +Y up; a bone at rest has no rotation
// and its limb hangs along -Y (arms, legs) or rises along +Y (spine, neck, head).
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace nt {

enum class Bone : std::uint8_t {
    Hips, Spine, Chest, Neck, Head,
    UpperArmL, ForearmL, HandL,
    UpperArmR, ForearmR, HandR,
    ThighL, ShinL, FootL, ToeL,
    ThighR, ShinR, FootR, ToeR,
    Count
};
constexpr int kBoneCount = static_cast<int>(Bone::Count);
constexpr int bone_index(Bone b) { return static_cast<int>(b); }

// Scene object names of the bones ("root" is the hips, tagged "RootBone").
std::string_view bone_name(Bone b);
Bone parent_bone(Bone b); // Bone::Count for the hips

// Which bones a layer drives.
using BoneMask = std::uint32_t;
constexpr BoneMask kAllBones = (1u << kBoneCount) - 1;
constexpr BoneMask bone_bit(Bone b) { return 1u << bone_index(b); }
BoneMask upper_body_mask(); // spine and above, arms
BoneMask lower_body_mask(); // hips and legs
// "full", "upper", "lower", "arms", "legs"; false for other words.
bool bone_mask_from_name(std::string_view name, BoneMask& out);

struct Pose {
    std::array<Quat, kBoneCount> rotation;
    Vec3 hips_offset{0.0f}; // added to the hips' rest position, in the character's frame

    Pose() { rotation.fill(Quat(1, 0, 0, 0)); }
    Quat& operator[](Bone b) { return rotation[bone_index(b)]; }
    const Quat& operator[](Bone b) const { return rotation[bone_index(b)]; }
};

// Accumulates weighted poses; finish() normalises. Quaternions are aligned to the
// first contribution's hemisphere so that blends never take the long way round.
class PoseBlender {
public:
    void reset();
    void add(const Pose& pose, float weight);
    bool empty() const { return total_ <= 0.0f; }
    // Writes the blend into `out`; returns false when nothing was added.
    bool finish(Pose& out) const;

private:
    std::array<Vec4, kBoneCount> sum_{};
    Vec3 offset_{0.0f};
    float total_ = 0.0f;
};

// Per bone in `mask`: out = blend(out, over, weight).
void blend_pose_over(Pose& out, const Pose& over, float weight, BoneMask mask);
// Per bone: out = blend(a, b, t).
void blend_poses(const Pose& a, const Pose& b, float t, Pose& out);

} // namespace nt
