/*
 * Turns the movement of one finger into two axis values and holds the pad's own button meanwhile.
 * take starts the hold, from a press or from a finger sliding in, and drop ends it. In between,
 * after_pointers compares the finger's position with the last one on each call and writes the
 * difference, so a finger at rest gives zero.
 */
#include "engine/input/touch_pad.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"

namespace nt {

NT_DESCRIBE(TouchPad, TouchControl) {
    NT_FIELD(horizontal_axis);
    NT_FIELD(vertical_axis);
    NT_FIELD(sensitivity);
    NT_FIELD(draw_area);
    NT_STATE(swipe_in);
    NT_STATE(finger);
    NT_STATE(value);
}

void TouchPad::on_create() {
    TouchControl::on_create();
    world().input().declare(horizontal_axis);
    world().input().declare(vertical_axis);
}

bool TouchPad::answers_to(NameId name) const {
    return name == id() || name == hash_name(horizontal_axis) || name == hash_name(vertical_axis);
}

void TouchPad::write(Vec2 v) {
    value = v;
    world().input().set_axis(hash_name(horizontal_axis), v.x, InputSource::Screen);
    world().input().set_axis(hash_name(vertical_axis), v.y, InputSource::Screen);
}

void TouchPad::take(const UiPointer& p) {
    if (finger >= 0 || !layout().interactable) return;
    finger = p.id;
    // Movement is measured from where the finger was taken up, so taking it causes no jump in the
    // view.
    last_ = p.position;
    world().input().set_button(id(), true, InputSource::Screen);
}

void TouchPad::drop() {
    if (finger < 0) return;
    finger = -1;
    world().input().set_button(id(), false, InputSource::Screen);
    write(Vec2(0.0f));
}

void TouchPad::pointer_down(const UiPointer& p) { take(p); }

void TouchPad::pointer_up(const UiPointer& p, bool) {
    if (p.id == finger) drop();
}

void TouchPad::pointer_cancel(const UiPointer& p) { pointer_up(p, false); }

void TouchPad::after_pointers(const std::vector<UiPointer>& pointers) {
    // A free pad that is shown looks for a finger to take over. One this pad has captured itself
    // comes through pointer_down and is passed over here.
    if (finger < 0 && swipe_in && shown())
        for (const UiPointer& p : pointers)
            if (p.down && p.captured != this && hit(p.position)) {
                take(p);
                break;
            }
    if (finger < 0) {
        // Written once only; after that the value is zero and nothing is sent while the pad is
        // idle.
        if (value != Vec2(0.0f)) write(Vec2(0.0f));
        return;
    }
    const UiPointer* followed = nullptr;
    for (const UiPointer& p : pointers)
        if (p.id == finger) { followed = &p; break; }
    // A finger that slid in may be captured by another widget, so its end is read from the list
    // here rather than awaited in pointer_up.
    if (!followed || !followed->down) {
        drop();
        return;
    }
    // Pixels are divided by the layout scale to give canvas units: 12 pixels at scale 2 are 6
    // units, or 0.36 at sensitivity 0.06. A scale of 0 or less counts as 1.
    const float scale = layout().scale > 0 ? layout().scale : 1.0f;
    const Vec2 d = (followed->position - last_) / scale;
    last_ = followed->position;
    write(Vec2(d.x * sensitivity, -d.y * sensitivity));
}

void TouchPad::on_disable() {
    drop();
    if (value != Vec2(0.0f)) write(Vec2(0.0f));
}

void TouchPad::paint(Painter& painter) {
    if (!draw_area) return;
    const WidgetLayout& l = layout();
    const Vec2 lo = l.screen_min(), hi = l.screen_max();
    const float a = l.alpha * (finger >= 0 ? 1.6f : 1.0f);
    const float round = std::min(hi.x - lo.x, hi.y - lo.y) * 0.08f;
    painter.fill_rect(lo, hi, Color{1, 1, 1, 0.03f * a}, round);
    painter.stroke_rect(lo, hi, Color{accent.r, accent.g, accent.b, 0.12f * a * accent.a}, round,
                        std::max(1.0f, 2.0f * l.scale));
    // An icon only when one is set: the pad usually covers the middle of the view.
    if (!has_icon()) return;
    const Vec2 c = (lo + hi) * 0.5f;
    const float half = std::min(hi.x - lo.x, hi.y - lo.y) * 0.12f;
    ShapeStyle s;
    s.color = Color{accent.r, accent.g, accent.b, 0.22f * a * accent.a};
    paint_icon(painter, c - Vec2(half), c + Vec2(half), s);
}

} // namespace nt
