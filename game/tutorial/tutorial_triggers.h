#pragma once
// A one-shot trigger: when the hero or a thrown shuriken enters it, each listed object gets the
// active state of the same entry of `volba`, and the trigger switches itself off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class guiskript;

class TutorialTriggers : public nt::Component {
    NT_COMPONENT(TutorialTriggers)
public:
    std::vector<nt::ObjRef> objekty;
    std::vector<int> volba;            // 1 switches the object of the same index on, 0 off
    nt::CompRef<guiskript> GUIskript;  // optional

    void on_trigger_enter(nt::Collider& other) override;
    void Hide();
};

} // namespace game
