#pragma once
// A character's shadow disc. It keeps its place under the character while the followed part
// (the hips) stays over the character's feet; when the body falls away from them (a ragdoll
// knocked over or dead) it lies flat on the ground under that part, and goes back to its
// place once the body stands there again.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

class BodyShadow : public nt::Component {
    NT_COMPONENT(BodyShadow)
public:
    nt::ObjRef body;          // the part followed
    float lift = 0.02f;       // above the ground
    float awayFrom = 0.25f;   // the part this far (across) from its standing spot has fallen away
    int passLayers = 0;       // layers of the character's own bodies, which the ground cast passes

    void on_start() override;
    void on_after_animation() override;
    bool away() const { return away_; }

private:
    nt::Vec3 rest_position_{0.0f};
    nt::Quat rest_rotation_{1, 0, 0, 0};
    nt::Vec3 rest_body_{0.0f}; // the part's standing spot in the parent's space
    bool rested_ = false;
    bool away_ = false;
};

} // namespace game
