#pragma once
// The base of everything drawn on a canvas: labels, pictures, buttons, sliders, toggles and the
// on-screen controls. The UI pass lays widgets out each frame, routes pointers to them and asks
// them to paint themselves.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/layout.h"

namespace nt {

class Painter;
class UiSystem;

// Where the last layout pass put a widget.
struct WidgetLayout {
    Rect rect;                 // canvas units, origin bottom left, y up
    float scale = 1;           // screen pixels per canvas unit
    float screen_height = 0;   // for turning canvas y into screen y
    float alpha = 1;           // fade groups and effects multiplied down the hierarchy
    Color tint{};              // a button's state tint for the graphics on its object
    bool interactable = true;  // fade groups and the owning canvas allow input
    bool group_blocks = true;  // fade groups let the pointer hit this widget

    Vec2 to_screen(Vec2 canvas) const { return {canvas.x * scale, screen_height - canvas.y * scale}; }
    Vec2 to_canvas(Vec2 screen) const {
        return scale > 0 ? Vec2(screen.x / scale, (screen_height - screen.y) / scale) : Vec2(0.0f);
    }
    // The rectangle in screen pixels (min is the top left).
    Vec2 screen_min() const { return to_screen({rect.min.x, rect.max.y}); }
    Vec2 screen_max() const { return to_screen({rect.max.x, rect.min.y}); }
};

// One pointer as the widget pass sees it, positions in screen pixels.
struct UiPointer {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 previous{0.0f};       // position in the previous pass
    bool down = false;
    bool pressed = false;
    bool released = false;
    Component* captured = nullptr; // the widget that took the press, if any
};

class Widget : public Component {
    NT_COMPONENT(Widget)
public:
    // Whether the pointer stops at this widget (and counts as "over a widget").
    bool blocks_pointer = true;

    const WidgetLayout& layout() const { return layout_; }
    // Laid out in the most recent pass (active under an enabled canvas).
    bool placed() const { return placed_; }

    virtual void paint(Painter& painter) = 0;
    // Hidden widgets are neither drawn nor hit.
    virtual bool shown() const { return true; }
    virtual bool hit(Vec2 screen_point) const;

    // Pointer handling, for widgets that take presses (buttons, sliders, toggles, controls).
    virtual bool handles_pointer() const { return false; }
    virtual void pointer_down(const UiPointer&) {}
    virtual void pointer_drag(const UiPointer&) {}
    // `inside`: released over this widget.
    virtual void pointer_up(const UiPointer&, bool /*inside*/) {}
    // The press ended without a release (the widget was hidden, disabled or deactivated).
    virtual void pointer_cancel(const UiPointer&) {}
    // After the pass routed this frame's pointers; every placed widget gets it.
    virtual void after_pointers(const std::vector<UiPointer>&) {}

private:
    friend class UiSystem;
    WidgetLayout layout_;
    bool placed_ = false;
};

// A widget the player sees: active in the hierarchy, under an enabled canvas, with every
// enclosing fade group above zero alpha, and (for a control hidden by name) shown.
// An object without widget components of its own is judged by the same rules.
bool widget_visible(const Object& object);

} // namespace nt
