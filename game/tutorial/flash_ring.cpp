/*
 * Paints a ring or rounded frame whose size and opacity both follow one phase of the real-time
 * clock, so it keeps pulsing while the game is paused. Rings with the same period pulse together,
 * since none has a start time of its own.
 */
#include "game/tutorial/flash_ring.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"

namespace game {

namespace {
constexpr nt::NameId kBlikat = nt::hash_name("Blikat");
}

NT_DESCRIBE(FlashRing, nt::Widget) {
    NT_FIELD(color);
    NT_FIELD(round);
    NT_FIELD(by_animator);
    NT_FIELD(period);
    NT_FIELD(thickness);
}

bool FlashRing::flashing() const {
    if (!by_animator) return true;
    const auto* anim = object().get<nt::Animator>();
    return anim && anim->enabled() && anim->get_bool(kBlikat);
}

void FlashRing::paint(nt::Painter& painter) {
    if (!flashing()) return;
    const nt::WidgetLayout& l = layout();
    const float t = static_cast<float>(world().clock().unscaled_time);
    // The floor on the period keeps a zero setting from dividing by zero.
    const float u = std::fmod(t, std::max(period, 0.05f)) / std::max(period, 0.05f);
    // Opacity runs from 1 down to 0.35 at mid-pulse and back, while the ring grows from 4 to 12
    // units and then snaps back.
    const float a = 0.35f + 0.65f * (0.5f + 0.5f * std::cos(u * 6.2831853f));
    const float grow = (4 + 8 * u) * l.scale;
    const nt::Vec2 min = l.screen_min() - nt::Vec2(grow), max = l.screen_max() + nt::Vec2(grow);
    const nt::Color c{color.r, color.g, color.b, color.a * a * l.alpha};
    const float th = thickness * l.scale;
    if (round) {
        const nt::Vec2 centre = (min + max) * 0.5f;
        painter.stroke_circle(centre, std::max(max.x - min.x, max.y - min.y) * 0.5f, c, th);
    } else {
        painter.stroke_rect(min, max, c, 10 * l.scale, th);
    }
}

} // namespace game
