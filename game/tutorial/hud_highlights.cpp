/*
 * Copies this level's highlight references into the shared VariableManager found through the HUD's
 * tag, once, at creation. Anything that reads those references earlier still finds them unset.
 */
#include "game/tutorial/hud_highlights.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/shared/game_names.h"
#include "game/shared/variable_manager.h"

namespace game {

NT_DESCRIBE(HudHighlights, nt::Component) {
    NT_FIELD(ClimbButt);
    NT_FIELD(ClimbGui);
    NT_FIELD(Pulse_Up);
    NT_FIELD(Pulse_Down);
    NT_FIELD(Pulse_Left);
    NT_FIELD(Pulse_Right);
}

void HudHighlights::on_create() {
    nt::Object* gui = world().find_with_tag(tags::gui);
    VariableManager* vm = gui ? gui->get<VariableManager>() : nullptr;
    if (!vm) {
        world().log().write("HudHighlights on ", object().path(), ": no VariableManager on the object tagged \"gui\"");
        return;
    }
    auto fill = [](nt::ObjRef& to, const nt::ObjRef& from) {
        // Only an empty slot is filled, and only from a reference that is set, so the HUD's own
        // choice wins, as does the first of two such components.
        if (!to && from) to = from;
    };
    fill(vm->ClimbButt, ClimbButt);
    fill(vm->ClimbGui, ClimbGui);
    fill(vm->Pulse_Up, Pulse_Up);
    fill(vm->Pulse_Down, Pulse_Down);
    fill(vm->Pulse_Left, Pulse_Left);
    fill(vm->Pulse_Right, Pulse_Right);
}

} // namespace game
