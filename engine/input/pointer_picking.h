#pragma once
// Presses on scene objects: a pointer that goes down outside the widgets casts a ray from the
// main camera through that point, and the components of the first collider hit (triggers
// included) get on_pointer_press.
//
//   world.add_subsystem<nt::PointerPicking>();   // after the UiSystem
#include "engine/core/math.h"
#include "engine/core/subsystem.h"

namespace nt {

class Object;
class World;

class PointerPicking : public Subsystem {
public:
    void poll_input(World& world) override;

    // Casts from the main camera through a window point (pixels from the top left) and
    // presses what it hits; returns the object pressed, or null.
    static Object* press_at(World& world, Vec2 pixels);
};

} // namespace nt
