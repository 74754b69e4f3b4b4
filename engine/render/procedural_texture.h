#pragma once
// Tileable surface patterns made from noise: RGBA8 pixels, the alpha channel holding a
// height for bump shading.
#include <cstdint>
#include <vector>

#include "engine/render/material.h"

namespace nt {

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGBA, row-major
};

// `size` is rounded down to a power of two between 16 and 256 so the noise wraps seamlessly.
// TextureKind::None (and Terrain, which has no pattern of its own) gives plain white.
// Each family is drawn for one tile to cover (metres; texture_scale = 1 / this):
//   Ground, Dirt, Plaster, Snow, Ice 4    Rock 8 (cliff beds about 0.9 m)   Stone 2
//   Blocks 2 (four 0.5 m courses)   Bricks 1.2 (twelve courses)   Cobbles 2   RoofTiles 2
//   Planks 2 (six boards, one joint each)   Wood 1   Bark 1   Leaves 2   Straw 2   Cloth 1
// On walls v runs up (courses, beds and strata lie level); on roofs v runs down the slope.
TextureImage make_surface_texture(TextureKind kind, int size = 256, int seed = 0);
// Soft cloud cover for the sky: grey levels in RGB, coverage in alpha.
TextureImage make_cloud_texture(int size = 256, int seed = 0);

// Terrain heights in [0, 1] from layered noise (row-major, columns x rows).
std::vector<float> noise_heights(int columns, int rows, float frequency, int octaves, int seed);

} // namespace nt
