/*
 * Registers the bloom settings as scene fields under their own names.
 */
#include "engine/render/bloom_effect.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(BloomEffect, Component) {
    NT_FIELD(threshold);
    NT_FIELD(intensity);
    NT_FIELD(soft_knee);
}

} // namespace nt
