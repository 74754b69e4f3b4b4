#pragma once
// The way down into the tomb: anything entering the volume loads the scene "Tomb".
#include "engine/core/component.h"

namespace game {

class Level_loading : public nt::Component {
    NT_COMPONENT(Level_loading)
public:
    void on_trigger_enter(nt::Collider& other) override;

private:
    bool loading = false;
};

} // namespace game
