#include "engine/render/bloom_effect.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(BloomEffect, Component) {
    b.field("threshold", &BloomEffect::threshold);
    b.field("intensity", &BloomEffect::intensity);
    b.field("soft_knee", &BloomEffect::soft_knee);
}

} // namespace nt
