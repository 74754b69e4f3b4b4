#pragma once
// Doors: `OpenDoor` swings open while the hero stands in its volume and closes behind him;
// `Large_door_demo` starts its animator when anything enters.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class Animator;
}

namespace game {

class OpenDoor : public nt::Component {
    NT_COMPONENT(OpenDoor)
public:
    bool open = false;
    float doorOpenAngle = 90;
    float smooth = 2;
    nt::Vec3 defaultRot{0.0f}, openRot{0.0f};

    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_trigger_exit(nt::Collider& other) override;
};

class Large_door_demo : public nt::Component {
    NT_COMPONENT(Large_door_demo)
public:
    nt::CompRef<nt::Animator> animator;
    void on_trigger_enter(nt::Collider& other) override;
};

// Spherical interpolation of two vectors: direction along the great circle, length linear.
nt::Vec3 slerp_vectors(const nt::Vec3& a, const nt::Vec3& b, float t);

} // namespace game
