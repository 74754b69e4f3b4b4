#pragma once
// Scales a canvas to the screen: a layout made for `reference_resolution` keeps its proportions
// on any window. `match` blends between following the width (0) and the height (1).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class ScreenScaler : public Component {
    NT_COMPONENT(ScreenScaler)
public:
    enum class Mode { ConstantPixelSize, ScaleWithScreen };
    Mode mode = Mode::ScaleWithScreen;
    Vec2 reference_resolution{800, 600};
    float match = 0;
    float scale_factor = 1; // ConstantPixelSize

    // Screen pixels per canvas unit.
    float scale_for(Vec2 screen) const;
};

} // namespace nt
