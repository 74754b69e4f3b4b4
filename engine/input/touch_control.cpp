#include "engine/input/touch_control.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/painter.h"

namespace nt {

namespace {
std::vector<std::string> icon_names() {
    std::vector<std::string> names{"None"};
    for (int i = 0; i < kShapeCount; ++i) names.emplace_back(kShapeNames[i]);
    return names;
}
} // namespace

std::string_view icon_name(TouchControl::Icon icon) {
    const int i = static_cast<int>(icon);
    if (i <= 0 || i > kShapeCount) return "None";
    return kShapeNames[i - 1];
}

NT_DESCRIBE(TouchControl, Widget) {
    b.field("control", &TouchControl::control);
    b.field("shown", &TouchControl::visible);
    b.field("label", &TouchControl::label);
    b.enumeration("icon", &TouchControl::icon, icon_names());
    b.field("icon_rotation", &TouchControl::icon_rotation);
    b.field("accent", &TouchControl::accent);
}

void TouchControl::on_create() {
    world().input().declare(control);
    if (auto* input = world().subsystem<InputSystem>()) input->add_control(*this);
}

void TouchControl::paint_face(Painter& painter, Vec2 center, float half, Color color) const {
    if (icon != Icon::None) {
        ShapeStyle s;
        s.color = color;
        s.rotation = icon_rotation;
        s.thickness = half * 0.15f;
        s.rounding = half * 0.3f;
        draw_shape(painter, static_cast<Shape>(static_cast<int>(icon) - 1), center - Vec2(half), center + Vec2(half), s);
        return;
    }
    if (label.empty()) return;
    float size = half * 0.9f;
    float w = painter.measure_text(label, size, true);
    // Long labels shrink to fit the face.
    if (w > half * 1.9f && w > 0) {
        size *= half * 1.9f / w;
        w = painter.measure_text(label, size, true);
    }
    painter.text(center - Vec2(w * 0.5f, size * 0.55f), label, size, color, true);
}

} // namespace nt
