/*
 * Tests whether a screen point falls on a widget and whether the player can see an object. The hit
 * test uses the rectangle stored by the last layout pass, while visibility is worked out afresh
 * from the components on the object and its parents.
 */
#include "engine/ui/widget.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_group.h"

namespace nt {

NT_DESCRIBE(Widget, Component) {
    NT_FIELD(blocks_pointer);
}

bool Widget::hit(Vec2 screen_point) const {
    // Canvas y runs up and screen y runs down: at scale 2 and screen height 720, canvas y 10 to 60
    // becomes screen y 600 to 700.
    const Vec2 lo = layout_.screen_min(), hi = layout_.screen_max();
    return screen_point.x >= lo.x && screen_point.x <= hi.x && screen_point.y >= lo.y && screen_point.y <= hi.y;
}

bool widget_visible(const Object& object) {
    if (!object.alive() || !object.active_in_hierarchy()) return false;
    bool has_widget = false, any_shown = false;
    for (const auto& c : object.components()) {
        if (c->destroyed()) continue;
        if (auto* w = dynamic_cast<const Widget*>(c.get())) {
            has_widget = true;
            if (w->enabled() && w->shown()) any_shown = true;
        }
    }
    if (has_widget && !any_shown) return false;

    float alpha = 1;
    bool chain_open = true; // cleared by a group that ignores the groups above it
    bool under_canvas = false;
    for (const Object* o = &object; o;) {
        for (const auto& c : o->components()) {
            if (c->destroyed()) continue;
            // A group at alpha 0.5 that ignores its parents keeps the result at 0.5 even under a
            // group at 0. The walk still goes on to the root, because a disabled canvas higher up
            // hides the object.
            if (auto* g = dynamic_cast<const FadeGroup*>(c.get()); g && g->enabled() && chain_open) {
                alpha *= g->alpha;
                if (g->ignore_parent_groups) chain_open = false;
            }
            if (auto* canvas = dynamic_cast<const Canvas*>(c.get())) {
                if (!canvas->enabled()) return false;
                under_canvas = true;
            }
        }
        const Transform* parent = o->transform().parent();
        o = parent ? &parent->object() : nullptr;
    }
    return under_canvas && alpha > 0;
}

} // namespace nt
