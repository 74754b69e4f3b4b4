/*
 * Draws a hand from a few shapes, posed afresh on each paint from the clock and the animator's
 * gesture number. tip_offset() says where the fingertip goes and press() how firmly it touches;
 * both depend only on their arguments. The gesture has no start time of its own, so it may be
 * joined midway.
 */
#include "game/tutorial/finger_pointer.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"

namespace game {

namespace {
constexpr nt::NameId kFingerAction = nt::hash_name("FingerAction");

bool is_tap(int g) { return g == 2 || g == 3 || (g >= 6 && g <= 10); }

// 0 .. 1 .. 0 over a period with a pause at the start.
float sweep(float t, float period) {
    // Rests at 0 for the first 15 % of the period, eases to 1 by 85 %, holds there and jumps back
    // to 0 when the period wraps. With 1.2 s the movement runs from 0.18 s to 1.02 s.
    const float u = std::fmod(t, period) / period;
    if (u < 0.15f) return 0;
    if (u > 0.85f) return 1;
    const float v = (u - 0.15f) / 0.7f;
    return v * v * (3 - 2 * v);
}
} // namespace

NT_DESCRIBE(FingerPointer, nt::Widget) {
    NT_FIELD(color);
    NT_FIELD(outline);
    NT_FIELD(size);
    NT_FIELD(period);
}

int FingerPointer::gesture() const {
    if (const auto* anim = object().get<nt::Animator>()) return anim->get_int(kFingerAction);
    // Without an animator the finger simply rests.
    return 0;
}

nt::Vec2 FingerPointer::tip_offset(int g, float t, float period) {
    const float s = sweep(t, period);
    switch (g) {
    case 1: return {0, 90 * s};              // drag up the look pad
    case 4: case 5: return {110 * s, 0};     // along a slider
    case 11: return {-140 * s, 0};           // sideways on the look pad
    default: break;
    }
    if (is_tap(g)) return {0, 0};
    return {0, 6 * std::sin(t * 2.5f)};      // resting
}

float FingerPointer::press(int g, float t, float period) {
    if (is_tap(g)) {
        const float u = std::fmod(t, period) / period;
        // Presses down over the first 30 % of the period, holds to 50 %, lifts until 80 % and then
        // waits. With 1.2 s those points are 0.36, 0.6 and 0.96 s.
        return u < 0.3f ? u / 0.3f : u < 0.5f ? 1.0f : u < 0.8f ? 1.0f - (u - 0.5f) / 0.3f : 0.0f;
    }
    if (g == 1 || g == 4 || g == 5 || g == 11) return 1;
    return 0;
}

void FingerPointer::paint(nt::Painter& painter) {
    const nt::WidgetLayout& l = layout();
    const float t = static_cast<float>(world().clock().unscaled_time);
    const int g = gesture();
    const nt::Vec2 off = tip_offset(g, t, period);
    const float p = press(g, t, period);
    const float k = l.scale;
    const nt::Vec2 centre = (l.screen_min() + l.screen_max()) * 0.5f;
    // Screen y points down; the hand lies below and right of the tip.
    const nt::Vec2 tip = centre + nt::Vec2(off.x, -off.y) * k;
    // An unpressed finger is drawn up to 14 units back along the hand, while the touch ring below
    // stays at the tip itself.
    const float lift = (1 - p) * 14 * k;
    const nt::Vec2 dir = glm::normalize(nt::Vec2(0.45f, 1.0f));
    const nt::Vec2 side(dir.y, -dir.x);
    const nt::Vec2 t0 = tip + dir * lift;
    const float w = size * 0.17f * k;
    const float len = size * 0.55f * k;
    auto alpha = [&](nt::Color c) { return nt::Color{c.r, c.g, c.b, c.a * l.alpha}; };
    // The ring shows only near full pressure, reaching a radius of 26 units; drags hold the
    // pressure at 1, so it stays with them throughout.
    if (p > 0.6f) {
        painter.stroke_circle(tip, (10 + 16 * p) * k, alpha(nt::Color{1, 1, 1, 0.8f * p}), 3 * k);
    }
    // The pointing finger: a rounded bar from the tip to the knuckles.
    const nt::Vec2 knuckle = t0 + dir * len;
    const nt::Vec2 finger[] = {t0 + side * w, t0 - side * w, knuckle - side * w, knuckle + side * w};
    // The palm with the folded fingers.
    const float pw = size * 0.36f * k;
    const nt::Vec2 palm_c = knuckle + dir * (size * 0.3f * k) - side * (pw * 0.45f);
    const nt::Vec2 palm[] = {palm_c + side * pw * 0.8f - dir * pw * 0.6f, palm_c - side * pw - dir * pw * 0.6f,
                             palm_c - side * pw + dir * pw * 0.9f, palm_c + side * pw * 0.8f + dir * pw * 0.9f};
    // Order matters: the finger goes over the palm, hiding the palm's outline where they meet.
    painter.fill_convex(palm, 4, alpha(color));
    painter.stroke_path(palm, 4, alpha(outline), 2.5f * k, true);
    painter.fill_convex(finger, 4, alpha(color));
    painter.fill_circle(t0, w, alpha(color));
    painter.stroke_path(finger, 4, alpha(outline), 2.5f * k, true);
    // Drawn again, slightly smaller, to cover the outline that closes the bar across the
    // fingertip.
    painter.fill_circle(t0, w - 1.2f * k, alpha(color));
}

} // namespace game
