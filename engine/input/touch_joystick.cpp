/*
 * Follows one finger and writes its offset from the widget's centre to two axes of the input
 * state. A press claims the finger, drags go through follow, which scales, clamps and applies the
 * dead zone, and write stores the result and sends it on. Lift, cancel and disable all end in a
 * write of zero, so no axis stays deflected.
 */
#include "engine/input/touch_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"

namespace nt {

NT_DESCRIBE(TouchJoystick, TouchControl) {
    NT_FIELD(horizontal_axis);
    NT_FIELD(vertical_axis);
    NT_FIELD(travel);
    NT_FIELD(dead_zone);
    NT_FIELD(ring_color);
    NT_STATE(value);
    NT_STATE(finger);
}

void TouchJoystick::on_create() {
    TouchControl::on_create();
    world().input().declare(horizontal_axis);
    world().input().declare(vertical_axis);
}

bool TouchJoystick::answers_to(NameId name) const {
    return name == id() || name == hash_name(horizontal_axis) || name == hash_name(vertical_axis);
}

bool TouchJoystick::hit(Vec2 p) const {
    const Vec2 lo = layout().screen_min(), hi = layout().screen_max();
    const Vec2 d = p - (lo + hi) * 0.5f;
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    return d.x * d.x + d.y * d.y <= r * r;
}

void TouchJoystick::write(Vec2 v) {
    value = v;
    world().input().set_axis(hash_name(horizontal_axis), v.x, InputSource::Screen);
    world().input().set_axis(hash_name(vertical_axis), v.y, InputSource::Screen);
}

void TouchJoystick::follow(Vec2 screen) {
    const Vec2 lo = layout().screen_min(), hi = layout().screen_max();
    // For a 200 pixel square and travel 0.6 full deflection lies 60 pixels from the centre. The
    // floor of 0.01 keeps a travel of 0 from making this a division by zero.
    const float reach = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f * std::max(travel, 0.01f);
    Vec2 d = screen - (lo + hi) * 0.5f;
    // Screen y grows downwards while the axis counts up as positive, hence the minus.
    Vec2 v(d.x / reach, -d.y / reach);
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Beyond full travel only the direction counts: with a reach of 60, a finger 90 right and 120
    // below gives (1.5, -2), length 2.5, which becomes (0.6, -0.8).
    if (len > 1) v /= len;
    // Inside the dead zone the value snaps to zero; outside it is not rescaled, so the output
    // starts at the dead zone's own size.
    if (len < dead_zone) v = Vec2(0.0f);
    write(v);
}

void TouchJoystick::pointer_down(const UiPointer& p) {
    // The first finger keeps the stick until it lifts; later ones are ignored.
    if (finger >= 0 || !layout().interactable) return;
    finger = p.id;
    follow(p.position);
}

void TouchJoystick::pointer_drag(const UiPointer& p) {
    if (p.id == finger) follow(p.position);
}

void TouchJoystick::pointer_up(const UiPointer& p, bool) {
    if (p.id != finger) return;
    finger = -1;
    write(Vec2(0.0f));
}

void TouchJoystick::pointer_cancel(const UiPointer& p) { pointer_up(p, false); }

void TouchJoystick::on_disable() {
    if (finger >= 0 || value != Vec2(0.0f)) {
        finger = -1;
        write(Vec2(0.0f));
    }
}

void TouchJoystick::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    const Vec2 lo = l.screen_min(), hi = l.screen_max();
    const Vec2 c = (lo + hi) * 0.5f;
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const float a = l.alpha;
    const float ring = std::max(2.0f, r * 0.06f);
    painter.fill_circle(c, r, Color{0.05f, 0.05f, 0.06f, 0.22f * a});
    painter.stroke_circle(c, r - ring * 0.5f, Color{ring_color.r, ring_color.g, ring_color.b, 0.85f * ring_color.a * a}, ring);
    painter.stroke_circle(c, r * 0.62f, Color{ring_color.r, ring_color.g, ring_color.b, 0.25f * ring_color.a * a},
                          std::max(1.0f, ring * 0.4f));
    // The minus undoes the flip made in follow. The knob is drawn from the value, not the finger,
    // so it rests in the centre within the dead zone.
    const Vec2 knob = c + Vec2(value.x, -value.y) * r * travel;
    const float kr = r * 0.36f;
    const bool held = finger >= 0;
    painter.fill_circle(knob, kr, Color{ring_color.r, ring_color.g, ring_color.b, (held ? 0.75f : 0.5f) * ring_color.a * a});
    painter.stroke_circle(knob, kr, Color{1, 1, 1, 0.6f * a}, std::max(1.0f, ring * 0.5f));
}

} // namespace nt
