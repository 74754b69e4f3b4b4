#pragma once
// A water surface: a see-through, rippling rectangle in the object's XZ plane at its origin,
// reflecting the sky.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class RenderSystem;

class WaterSurface : public Component {
    NT_COMPONENT(WaterSurface)
public:
    Vec2 size{20.0f, 20.0f};
    Color color{0.10f, 0.32f, 0.42f, 0.75f};  // alpha: opacity seen from straight above
    float wave_height = 0.05f;
    float wave_speed = 1;
    float ripple_scale = 0.25f;               // ripple pattern repeats per world unit

    void on_create() override;
    void on_destroy() override;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

} // namespace nt
