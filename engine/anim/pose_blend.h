#pragma once
// Eases a humanoid rig out of a pose it holds now (a ragdoll lying where it fell) into what
// its animation plays. `start` keeps the bones' present pose (the hips in the world, the other
// bones on their parents); each frame after the animation the hips keep part of their held
// place and turn, and every other bone turns on its parent, part of the way back to it, that
// part falling from 1 to 0 over the blend time (game time).
#include <array>

#include "engine/anim/pose.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class PoseBlend : public Component {
    NT_COMPONENT(PoseBlend)
public:
    float duration = 0.5f; // seconds, when start is not given one

    // Holds the present pose of the rig on this object and starts easing out of it. False
    // without a bound rig.
    bool start(float seconds = -1);
    bool blending() const { return active_; }
    // The share of the held pose in the last frame (1 at the start, 0 when done).
    float weight() const { return weight_; }

    void on_after_animation() override;

private:
    std::array<Vec3, kBoneCount> held_position_{};
    std::array<Quat, kBoneCount> held_rotation_{};
    float length_ = 0;
    float elapsed_ = 0;
    float weight_ = 0;
    bool active_ = false;
    bool sides_chosen_ = false;
};

} // namespace nt
