#pragma once
// Lays out the items of a carousel (the children of its object) on a circle or along a line,
// and names the camera that looks at them. On the circle item 0 stands at the front (-Z of the
// carousel) and the others follow to its right, seen from a camera that looks along -Z; the
// carousel turned by -i times the step brings item i to the front. Its job is done once the items stand in place; the
// carousel switches it off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class Camera;
}

namespace game {

class SelectorEditor : public nt::Component {
    NT_COMPONENT(SelectorEditor)
public:
    bool circular = true;
    float radius = 4;             // circle radius; a line's spacing is half of it times `linear`
    nt::Vec3 linear{1, 0, 0};     // direction (and scale) of a line layout
    nt::CompRef<nt::Camera> MenuCamera;
    std::vector<nt::ObjRef> Items; // filled with the children when empty

    void on_create() override;

    // Angle between neighbours on the circle, degrees.
    float step_degrees() const;
    // Where item i stands in the carousel's space, and how it is turned.
    nt::Vec3 slot_position(int i) const;
    float slot_yaw(int i) const;
    // Puts every item in its slot.
    void arrange();
};

} // namespace game
