#pragma once
// Procedural humanoid characters: a named bone hierarchy of child objects ("root" tagged
// "RootBone", "spine", "spine2", "neck", "head", arms, hands with weapon anchors, legs, feet)
// dressed in primitive shapes, in a look. The animator poses the bones.
//
// Looks are data (content/looks/<name>.json), built by the look builder from proportions, a
// palette, the shared body, an optional face and the look's own parts:
//
//   {"name": "guard", "aliases": ["_Guard"], "scale": 1.05,
//    "build": {"shoulder": 0.2, "hip": 0.1, "limb": 1.1, "torso": 1.1, "head": 1},
//    "palette": {"skin": [0.8, 0.6, 0.5], "cloth": [0.2, 0.2, 0.3], "cloth2": ..., "trim": ...,
//                "wrap": ..., "hands": ..., "feet": ..., "hair": ...},
//    "body": {"bare_sleeves": false},
//    "face": {"eyes": [0.05, 0.05, 0.05], "ears": true, "eye_glow": [0.2, 2, 0.6]},
//    "parts": [{"bone": "head", "shape": "Cone", "size": [0.2, 0.2, 0.2], "at": [0, 0.25, 0],
//               "euler": [0, 0, 0], "color": "trim"},
//              {"bone": "forearm_R", "mirror_bone": "forearm_L", "shape": "Cylinder", ...},
//              {"anchor": "weapon_R", "prop": true, "shape": "Box", "color": [0.8, 0.8, 0.9]}]}
//
// Bones are named as in scenes; a colour is a palette name or [r, g, b(, a)]. "mirror_bone"
// adds the part mirrored across the body on that bone first. A part on an anchor hangs from
// it; "prop" parts are built only when props are asked for.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/pose.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace nt {

class ComponentRegistry;
class Log;

enum class PartShape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone };

// One drawn piece of a look: a primitive on a bone (or on an anchor when `anchor` is set).
struct RigPart {
    Bone bone = Bone::Hips;
    std::string anchor;        // "weapon_R" ... ; empty: on the bone itself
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
    std::vector<std::string> aliases;
    float scale = 1;
    std::array<Vec3, kBoneCount> offsets{}; // rest position of each bone in its parent
    std::vector<RigPart> parts;
};

// Makes a look from its file form; false with a message naming the part for anything else.
bool parse_look(const nlohmann::json& j, RigLook& out, std::string& error);
// A grey figure with a face, for a rig whose look is unknown.
const RigLook& plain_look();
std::span<const RigAnchor> rig_anchors();

// Looks by name and alias.
class LookLibrary {
public:
    // Reads every .json file of the folder; each file that does not load is one log line.
    // Returns the number of looks added.
    int load_folder(const std::string& dir, Log& log);
    // False (and nothing changes) when the name or an alias is taken.
    bool add(RigLook look);
    const RigLook* find(std::string_view name) const;
    std::size_t size() const { return looks_.size(); }

private:
    std::vector<std::unique_ptr<RigLook>> looks_;
    std::unordered_map<std::string, const RigLook*> by_name_;
};

// Makes the bone objects under `root` (and the drawn parts when `registry` knows the
// renderer's "Model" component). Returns false when `root` already has a "root" child.
bool build_humanoid(Object& root, const RigLook& look, const ComponentRegistry* registry, bool props,
                    bool tag_bones);

// One body of a humanoid ragdoll, in the standard rig's units (scaled with the rig): a capsule
// along the bone (the bones without a body ride on the body above them) and the joint at the
// bone's origin to the body above.
struct RagdollBodySpec {
    Bone bone = Bone::Hips;
    float radius = 0.1f;
    float length = 0.3f;        // end to end, caps included
    Vec3 center{0.0f};          // capsule centre in the bone's space
    int axis = 1;               // capsule axis: 0 x, 1 y, 2 z
    float mass_share = 0.1f;    // of the ragdoll's mass
    bool hinge = false;         // hinge (knee, elbow), else cone-twist
    Vec3 joint_axis{0, -1, 0};  // twist axis (cone-twist) or hinge axis, in the bone's space
    float swing = 30, twist = 20, low = 0, high = 0; // degrees
};
// The eleven bodies of the humanoid ragdoll: pelvis, torso, head, upper and lower arms and legs.
std::span<const RagdollBodySpec> humanoid_ragdoll_bodies();

// Gives the bones under `root` (made by build_humanoid) the bodies, capsules and joints of the
// humanoid ragdoll, through the registry's "RigidBody", "CollisionCapsule" and "RagdollJoint"
// classes. The ragdoll starts dormant: kinematic bodies with trigger capsules that follow the
// animated bones (see set_ragdoll_dynamic). The bones with a body move to `layer` (negative:
// they keep theirs). Build it in the rest pose: the joints take their frames from the pose at
// the next physics step. False when a class or a bone is missing, or the bones have bodies.
bool build_humanoid_ragdoll(Object& root, const ComponentRegistry& registry, float mass, int layer);

class HumanoidRig : public Component {
    NT_COMPONENT(HumanoidRig)
public:
    // Scene fields.
    std::string look;       // a look of content/looks/ by name; empty or unknown: the plain figure
    bool build = true;      // make the bones and parts when the object has none
    bool props = false;     // also the look's weapons (for showcases; the game attaches its own)
    bool tag_bones = false; // tag the body bones "bones" (enemy ragdolls)
    bool ragdoll = false;   // give the bones a dormant ragdoll (build_humanoid_ragdoll)
    float ragdoll_mass = 20;
    int ragdoll_layer = -1; // layer of the ragdoll's bones; negative: the bones keep theirs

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
