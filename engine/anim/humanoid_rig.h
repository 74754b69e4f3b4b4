#pragma once
// Procedural humanoid characters: a named bone hierarchy of child objects ("root" tagged
// "RootBone", "spine", "spine2", "neck", "head", arms, hands with weapon anchors, legs, feet)
// dressed in primitive shapes, in one of a few looks. The animator poses the bones.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/pose.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace nt {

class ComponentRegistry;

enum class PartShape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone };

// One drawn piece of a look: a primitive on a bone (or on an anchor when `anchor` is set).
struct RigPart {
    Bone bone = Bone::Hips;
    std::string_view anchor;   // "weapon_R" ... ; empty: on the bone itself
    PartShape shape = PartShape::Box;
    Vec3 size{0.1f};           // box sides; diameters in x and z and height in y otherwise
    Vec3 offset{0.0f};         // position in the bone's space
    Vec3 euler{0.0f};          // degrees
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};
    bool prop = false;         // a carried weapon, built only when props are asked for
};

struct RigAnchor {
    std::string_view name;
    Bone bone;
    Vec3 offset;
    Vec3 euler;
};

struct RigLook {
    std::string name;
    float scale = 1;
    std::array<Vec3, kBoneCount> offsets{}; // rest position of each bone in its parent
    std::vector<RigPart> parts;
};

// "ninja", "ninja_elder", "barbarian", "archer", "mummy" (also "_Ninja", "_Ninja_Elder").
const RigLook* find_look(std::string_view name);
std::span<const RigLook> all_looks();
std::span<const RigAnchor> rig_anchors();

// Makes the bone objects under `root` (and the drawn parts when `registry` knows the
// renderer's "Model" component). Returns false when `root` already has a "root" child.
bool build_humanoid(Object& root, const RigLook& look, const ComponentRegistry* registry, bool props,
                    bool tag_bones);

class HumanoidRig : public Component {
    NT_COMPONENT(HumanoidRig)
public:
    // Scene fields.
    std::string look = "ninja";
    bool build = true;      // make the bones and parts when the object has none
    bool props = false;     // also the look's weapons (for showcases; the game attaches its own)
    bool tag_bones = false; // tag the body bones "bones" (enemy ragdolls)

    void on_create() override;

    // Finds the bones under the object by name; false if any is missing.
    bool bind();
    bool bound() const { return bound_; }
    Transform* bone(Bone b) const;
    Transform* anchor(std::string_view name) const;
    float scale() const { return scale_; }
    const Vec3& rest_position(Bone b) const { return rest_position_[bone_index(b)]; }
    const Quat& rest_rotation(Bone b) const { return rest_rotation_[bone_index(b)]; }

    // Writes a pose into the bones' local transforms.
    void apply(const Pose& pose);

private:
    std::array<ObjRef, kBoneCount> bones_{};
    std::array<Transform*, kBoneCount> cache_{};
    std::array<Vec3, kBoneCount> rest_position_{};
    std::array<Quat, kBoneCount> rest_rotation_{};
    float scale_ = 1;
    bool bound_ = false;
};

} // namespace nt
