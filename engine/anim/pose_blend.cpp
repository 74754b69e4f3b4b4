#include "engine/anim/pose_blend.h"

#include <algorithm>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace nt {

NT_DESCRIBE(PoseBlend, Component) {
    NT_FIELD(duration);
    b.state("blending", &PoseBlend::active_);
    b.state("weight", &PoseBlend::weight_);
}

bool PoseBlend::start(float seconds) {
    HumanoidRig* rig = object().get<HumanoidRig>();
    if (!rig || !(rig->bound() || rig->bind())) return false;
    for (int i = 0; i < kBoneCount; ++i) {
        const Transform* t = rig->bone(static_cast<Bone>(i));
        if (!t) return false;
        // The hips where they are in the world, the other bones as they turn on their parents.
        const bool hips = i == bone_index(Bone::Hips);
        held_position_[static_cast<std::size_t>(i)] = t->position();
        held_rotation_[static_cast<std::size_t>(i)] = hips ? t->rotation() : t->local_rotation();
    }
    length_ = seconds > 0 ? seconds : duration;
    elapsed_ = 0;
    weight_ = 1;
    sides_chosen_ = false;
    active_ = length_ > 0;
    return active_;
}

void PoseBlend::on_after_animation() {
    if (!active_) return;
    HumanoidRig* rig = object().get<HumanoidRig>();
    if (!rig) {
        active_ = false;
        return;
    }
    elapsed_ += world().clock().delta;
    weight_ = std::clamp(1 - elapsed_ / length_, 0.0f, 1.0f);
    if (weight_ <= 0) {
        active_ = false;
        return;
    }
    for (int i = 0; i < kBoneCount; ++i) {
        Transform* t = rig->bone(static_cast<Bone>(i));
        if (!t) continue;
        const auto k = static_cast<std::size_t>(i);
        const bool hips = i == bone_index(Bone::Hips);
        const Quat animated = hips ? t->rotation() : t->local_rotation();
        // The way round from the animation to the held turn is chosen once: taking the shorter
        // way each frame would swing a bone the other way round when the two are half a turn
        // apart.
        if (!sides_chosen_ && glm::dot(animated, held_rotation_[k]) < 0) held_rotation_[k] = -held_rotation_[k];
        const Quat turn = glm::normalize(glm::mix(animated, held_rotation_[k], weight_));
        if (hips) t->set_position_and_rotation(glm::mix(t->position(), held_position_[k], weight_), turn);
        else t->set_local_rotation(turn);
    }
    sides_chosen_ = true;
}

} // namespace nt
