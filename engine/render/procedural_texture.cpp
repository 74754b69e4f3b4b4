#include "engine/render/procedural_texture.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_perlin.h>

namespace nt {

namespace {

// Noise in about [-1, 1] that repeats every `px` periods along u and `py` along v (u, v in [0, 1)).
float tiled(float u, float v, int px, int py, int seed) {
    px = std::clamp(px, 1, 256);
    py = std::clamp(py, 1, 256);
    return stb_perlin_noise3_seed(u * static_cast<float>(px), v * static_cast<float>(py), 0.37f * static_cast<float>(seed % 7),
                                  px, py, 0, seed);
}

// Layered noise in about [0, 1].
float fbm(float u, float v, int px, int py, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int k = 0; k < octaves; ++k) {
        sum += amp * tiled(u, v, px << k, py << k, seed + k * 31);
        norm += amp;
        amp *= 0.5f;
    }
    return std::clamp(0.5f + 0.5f * sum / norm * 1.4f, 0.0f, 1.0f);
}

float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Vec3 mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

struct Texel {
    Vec3 rgb;
    float height;
};

Texel ground(float u, float v, int seed) {
    const float patches = fbm(u, v, 3, 3, 5, seed);
    const float detail = fbm(u, v, 24, 24, 3, seed + 101);
    const float blades = tiled(u, v, 128, 128, seed + 7) * 0.5f + 0.5f;
    const Vec3 dirt(0.50f, 0.40f, 0.27f), grass(0.36f, 0.52f, 0.22f), dry(0.55f, 0.55f, 0.30f);
    Vec3 c = mix(dirt, grass, smooth(0.35f, 0.6f, patches));
    c = mix(c, dry, smooth(0.6f, 0.85f, fbm(u, v, 6, 6, 2, seed + 55)) * 0.5f);
    c *= 0.82f + 0.3f * detail + 0.12f * (blades - 0.5f);
    return {c, detail * 0.7f + blades * 0.3f};
}

Texel stone(float u, float v, int seed) {
    const float blotch = fbm(u, v, 4, 4, 5, seed);
    const float grain = fbm(u, v, 32, 32, 2, seed + 13);
    const float ridge = 1.0f - std::fabs(tiled(u, v, 6, 6, seed + 29) + 0.5f * tiled(u, v, 12, 12, seed + 41));
    const float crack = smooth(0.92f, 0.985f, ridge);
    Vec3 c = mix(Vec3(0.46f, 0.45f, 0.43f), Vec3(0.66f, 0.64f, 0.60f), blotch);
    c = mix(c, Vec3(0.48f, 0.50f, 0.40f), smooth(0.62f, 0.8f, fbm(u, v, 2, 2, 3, seed + 77)) * 0.35f); // moss
    c *= (0.88f + 0.24f * grain) * (1.0f - 0.4f * crack);
    return {c, std::clamp(blotch * 0.6f + grain * 0.4f - crack * 0.5f, 0.0f, 1.0f)};
}

Texel wood(float u, float v, int seed) {
    // Grain runs along u; rings are bands across v, bent by noise.
    const float warp = fbm(u, v, 2, 4, 3, seed);
    const float t = v * 10.0f + warp * 2.5f;
    const float ring = t - std::floor(t);
    const float band = smooth(0.0f, 0.35f, ring) * (1.0f - smooth(0.65f, 1.0f, ring));
    const float fibre = tiled(u, v, 8, 128, seed + 17) * 0.5f + 0.5f;
    Vec3 c = mix(Vec3(0.40f, 0.26f, 0.14f), Vec3(0.64f, 0.46f, 0.28f), band);
    c *= 0.86f + 0.26f * fibre;
    return {c, band * 0.7f + fibre * 0.3f};
}

Texel water(float u, float v, int seed) {
    const float waves = fbm(u, v, 4, 4, 5, seed);
    const float ripples = fbm(u, v, 16, 16, 3, seed + 5);
    Vec3 c = mix(Vec3(0.10f, 0.28f, 0.38f), Vec3(0.22f, 0.46f, 0.52f), waves);
    c += Vec3(0.10f) * smooth(0.65f, 0.9f, ripples);
    return {c, waves * 0.6f + ripples * 0.4f};
}

Texel snow(float u, float v, int seed) {
    const float drift = fbm(u, v, 3, 3, 5, seed);
    const float crust = fbm(u, v, 32, 32, 2, seed + 9);
    const float sparkle = smooth(0.78f, 0.95f, tiled(u, v, 128, 128, seed + 3) * 0.5f + 0.5f);
    Vec3 c = mix(Vec3(0.78f, 0.82f, 0.90f), Vec3(0.97f, 0.97f, 0.99f), drift);
    c *= 0.95f + 0.07f * crust;
    c += Vec3(0.05f) * sparkle;
    return {c, drift * 0.7f + crust * 0.3f};
}

std::uint8_t to_byte(float x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }

int power_of_two_size(int size) {
    size = std::clamp(size, 16, 256);
    int p = 16;
    while (p * 2 <= size) p *= 2;
    return p;
}

} // namespace

TextureImage make_surface_texture(TextureKind kind, int size, int seed) {
    TextureImage img;
    img.width = img.height = power_of_two_size(size);
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(img.width);
            const float v = static_cast<float>(y) / static_cast<float>(img.height);
            Texel t{Vec3(1.0f), 0.5f};
            switch (kind) {
            case TextureKind::Ground: t = ground(u, v, seed); break;
            case TextureKind::Stone: t = stone(u, v, seed); break;
            case TextureKind::Wood: t = wood(u, v, seed); break;
            case TextureKind::Water: t = water(u, v, seed); break;
            case TextureKind::Snow: t = snow(u, v, seed); break;
            default: break;
            }
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
            p[0] = to_byte(t.rgb.r);
            p[1] = to_byte(t.rgb.g);
            p[2] = to_byte(t.rgb.b);
            p[3] = to_byte(t.height);
        }
    return img;
}

TextureImage make_cloud_texture(int size, int seed) {
    TextureImage img;
    img.width = img.height = power_of_two_size(size);
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(img.width);
            const float v = static_cast<float>(y) / static_cast<float>(img.height);
            const float n = fbm(u, v, 4, 4, 6, seed + 1000);
            const float cover = smooth(0.48f, 0.78f, n);
            const float shade = 0.75f + 0.25f * fbm(u, v, 8, 8, 3, seed + 1200);
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
            p[0] = p[1] = p[2] = to_byte(shade);
            p[3] = to_byte(cover);
        }
    return img;
}

std::vector<float> noise_heights(int columns, int rows, float frequency, int octaves, int seed) {
    std::vector<float> h;
    if (columns <= 0 || rows <= 0) return h;
    h.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    octaves = std::clamp(octaves, 1, 10);
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            const float fx = static_cast<float>(x) * frequency, fz = static_cast<float>(z) * frequency;
            const float n = stb_perlin_fbm_noise3(fx, fz, 0.5f + 0.1f * static_cast<float>(seed % 97), 2.0f, 0.5f, octaves);
            h[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)] =
                std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f);
        }
    return h;
}

} // namespace nt
