#pragma once
// Washes the picture out while the camera is inside water. Sits on the main camera next to a
// desaturation effect, a sphere collider and a rigid body: the sphere becomes a small kinematic
// trigger on the water layer, and water volumes entering or leaving it switch the effect one
// frame later.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace nt {
class Collider;
class CollisionSphere;
class DesaturationEffect;
} // namespace nt

namespace game {

class UnderWaterFX : public nt::Component {
    NT_COMPONENT(UnderWaterFX)
public:
    static constexpr int kWaterLayer = 4;
    static constexpr float kProbeRadius = 0.2f;

    nt::CompRef<nt::DesaturationEffect> gE; // scene data, else the one on this object
    nt::CompRef<nt::CollisionSphere> sC;    // scene data, else the one on this object

    void on_create() override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_trigger_exit(nt::Collider& other) override;

    bool effect_on() const;

private:
    nt::Routine switch_next_frame(bool on);
};

} // namespace game
