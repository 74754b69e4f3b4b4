#pragma once
// The burst a pickup leaves when the hero takes it: `effect` is spawned where the pickup
// stood, `height` above its origin.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/shared/level_parts.h"

namespace game {

class PickupFx : public nt::Component, public PickupFeedback {
    NT_COMPONENT(PickupFx)
public:
    nt::TemplateRef effect{"PickupBurst"};
    float height = 0;

    void picked_up() override;

private:
    bool shown_ = false; // one burst, however many of the hero's colliders touched it
};

} // namespace game
