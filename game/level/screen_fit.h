#pragma once
// Fits the interface to the screen: the canvas reference resolution from the camera's aspect.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// Reference resolution for a camera aspect (width / height).
nt::Vec2 ReferenceResolutionFor(float aspect);

// At creation sets the reference resolution of the screen scaler on its object from the
// main camera's aspect. Without a main camera or a scaler it logs and leaves it.
class RatioAspect : public nt::Component {
    NT_COMPONENT(RatioAspect)
public:
    void on_create() override;
};

} // namespace game
