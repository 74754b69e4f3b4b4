#pragma once
// Bloom image effect of the camera on the same object: bright parts glow. Switch it with the
// component's enabled flag.
#include "engine/core/component.h"

namespace nt {

class BloomEffect : public Component {
    NT_COMPONENT(BloomEffect)
public:
    float threshold = 1.0f;  // brightness where the glow starts
    float intensity = 0.6f;
    float soft_knee = 0.5f;
};

} // namespace nt
