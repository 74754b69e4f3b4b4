#pragma once
// Inverse kinematics on scene transforms: two-bone limbs and a look-at spread over the spine.
#include "engine/core/object.h"

namespace nt {

// Bends `mid` and turns `upper` so that `end` reaches towards `target` by `weight`.
// `pole` is a direction the joint should bend towards when the limb is straight.
void solve_two_bone(Transform& upper, Transform& mid, Transform& end, const Vec3& target, const Vec3& pole,
                    float weight);

struct LookAtWeights {
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
};

// Turns spine, chest and head (any may be null) towards `target`. `forward` is the
// character's facing in world space; clamp 0 allows 180 degrees, 1 allows none.
void solve_look_at(Transform* spine, Transform* chest, Transform* head, const Vec3& target, const Vec3& forward,
                   const LookAtWeights& w);

} // namespace nt
