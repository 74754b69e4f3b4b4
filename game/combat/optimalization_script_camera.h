#pragma once
// On the main camera: every `interval` seconds a look ray along the camera's forward axis
// wakes the enemy it hits.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_system.h"

namespace game {

class OptimalizationScriptCamera : public nt::Component {
    NT_COMPONENT(OptimalizationScriptCamera)
public:
    float interval = 0.5f;
    int layerMask = -1;
    nt::Vec3 fwd{0, 0, 1};
    float cas = 0;

    void on_frame() override;
    int looks() const { return looks_; }

private:
    nt::RaycastHit hit;
    int looks_ = 0;
};

} // namespace game
