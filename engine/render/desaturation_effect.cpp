#include "engine/render/desaturation_effect.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(DesaturationEffect, Component) {
    b.field("amount", &DesaturationEffect::amount);
    b.field("tint", &DesaturationEffect::tint);
}

} // namespace nt
