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
// TextureKind::None gives plain white.
TextureImage make_surface_texture(TextureKind kind, int size = 256, int seed = 0);
// Soft cloud cover for the sky: grey levels in RGB, coverage in alpha.
TextureImage make_cloud_texture(int size = 256, int seed = 0);

// Terrain heights in [0, 1] from layered noise (row-major, columns x rows).
std::vector<float> noise_heights(int columns, int rows, float frequency, int octaves, int seed);

} // namespace nt
