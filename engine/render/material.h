#pragma once
// Surface description shared by drawn meshes and static batches.
#include <cstdint>

#include "engine/core/math.h"

namespace nt {

// Procedural surface patterns; the colour tints them (white shows a pattern as it is).
enum class TextureKind : std::uint8_t { None, Ground, Stone, Wood, Water, Snow, Count };

struct Material {
    Color color{1, 1, 1, 1};      // alpha below 1 draws the surface see-through
    Color emission{0, 0, 0, 1};   // added light, may exceed 1 (it then feeds the bloom)
    TextureKind texture = TextureKind::None;
    float texture_scale = 1;      // pattern repeats per world unit
    float smoothness = 0.2f;      // 0 matte .. 1 glossy highlight

    bool transparent() const { return color.a < 0.999f; }
    bool operator==(const Material&) const = default;
};

} // namespace nt
