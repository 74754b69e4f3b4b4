/*
 * Picks the canvas scale: either a fixed factor that ignores the screen and falls back to 1 when
 * not positive, or one computed from the reference resolution.
 */
#include "engine/ui/screen_scaler.h"

#include "engine/core/describe.h"
#include "engine/ui/layout.h"

namespace nt {

NT_DESCRIBE(ScreenScaler, Component) {
    NT_ENUM(mode, {"ConstantPixelSize", "ScaleWithScreen"});
    NT_FIELD(reference_resolution);
    NT_FIELD(match);
    NT_FIELD(scale_factor);
}

float ScreenScaler::scale_for(Vec2 screen) const {
    if (mode == Mode::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1.0f;
    return scale_for_screen(screen, reference_resolution, match);
}

} // namespace nt
