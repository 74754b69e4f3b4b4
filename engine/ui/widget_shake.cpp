/*
 * Shakes a widget by writing the x part of its WidgetRect's effect offset each frame. play() only
 * restarts the clock, so the first movement comes with the next on_frame.
 */
#include "engine/ui/widget_shake.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widget_rect.h"

namespace nt {

NT_DESCRIBE(WidgetShake, Component) {
    NT_FIELD(duration);
    NT_FIELD(amplitude);
    NT_FIELD(shakes);
    NT_STATE(playing);
    b.method("play", &WidgetShake::play);
}

void WidgetShake::play() {
    playing = true;
    elapsed_ = 0;
}

void WidgetShake::settle() {
    playing = false;
    if (WidgetRect* r = object().get<WidgetRect>()) r->effect_offset.x = 0;
}

void WidgetShake::on_disable() { settle(); }

void WidgetShake::on_frame() {
    if (!playing) return;
    elapsed_ += world().clock().unscaled_delta;
    const float span = std::max(duration, 0.01f);
    if (elapsed_ >= span) {
        settle();
        return;
    }
    const float t = elapsed_ / span;
    constexpr float kTau = 6.2831853f;
    // The factor 1 - t shrinks the swing to nothing by the end: with amplitude 10 and 3 shakes, t
    // = 0.25 gives 10 * 0.75 * -1 = -7.5.
    if (WidgetRect* r = object().get<WidgetRect>()) r->effect_offset.x = amplitude * (1 - t) * std::sin(kTau * shakes * t);
}

} // namespace nt
