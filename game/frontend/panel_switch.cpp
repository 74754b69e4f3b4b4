/*
 * Resolves which object to act on, the target or this component's own, then sets its active state
 * outright or inverts it.
 */
#include "game/frontend/panel_switch.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace game {

NT_DESCRIBE(PanelSwitch, nt::Component) {
    NT_FIELD(target);
    b.method("show", &PanelSwitch::show);
    b.method("hide", &PanelSwitch::hide);
    b.method("flip", &PanelSwitch::flip);
}

nt::Object* PanelSwitch::panel() const { return target ? target.get() : &object(); }

void PanelSwitch::set(bool on) {
    if (nt::Object* o = panel()) o->set_active(on);
}

void PanelSwitch::flip() {
    // Uses the object's own flag, so an inactive parent does not affect the result.
    if (nt::Object* o = panel()) o->set_active(!o->active_self());
}

} // namespace game
