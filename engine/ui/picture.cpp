#include "engine/ui/picture.h"

#include <algorithm>
#include <vector>

#include "engine/core/describe.h"
#include "engine/ui/painter.h"

namespace nt {

NT_DESCRIBE(Picture, Widget) {
    b.field("color", &Picture::color);
    b.enumeration("shape", &Picture::shape, std::vector<std::string>(kShapeNames, kShapeNames + kShapeCount));
    b.field("corner_radius", &Picture::corner_radius);
    b.field("thickness", &Picture::thickness);
    b.field("rotation", &Picture::rotation);
    b.field("fill", &Picture::fill);
}

void Picture::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    Vec2 min = l.screen_min(), max = l.screen_max();
    const float f = std::clamp(fill, 0.0f, 1.0f);
    if (f <= 0) return;
    if (f < 1) max.x = min.x + (max.x - min.x) * f;
    ShapeStyle style;
    style.color = Color{color.r * l.tint.r, color.g * l.tint.g, color.b * l.tint.b, color.a * l.tint.a * l.alpha};
    style.rounding = corner_radius * l.scale;
    style.thickness = thickness * l.scale;
    style.rotation = rotation;
    draw_shape(painter, shape, min, max, style);
}

} // namespace nt
