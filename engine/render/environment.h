#pragma once
// Sky, ambient light and fog of the scene. The first enabled one counts; without one the
// renderer uses these defaults.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class RenderSystem;

class Environment : public Component {
    NT_COMPONENT(Environment)
public:
    enum class Fog : std::uint8_t { Off, Linear, Exponential, ExponentialSquared };

    Color ambient_sky{0.52f, 0.58f, 0.68f, 1};     // light from above
    Color ambient_ground{0.30f, 0.27f, 0.22f, 1};  // light bounced from below
    float ambient_intensity = 0.85f;
    Fog fog = Fog::Linear;
    Color fog_color{0.70f, 0.77f, 0.84f, 1};
    float fog_density = 0.01f;   // exponential modes
    float fog_start = 40;        // linear mode
    float fog_end = 250;
    Color sky_top{0.27f, 0.47f, 0.80f, 1};
    Color sky_horizon{0.74f, 0.82f, 0.90f, 1};
    Color sky_ground{0.38f, 0.36f, 0.33f, 1};
    float cloud_cover = 0.5f;    // 0 clear .. 1 overcast
    float exposure = 1;

    void on_create() override;
    void on_destroy() override;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

} // namespace nt
