#pragma once
// A round on-screen button (or, with `round` off, a rounded square such as the movement ring's
// edge arrows). Held while a finger is on it; pressed and released follow from that.
#include "engine/input/touch_control.h"

namespace nt {

class TouchButton : public TouchControl {
    NT_COMPONENT(TouchButton)
public:
    bool round = true;

    // Fingers on it now (working state).
    int fingers = 0;

    bool touched() const override { return fingers > 0; }

    bool hit(Vec2 screen_point) const override;
    void paint(Painter& painter) override;
    bool handles_pointer() const override { return true; }
    void pointer_down(const UiPointer&) override;
    void pointer_up(const UiPointer&, bool inside) override;
    void pointer_cancel(const UiPointer&) override;
    void on_disable() override;

private:
    void release_one();
};

} // namespace nt
