#pragma once
// A light: the sun (directional, shining along its object's forward) or a point light.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class RenderSystem;

class Light : public Component {
    NT_COMPONENT(Light)
public:
    enum class Kind : std::uint8_t { Directional, Point };

    Kind kind = Kind::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;        // point lights fade out at this distance
    bool shadows = false;    // the brightest directional light with shadows casts the sun shadow

    Vec3 direction() const;  // where the light travels (the object's forward)

    void on_create() override;
    void on_destroy() override;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

} // namespace nt
