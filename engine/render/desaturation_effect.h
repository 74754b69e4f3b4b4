#pragma once
// Desaturation image effect of the camera on the same object: washes the colour out towards
// a tinted grey. Switch it with the component's enabled flag.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class DesaturationEffect : public Component {
    NT_COMPONENT(DesaturationEffect)
public:
    float amount = 1;             // 0 keeps the colours, 1 is fully grey
    Color tint{1, 1, 1, 1};       // multiplies the grey
};

} // namespace nt
