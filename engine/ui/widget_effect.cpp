/*
 * Animates a widget by writing the offset, scale and alpha that its WidgetRect keeps for effects,
 * so its scene position and size stay untouched. play() restarts the clock and applies the first
 * pose, on_frame advances it, and finishing, stopping or disabling puts the neutral values back.
 */
#include "engine/ui/widget_effect.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widget_rect.h"

namespace nt {

NT_DESCRIBE(WidgetEffect, Component) {
    NT_ENUM(kind, {"Highlight", "Flash", "FlyTo"});
    NT_FIELD(play_on_enable);
    NT_FIELD(period);
    NT_FIELD(strength);
    NT_FIELD(duration);
    NT_FIELD(target);
    NT_FIELD(hide_when_done);
    NT_STATE(playing);
    b.method("play", &WidgetEffect::play);
    b.method("stop", &WidgetEffect::stop);
}

WidgetRect* WidgetEffect::rect() const { return object().get<WidgetRect>(); }

void WidgetEffect::play() {
    playing = true;
    elapsed_ = 0;
    if (kind == Kind::FlyTo) {
        WidgetRect* own = rect();
        Object* t = target.get();
        WidgetRect* goal = t ? t->get<WidgetRect>() : nullptr;
        if (!own || !goal) {
            playing = false;
            return;
        }
        // The last layout may include the offset of a flight still in progress. Taking it out
        // makes a replay start from the resting place: a center at 140 with offset 40 gives 100.
        fly_from_ = own->rect().center() - own->effect_offset;
        fly_to_ = goal->rect().center();
    }
    apply(0);
}

void WidgetEffect::stop() {
    playing = false;
    reset_rect();
}

// Resets all three values whatever the kind, so an x offset written by a WidgetShake on the same
// object is cleared too.
void WidgetEffect::reset_rect() {
    if (WidgetRect* r = rect()) {
        r->effect_offset = Vec2(0.0f);
        r->effect_scale = 1;
        r->effect_alpha = 1;
    }
}

void WidgetEffect::on_enable() {
    if (play_on_enable) play();
}

void WidgetEffect::on_disable() {
    playing = false;
    reset_rect();
}

void WidgetEffect::apply(float t) {
    WidgetRect* r = rect();
    if (!r) return;
    constexpr float kTau = 6.2831853f;
    const float phase = period > 0 ? elapsed_ / period : 0;
    switch (kind) {
    case Kind::Highlight:
        // The swell peaks at half a period: strength 0.15 gives 1 + 0.15 * 0.5 * 2 = 1.15.
        r->effect_scale = 1 + strength * 0.5f * (1 - std::cos(kTau * phase));
        break;
    case Kind::Flash: {
        const float wave = 0.5f * (1 + std::cos(kTau * phase)); // 1 at the start
        r->effect_alpha = strength + (1 - strength) * wave;
        break;
    }
    case Kind::FlyTo: {
        // Halfway through the time e is already 0.875, and the scale is down to 0.65.
        const float e = 1 - (1 - t) * (1 - t) * (1 - t); // ease out
        r->effect_offset = (fly_to_ - fly_from_) * e;
        r->effect_scale = 1 - 0.4f * e;
        break;
    }
    }
}

void WidgetEffect::on_frame() {
    if (!playing) return;
    elapsed_ += world().clock().unscaled_delta;
    // A flight needs a positive span to divide by and to end; for the other kinds 0 means no end.
    const float span = kind == Kind::FlyTo ? std::max(duration, 0.01f) : duration;
    if (span > 0 && elapsed_ >= span) {
        playing = false;
        reset_rect();
        if (kind == Kind::FlyTo && hide_when_done) object().set_active(false);
        return;
    }
    apply(span > 0 ? elapsed_ / span : 0);
}

} // namespace nt
