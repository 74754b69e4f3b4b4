#pragma once
// What one presented frame draws, built by the render system for the GL backend.
// Internal to engine/render.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace nt {

struct InstanceData {
    Mat4 model{1.0f};
    Vec4 color{1.0f};     // sRGB colour, alpha
    Vec4 emission{0.0f};  // linear added light; w: texture layer (-1 none)
    Vec4 params{0.0f};    // x texture scale, y smoothness, z world-space texturing
};
static_assert(sizeof(InstanceData) == 112);

// Instances [first, first + count) of one mesh.
struct DrawRun {
    std::uint32_t mesh = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct BatchDraw {
    std::uint32_t batch = 0;
    std::uint32_t instance = 0; // its material
};

struct WaterDraw {
    Mat4 model{1.0f};       // unit plane to world
    Vec4 color{1.0f};
    Vec4 params{0.0f};      // x wave height, y wave speed, z ripple scale
};

// One particle: a camera-facing quad (stretched along its velocity when `stretch` is set).
struct ParticleVertex {
    Vec3 position{0.0f};
    float size = 0;
    Vec4 color{1.0f};     // linear-space colour times intensity, alpha
    Vec3 velocity{0.0f};
    float stretch = 0;
};
static_assert(sizeof(ParticleVertex) == 48);

// Particles [first, first + count) drawn with one blend mode.
struct ParticleRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool additive = false;
};

struct PointLightData {
    Vec4 position_range{0.0f};
    Vec4 color{0.0f};       // linear colour times intensity
};

struct CameraFrame {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0.0f};
    float far_clip = 1000;
    int clear = 0;          // Camera::Clear
    Vec4 background{0.0f};
    int viewport[4] = {0, 0, 1, 1};
    bool bloom = false;
    float bloom_threshold = 1, bloom_intensity = 0.6f, bloom_knee = 0.5f;
    float desaturation = 0;
    Vec3 desaturation_tint{1.0f};
    std::uint32_t opaque_begin = 0, opaque_end = 0;           // runs
    std::uint32_t transparent_begin = 0, transparent_end = 0; // runs, drawn in order
    std::uint32_t batch_begin = 0, batch_end = 0;             // batch draws
    std::uint32_t water_begin = 0, water_end = 0;             // waters
    std::uint32_t particle_begin = 0, particle_end = 0;       // particle runs, far to near
};

struct LightingFrame {
    Vec3 sun_direction{0.3f, 0.8f, 0.2f}; // towards the sun
    Vec3 sun_color{0.0f};                 // linear colour times intensity
    bool sun_shadow = false;
    Mat4 shadow_matrix{1.0f};             // world to the shadow map's clip space
    float shadow_texel = 0.05f;           // world size of one shadow texel
    float shadow_distance = 60;
    Vec3 shadow_centre{0.0f};
    std::uint32_t shadow_runs_begin = 0, shadow_runs_end = 0;
    std::uint32_t shadow_batches_begin = 0, shadow_batches_end = 0;
    Vec3 ambient_sky{0.4f}, ambient_ground{0.2f};
    int fog_mode = 1;
    Vec3 fog_color{0.7f};
    float fog_density = 0.01f, fog_start = 40, fog_end = 250;
    Vec3 sky_top{0.2f}, sky_horizon{0.7f}, sky_ground{0.3f};
    float cloud_cover = 0.5f;
    float exposure = 1;
    float time = 0;
    float base_map_distance = 1e9f;       // the active terrain's: farther ground from the base map
    int point_count = 0;
    PointLightData points[16];
};

struct FrameData {
    std::vector<InstanceData> instances;
    std::vector<DrawRun> runs;
    std::vector<BatchDraw> batch_draws;
    std::vector<WaterDraw> waters;
    std::vector<CameraFrame> cameras;
    std::vector<ParticleVertex> particles;
    std::vector<ParticleRun> particle_runs;
    LightingFrame light;

    void clear() {
        particles.clear();
        particle_runs.clear();
        instances.clear();
        runs.clear();
        batch_draws.clear();
        waters.clear();
        cameras.clear();
    }
};

// World to the sun's shadow clip space, fitted around a sphere of `radius` at `centre` and
// snapped to whole shadow texels so the shadow edges do not crawl when the camera moves.
Mat4 fit_shadow_matrix(const Vec3& to_sun, const Vec3& centre, float radius, int map_size, float depth_margin);

} // namespace nt
