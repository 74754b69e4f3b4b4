#pragma once
// The way out of the training ground: the hero walking into its trigger volume goes back to
// the main menu through the mission controller.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class guiskript;

class TrainingExit : public nt::Component {
    NT_COMPONENT(TrainingExit)
public:
    nt::CompRef<guiskript> GUIskript;

    void on_trigger_enter(nt::Collider& other) override;

private:
    bool left_ = false;
};

} // namespace game
