#pragma once
// References to shared display objects, set in the scene, so that other components need not
// look them up one by one. It has no behaviour of its own.
#include "engine/core/component.h"
#include <vector>

#include "engine/core/handle.h"

namespace game {

class VariableManager : public nt::Component {
    NT_COMPONENT(VariableManager)
public:
    nt::ObjRef NejsouSipy;      // no-arrows notice
    nt::ObjRef SipyText;        // arrow count (its first text below it)
    nt::ObjRef SipTarget;       // arrow aim point (main camera's copy)
    nt::ObjRef SipKamera;       // camera-side spawn point (main camera's copy)
    nt::ObjRef CinematicCanvas;
    nt::ObjRef ClimbButt;
    nt::ObjRef ClimbGui;
    nt::ObjRef Tips;            // tip label
    nt::ObjRef Pulse_Up;        // highlights of the movement ring's edges
    nt::ObjRef Pulse_Down;
    nt::ObjRef Pulse_Left;
    nt::ObjRef Pulse_Right;
    nt::ObjRef GoldText;
    nt::ObjRef Zivoty;          // health text
    nt::ObjRef TextShuricken;
    std::vector<nt::ObjRef> TakeText; // pickup notices: 0 gold, 1 food
    nt::ObjRef StarText;               // stars taken in this mission
};

} // namespace game
