#pragma once
// Surface description shared by drawn meshes and static batches.
#include <cstdint>

#include "engine/core/math.h"

namespace nt {

// Procedural surface patterns; the colour tints them (white shows a pattern as it is).
// Each family is drawn at its natural size when texture_scale is 1 / the metres one tile
// covers (see procedural_texture.h). `Terrain` is no pattern of its own: it blends the grass,
// dirt, rock and snow patterns by the weights its mesh carries per vertex (terrain.h).
enum class TextureKind : std::uint8_t {
    None,
    Ground,    // grass meadow
    Stone,     // rough natural stone: boulders, rubble
    Wood,      // sawn wood, grain along the length: beams, posts
    Water,
    Snow,
    Dirt,      // bare earth with pebbles: paths, fields
    Rock,      // layered rock strata: cliffs
    Blocks,    // dressed stone blocks in courses: castle and stronghold walls
    Bricks,    // small fired bricks
    Cobbles,   // rounded paving stones: courtyards, roads
    Planks,    // boards with seams and nails: floors, barns, bridges
    Bark,      // furrowed tree bark
    Leaves,    // foliage clumps: tree crowns, bushes
    Plaster,   // whitewash with stains and chipped patches
    RoofTiles, // overlapping rows of curved tiles
    Straw,     // thatch and hay strands
    Ice,       // clear ice with cracks and bubbles
    Cloth,     // woven fabric: tents, banners
    Terrain,
    Count
};

// Texture layers of the surface array: one per pattern from Ground up to (not including) Terrain.
inline constexpr int kSurfaceLayerCount = static_cast<int>(TextureKind::Terrain) - 1;

// The layer of a pattern in the surface array, -1 for None, Terrain and out-of-range values.
constexpr int surface_layer(TextureKind k) {
    const int i = static_cast<int>(k);
    return i >= 1 && i <= kSurfaceLayerCount ? i - 1 : -1;
}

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
