#pragma once
// The thrown shuriken of the shooting lesson's slow-motion demonstration: from the moment its
// object is switched on it flies from where it was placed along `velocity`, spinning, for
// `duration` game seconds, and starts over from there when switched on again.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class DemoThrow : public nt::Component {
    NT_COMPONENT(DemoThrow)
public:
    nt::Vec3 velocity{0, 0, 12};   // units per game second
    float spin = 1440;             // degrees per game second about its own forward axis
    float duration = 1.1f;

    void on_create() override;
    void on_enable() override;
    void on_frame() override;

private:
    nt::Vec3 start_{0.0f};
    nt::Quat start_rotation_{1, 0, 0, 0};
    float flown_ = 0;
};

} // namespace game
