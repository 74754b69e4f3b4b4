#pragma once
// A value in [min_value, max_value], dragged along the widget's rectangle or set in code.
// With `whole_numbers` it only takes whole values (rounded to nearest, halves to even). A change
// of value calls `on_change`; bindings without an argument of their own receive the new value.
#include <vector>

#include "engine/ui/widget.h"
#include "engine/ui/widget_call.h"

namespace nt {

class Slider : public Widget {
    NT_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    float value = 0;
    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    std::vector<WidgetCall> on_change;
    Color track_color{0.1f, 0.1f, 0.12f, 0.7f};
    Color fill_color{0.95f, 0.75f, 0.2f, 1};
    Color knob_color{1, 1, 1, 1};
    bool show_knob = true;

    // Clamps and rounds, then notifies when the value changed.
    void set_value(float v);
    // The same without notifying.
    void set_value_silently(float v);
    void set_range(float min, float max);
    // Position of the value in the range, 0 to 1.
    float normalized() const;
    void set_normalized(float t);
    // What a value becomes in this slider (clamped and rounded).
    float constrain(float v) const;

    void on_create() override;
    void paint(Painter& painter) override;
    bool handles_pointer() const override { return true; }
    void pointer_down(const UiPointer& p) override;
    void pointer_drag(const UiPointer& p) override;

private:
    void drag_to(Vec2 screen);
    bool dragging_ = false;
};

} // namespace nt
