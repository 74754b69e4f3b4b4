/*
 * Turns pointer positions into a value within a range and draws that value as a partly filled
 * track with an optional knob. Presses and drags pass through drag_to, which makes a 0 to 1
 * fraction of the screen position, then through set_normalized and set_value, where constrain
 * clamps and rounds. Bindings run after the new value is stored, and only when it differs from the
 * old one. Painting goes the other way, from value to fraction through normalized.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"
#include "engine/ui/widget_call.h"

namespace nt {

NT_DESCRIBE(Slider, Widget) {
    NT_FIELD(min_value);
    NT_FIELD(max_value);
    NT_FIELD(whole_numbers);
    NT_FIELD(value);
    NT_FIELD(interactable);
    NT_ENUM(direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    NT_FIELD(on_change);
    NT_FIELD(track_color);
    NT_FIELD(fill_color);
    NT_FIELD(knob_color);
    NT_FIELD(show_knob);
    b.method("set_value", &Slider::set_value);
}

// Sorts the limits first, so a reversed range works too. Infinity and NaN become min_value before
// the clamp, which could not order a NaN.
float Slider::constrain(float v) const {
    if (!std::isfinite(v)) v = min_value;
    const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    if (!whole_numbers) return v;
    v = std::nearbyint(v); // the default rounding sends halves to even
    // Rounding can step outside fractional limits, so it is pulled back in: with a range of 0.5 to
    // 3.5, 3.5 rounds to 4 and becomes 3, while 0.5 rounds to 0 and becomes 1.
    if (v < lo) v = std::ceil(lo);
    if (v > hi) v = std::floor(hi);
    return v < lo || v > hi ? lo : v; // no whole number in the range
}

void Slider::set_value_silently(float v) { value = constrain(v); }

void Slider::set_value(float v) {
    const float next = constrain(v);
    if (next == value) return;
    value = next;
    invoke_calls(on_change, Arg{value}, world().log());
}

// A value the new limits push aside notifies like any other change: 8 becomes 5 when the range
// shrinks to 0 to 5.
void Slider::set_range(float min, float max) {
    min_value = min;
    max_value = max;
    set_value(value);
}

float Slider::normalized() const {
    // Avoids dividing by zero. A reversed range needs no special case: from 10 to 0, the value 7
    // gives -3 / -10 = 0.3.
    if (max_value == min_value) return 0;
    return std::clamp((value - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_normalized(float t) { set_value(min_value + (max_value - min_value) * std::clamp(t, 0.0f, 1.0f)); }

// Brings a starting value into range by direct assignment, so no binding runs during creation.
void Slider::on_create() { value = constrain(value); }

void Slider::pointer_down(const UiPointer& p) {
    // Decided at the press: a slider that was disabled then ignores the rest of the drag, even if
    // it is enabled meanwhile.
    dragging_ = interactable && layout().interactable;
    if (dragging_) drag_to(p.position);
}

void Slider::pointer_drag(const UiPointer& p) {
    if (dragging_ && interactable && layout().interactable) drag_to(p.position);
}

// On a slider spanning x 100 to 300, a pointer at 250 gives 0.75 left to right and 0.25 right to
// left. An empty span gives 0, and positions beyond the ends are clamped by set_normalized.
void Slider::drag_to(Vec2 screen) {
    const Vec2 lo = layout().screen_min(), hi = layout().screen_max();
    const Vec2 span = hi - lo;
    float t = 0;
    switch (direction) {
    case Direction::LeftToRight: t = span.x > 0 ? (screen.x - lo.x) / span.x : 0; break;
    case Direction::RightToLeft: t = span.x > 0 ? (hi.x - screen.x) / span.x : 0; break;
    case Direction::BottomToTop: t = span.y > 0 ? (hi.y - screen.y) / span.y : 0; break;
    case Direction::TopToBottom: t = span.y > 0 ? (screen.y - lo.y) / span.y : 0; break;
    }
    set_normalized(t);
}

void Slider::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    const Vec2 lo = l.screen_min(), hi = l.screen_max();
    auto shade = [&](Color c) {
        return Color{c.r * l.tint.r, c.g * l.tint.g, c.b * l.tint.b, c.a * l.tint.a * l.alpha};
    };
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float thickness = horizontal ? hi.y - lo.y : hi.x - lo.x;
    // With a knob the track is a thin bar in the middle; a bar without one fills the rect.
    const float bar = show_knob ? thickness * 0.36f : thickness;
    Vec2 t0 = lo, t1 = hi;
    if (horizontal) {
        const float cy = (lo.y + hi.y) * 0.5f;
        t0.y = cy - bar * 0.5f;
        t1.y = cy + bar * 0.5f;
    } else {
        const float cx = (lo.x + hi.x) * 0.5f;
        t0.x = cx - bar * 0.5f;
        t1.x = cx + bar * 0.5f;
    }
    painter.fill_rect(t0, t1, shade(track_color), bar * 0.5f);
    const float t = normalized();
    // The fill starts as the whole track, and the edge that follows the value is moved; the knob
    // is centred on that edge.
    Vec2 f0 = t0, f1 = t1, knob;
    switch (direction) {
    case Direction::LeftToRight: f1.x = t0.x + (t1.x - t0.x) * t; knob = {f1.x, (t0.y + t1.y) * 0.5f}; break;
    case Direction::RightToLeft: f0.x = t1.x - (t1.x - t0.x) * t; knob = {f0.x, (t0.y + t1.y) * 0.5f}; break;
    case Direction::BottomToTop: f0.y = t1.y - (t1.y - t0.y) * t; knob = {(t0.x + t1.x) * 0.5f, f0.y}; break;
    case Direction::TopToBottom: f1.y = t0.y + (t1.y - t0.y) * t; knob = {(t0.x + t1.x) * 0.5f, f1.y}; break;
    }
    if (t > 0) painter.fill_rect(f0, f1, shade(fill_color), bar * 0.5f);
    if (show_knob) {
        painter.fill_circle(knob, thickness * 0.5f, shade(knob_color));
        painter.stroke_circle(knob, thickness * 0.5f, shade(Color{0, 0, 0, 0.35f}), std::max(1.0f, thickness * 0.06f));
    }
}

} // namespace nt
