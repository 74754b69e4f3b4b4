/*
 * Showing a touch control also activates its object, while hiding leaves the object active; the
 * query further requires the object to be active in the hierarchy.
 */
#include "game/tutorial/shown.h"

#include "engine/core/object.h"
#include "engine/input/touch_control.h"

namespace game {

void set_shown(nt::Object& o, bool on) {
    if (auto* control = o.get<nt::TouchControl>()) {
        control->set_visible(on);
        if (on) o.set_active(true);
        return;
    }
    o.set_active(on);
}

bool is_shown(const nt::Object& o) {
    if (!o.active_in_hierarchy()) return false;
    const auto* control = o.get<nt::TouchControl>();
    return !control || control->shown();
}

} // namespace game
