/*
 * Draws a check box and flips its state when a press is released inside it. Taps, both from the
 * pointer and by name, end in set_on, which stores the state, settles the group and then runs the
 * bindings. Group membership starts in on_create and is renewed whenever the toggle turns on.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/painter.h"
#include "engine/ui/shapes.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/widget_call.h"

namespace nt {

NT_DESCRIBE(Toggle, Widget) {
    NT_FIELD(is_on);
    NT_FIELD(interactable);
    NT_FIELD(group);
    NT_FIELD(on_change);
    NT_FIELD(box_color);
    NT_FIELD(check_color);
    b.method("set_on", &Toggle::set_on);
    b.method("tap", &Toggle::tap);
}

// Null when no object is named or it carries no ToggleGroup; the toggle then acts alone.
ToggleGroup* Toggle::toggle_group() const {
    Object* o = group.get();
    return o ? o->get<ToggleGroup>() : nullptr;
}

void Toggle::on_create() {
    if (ToggleGroup* g = toggle_group()) {
        g->add(*this);
        // One choice from the start: a later member that is on yields to an earlier one.
        if (is_on)
            for (const auto& m : g->members())
                if (Toggle* t = m.get(); t && t != this && t->is_on) { is_on = false; break; }
    }
}

void Toggle::set_on(bool on) {
    if (on == is_on) return;
    is_on = on;
    // Turning off leaves the group alone, so the set_on(false) calls made by turn_others_off do
    // not recurse through it. The others notify before this toggle does.
    if (on)
        if (ToggleGroup* g = toggle_group()) {
            // The group field may have changed since creation; add ignores a toggle it already
            // holds.
            g->add(*this);
            g->turn_others_off(*this);
        }
    invoke_calls(on_change, Arg{on}, world().log());
}

void Toggle::tap() {
    if (is_on) {
        ToggleGroup* g = toggle_group();
        if (g && !g->allow_switch_off) return;
        set_on(false);
    } else {
        set_on(true);
    }
}

void Toggle::pointer_up(const UiPointer&, bool inside) {
    if (!inside || !accepts_taps()) return;
    world().input().clicked_this_frame().push_back(object().name());
    tap();
}

void Toggle::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    const Vec2 lo = l.screen_min(), hi = l.screen_max();
    const float side = std::min(hi.x - lo.x, hi.y - lo.y);
    // A square at the left edge, centred vertically: in a 200 by 40 rectangle it is 40 wide and
    // starts at the left.
    const Vec2 b0{lo.x, (lo.y + hi.y - side) * 0.5f};
    const Vec2 b1 = b0 + Vec2(side);
    auto shade = [&](Color c) {
        return Color{c.r * l.tint.r, c.g * l.tint.g, c.b * l.tint.b, c.a * l.tint.a * l.alpha};
    };
    painter.fill_rect(b0, b1, shade(box_color), side * 0.18f);
    if (is_on) {
        ShapeStyle s;
        s.color = shade(check_color);
        const Vec2 inset(side * 0.14f);
        draw_shape(painter, Shape::Check, b0 + inset, b1 - inset, s);
    }
}

} // namespace nt
