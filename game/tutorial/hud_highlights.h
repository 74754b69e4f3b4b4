#pragma once
// The highlights a level's tips point at (the movement ring's edges, the climb control), handed
// to the HUD's VariableManager at creation where it holds none of its own.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class HudHighlights : public nt::Component {
    NT_COMPONENT(HudHighlights)
public:
    nt::ObjRef ClimbButt, ClimbGui, Pulse_Up, Pulse_Down, Pulse_Left, Pulse_Right;

    void on_create() override;
};

} // namespace game
