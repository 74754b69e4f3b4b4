/*
 * Lists the component's references for the engine's field description, so that scene data can set
 * them; a reference added to the class needs its own entry here too.
 */
#include "game/shared/variable_manager.h"

#include "engine/core/describe.h"

namespace game {

NT_DESCRIBE(VariableManager, nt::Component) {
    NT_FIELD(NejsouSipy);
    NT_FIELD(SipyText);
    NT_FIELD(SipTarget);
    NT_FIELD(SipKamera);
    NT_FIELD(CinematicCanvas);
    NT_FIELD(ClimbButt);
    NT_FIELD(ClimbGui);
    NT_FIELD(Tips);
    NT_FIELD(Pulse_Up);
    NT_FIELD(Pulse_Down);
    NT_FIELD(Pulse_Left);
    NT_FIELD(Pulse_Right);
    NT_FIELD(GoldText);
    NT_FIELD(Zivoty);
    NT_FIELD(TextShuricken);
    NT_FIELD(TakeText);
    NT_FIELD(StarText);
}

} // namespace game
