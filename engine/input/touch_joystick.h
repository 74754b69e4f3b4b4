#pragma once
// The centre joystick of the movement ring: a finger pressed on it drags the knob, and the
// knob's offset from the centre, over its travel, gives the two axes (right and up positive).
#include <string>

#include "engine/input/touch_control.h"

namespace nt {

class TouchJoystick : public TouchControl {
    NT_COMPONENT(TouchJoystick)
public:
    TouchJoystick() { control = "Joystick"; }

    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";
    float travel = 0.6f;     // how far the knob goes, as a fraction of the radius
    float dead_zone = 0.08f;
    Color ring_color{1.0f, 0.8f, 0.25f, 1};

    Vec2 value{0.0f};        // working state: the axes it writes
    int finger = -1;         // working state: the pointer it follows

    bool answers_to(NameId name) const override;
    void on_create() override;
    bool touched() const override { return finger >= 0; }

    bool hit(Vec2 screen_point) const override;
    void paint(Painter& painter) override;
    bool handles_pointer() const override { return true; }
    void pointer_down(const UiPointer& p) override;
    void pointer_drag(const UiPointer& p) override;
    void pointer_up(const UiPointer& p, bool inside) override;
    void pointer_cancel(const UiPointer& p) override;
    void on_disable() override;

private:
    void follow(Vec2 screen);
    void write(Vec2 v);
};

} // namespace nt
