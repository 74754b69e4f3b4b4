#pragma once
// A look pad: a finger dragged over it gives the look axes, the drag of this frame in canvas
// units times `sensitivity` (right and up positive), and holds the pad's own control while it
// follows a finger. With swipe-in on, a finger that is down elsewhere (on an attack button, say)
// and moves over the pad is taken up too, so the same finger can hold the button and look.
#include <string>

#include "engine/input/touch_control.h"

namespace nt {

class TouchPad : public TouchControl {
    NT_COMPONENT(TouchPad)
public:
    TouchPad() { control = "FreeLookTouchPad"; }

    std::string horizontal_axis = "HorizontalFreeLook";
    std::string vertical_axis = "VerticalFreeLook";
    float sensitivity = 0.06f;
    bool draw_area = true;

    bool swipe_in = false;   // working state
    int finger = -1;         // working state: the pointer it follows
    Vec2 value{0.0f};        // working state: the axes written this frame

    void set_swipe_in(bool on) { swipe_in = on; }
    bool answers_to(NameId name) const override;
    void on_create() override;
    bool touched() const override { return finger >= 0; }

    void paint(Painter& painter) override;
    bool handles_pointer() const override { return true; }
    void pointer_down(const UiPointer& p) override;
    void pointer_up(const UiPointer& p, bool inside) override;
    void pointer_cancel(const UiPointer& p) override;
    void after_pointers(const std::vector<UiPointer>& pointers) override;
    void on_disable() override;

private:
    void take(const UiPointer& p);
    void drop();
    void write(Vec2 v);
    Vec2 last_{0.0f};
};

} // namespace nt
