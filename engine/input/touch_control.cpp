/*
 * Shared groundwork of the on-screen controls: it announces a control's name to the input state,
 * adds the control to the InputSystem if there is one, and draws its face and its key tag. A
 * derived control calls paint_face and paint_caption from its own paint, and must call this
 * on_create from its override or it stays unregistered.
 */
#include "engine/input/touch_control.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui_system.h"

namespace nt {

NT_DESCRIBE(TouchControl, Widget) {
    NT_FIELD(control);
    b.field("shown", &TouchControl::visible);
    NT_FIELD(label);
    NT_FIELD(icon);
    NT_FIELD(icon_rotation);
    NT_FIELD(accent);
}

void TouchControl::on_create() {
    world().input().declare(control);
    if (auto* input = world().subsystem<InputSystem>()) input->add_control(*this);
}

void TouchControl::paint_icon(Painter& painter, Vec2 min, Vec2 max, const ShapeStyle& style) {
    // Drawing is tried on each paint; the flag only keeps the message from being logged every
    // frame.
    if (draw_named_shape(world(), painter, hash_name(icon), min, max, style) || icon_reported_) return;
    icon_reported_ = true;
    world().log().write(class_info().name, " on ", object().path(), ": no icon \"", icon, "\"");
}

void TouchControl::paint_caption(Painter& painter, Vec2 at, float height, float alpha) {
    const auto* input = world().subsystem<InputSystem>();
    const std::string_view text = input ? input->caption(id()) : std::string_view();
    // With no InputSystem, or no caption to show, the tag is left out altogether.
    if (text.empty()) return;
    const float size = std::max(10.0f, height * 0.72f);
    const float w = painter.measure_text(text, size, true);
    // Half the tag's size: wide enough for the text plus padding, but at least as wide as tall, so
    // a single letter gets a square tag.
    const Vec2 half(std::max(w * 0.5f + height * 0.3f, height * 0.5f), height * 0.5f);
    painter.fill_rect(at - half, at + half, Color{0.04f, 0.05f, 0.07f, 0.82f * alpha}, height * 0.3f);
    painter.stroke_rect(at - half, at + half, Color{accent.r, accent.g, accent.b, 0.8f * accent.a * alpha}, height * 0.3f,
                        std::max(1.0f, height * 0.07f));
    painter.text(at - Vec2(w * 0.5f, size * 0.55f), text, size, Color{0.97f, 0.95f, 0.9f, alpha}, true);
}

void TouchControl::paint_face(Painter& painter, Vec2 center, float half, Color color) {
    if (has_icon()) {
        ShapeStyle s;
        s.color = color;
        s.rotation = icon_rotation;
        s.thickness = half * 0.15f;
        s.rounding = half * 0.3f;
        paint_icon(painter, center - Vec2(half), center + Vec2(half), s);
        return;
    }
    if (label.empty()) return;
    float size = half * 0.9f;
    float w = painter.measure_text(label, size, true);
    // Long labels shrink to fit the face.
    if (w > half * 1.9f && w > 0) {
        // With half 20 the text starts at size 18 and may be 38 wide; a label measured at 76 is
        // halved to size 9. It is then measured again so that it is centred by its new width.
        size *= half * 1.9f / w;
        w = painter.measure_text(label, size, true);
    }
    painter.text(center - Vec2(w * 0.5f, size * 0.55f), label, size, color, true);
}

} // namespace nt
