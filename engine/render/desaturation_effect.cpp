/*
 * Describes the desaturation component's two settings, amount and tint, to the engine.
 */
#include "engine/render/desaturation_effect.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(DesaturationEffect, Component) {
    NT_FIELD(amount);
    NT_FIELD(tint);
}

} // namespace nt
