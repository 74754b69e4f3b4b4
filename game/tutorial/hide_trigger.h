#pragma once
// An object that disappears when the hero touches it, or from the start when tips are off.
#include "engine/core/component.h"

namespace game {

class HideTrigger : public nt::Component {
    NT_COMPONENT(HideTrigger)
public:
    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;
};

} // namespace game
