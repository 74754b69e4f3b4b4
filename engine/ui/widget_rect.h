#pragma once
// A widget's rectangle in its parent's (see Anchoring in layout.h): anchors, pivot, position
// and size. An object under a canvas without one fills its parent. The object's local scale
// (x, y) scales the rectangle and its children about the pivot.
#include "engine/core/component.h"
#include "engine/ui/layout.h"

namespace nt {

class WidgetRect : public Component {
    NT_COMPONENT(WidgetRect)
public:
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};

    // Moved, scaled and faded by widget effects (not scene data).
    Vec2 effect_offset{0.0f};
    float effect_scale = 1;
    float effect_alpha = 1;

    Anchoring anchoring() const { return {anchor_min, anchor_max, pivot, position, size}; }
    void set_anchors(Vec2 min, Vec2 max) { anchor_min = min; anchor_max = max; }
    // Anchors at one point of the parent, with a fixed size.
    void pin(Vec2 anchor, Vec2 at, Vec2 widget_size) {
        anchor_min = anchor_max = anchor;
        position = at;
        size = widget_size;
    }
    // Stretches over the parent, inset by `margin` on each side.
    void fill_parent(float margin = 0) {
        anchor_min = Vec2(0.0f);
        anchor_max = Vec2(1.0f);
        position = Vec2(0.0f);
        size = Vec2(-2.0f * margin);
    }

    // Result of the last layout pass, in canvas units (origin bottom left).
    const Rect& rect() const { return rect_; }

private:
    friend class UiSystem;
    Rect rect_;
};

} // namespace nt
