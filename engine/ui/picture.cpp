/*
 * Draws a named shape over the widget's rectangle, with the width cut to the fill fraction and the
 * colour multiplied by the widget's tint and fade.
 */
#include "engine/ui/picture.h"

#include <algorithm>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui_system.h"

namespace nt {

NT_DESCRIBE(Picture, Widget) {
    NT_FIELD(color);
    NT_FIELD(shape);
    NT_FIELD(corner_radius);
    NT_FIELD(thickness);
    NT_FIELD(rotation);
    NT_FIELD(fill);
}

void Picture::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    Vec2 min = l.screen_min(), max = l.screen_max();
    const float f = std::clamp(fill, 0.0f, 1.0f);
    if (f <= 0) return;
    // The box is cut before drawing, so the shape is fitted to the narrower box: from 100 to 300
    // at fill 0.25 it ends at 150.
    if (f < 1) max.x = min.x + (max.x - min.x) * f;
    ShapeStyle style;
    style.color = Color{color.r * l.tint.r, color.g * l.tint.g, color.b * l.tint.b, color.a * l.tint.a * l.alpha};
    style.rounding = corner_radius * l.scale;
    style.thickness = thickness * l.scale;
    style.rotation = rotation;
    // Drawing comes first in the test so that it runs on each paint; reported_ silences only the
    // message.
    if (!draw_named_shape(world(), painter, hash_name(shape), min, max, style) && !reported_) {
        reported_ = true;
        world().log().write("Picture on ", object().path(), ": no shape \"", shape, "\"");
    }
}

} // namespace nt
