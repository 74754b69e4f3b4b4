/*
 * Counts the fingers resting on a widget and turns that count into one held button of the input
 * state. The first finger down sets the button and the last one to leave, by lift or cancel,
 * clears it. Painting and the "touched" state read the same count, so look and input agree.
 */
#include "engine/input/touch_button.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"

namespace nt {

NT_DESCRIBE(TouchButton, TouchControl) {
    NT_FIELD(round);
    b.state("touched", &TouchButton::fingers);
}

bool TouchButton::hit(Vec2 p) const {
    // A square button leaves the test to the widget's rectangle. A round one tests a circle, so
    // its corners do not react.
    if (!round) return Widget::hit(p);
    const Vec2 lo = layout().screen_min(), hi = layout().screen_max();
    const Vec2 c = (lo + hi) * 0.5f;
    // The shorter side sets the radius: a 100 by 60 rectangle gives a circle of radius 30 in its
    // middle.
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const Vec2 d = p - c;
    return d.x * d.x + d.y * d.y <= r * r;
}

void TouchButton::pointer_down(const UiPointer&) {
    if (!layout().interactable) return;
    // The count before the increment is tested, so a second finger is counted but writes nothing.
    if (fingers++ == 0) world().input().set_button(id(), true, InputSource::Screen);
}

void TouchButton::release_one() {
    // A finger refused in pointer_down while not interactable was not counted, so its release must
    // not take the count below zero.
    if (fingers == 0) return;
    if (--fingers == 0) world().input().set_button(id(), false, InputSource::Screen);
}

void TouchButton::pointer_up(const UiPointer&, bool) { release_one(); }
void TouchButton::pointer_cancel(const UiPointer&) { release_one(); }

void TouchButton::on_disable() {
    if (fingers > 0) {
        fingers = 0;
        world().input().set_button(id(), false, InputSource::Screen);
    }
}

void TouchButton::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    const Vec2 lo = l.screen_min(), hi = l.screen_max();
    const Vec2 c = (lo + hi) * 0.5f;
    const float half = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const float a = l.alpha;
    const bool held = fingers > 0;
    const Color fill = held ? Color{1, 1, 1, 0.38f * a} : Color{0.05f, 0.06f, 0.08f, 0.34f * a};
    const Color edge{accent.r, accent.g, accent.b, (held ? 0.95f : 0.7f) * accent.a * a};
    const Color face{accent.r, accent.g, accent.b, (held ? 1.0f : 0.88f) * accent.a * a};
    const float ring = std::max(1.5f, half * 0.07f);
    if (round) {
        painter.fill_circle(c, half, fill);
        painter.stroke_circle(c, half - ring * 0.5f, edge, ring);
        paint_face(painter, c, half * 0.55f, face);
    } else {
        painter.fill_rect(lo, hi, fill, half * 0.35f);
        painter.stroke_rect(lo + Vec2(ring * 0.5f), hi - Vec2(ring * 0.5f), edge, half * 0.35f, ring);
        paint_face(painter, c, half * 0.6f, face);
    }
    // The key or pad button sits on the lower right of the rim.
    const float tag = std::max(17.0f, half * 0.42f);
    paint_caption(painter, c + Vec2(half * 0.72f, half * 0.72f), tag, a);
}

} // namespace nt
