#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_perlin.h>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/model.h"

namespace nt {

NT_DESCRIBE(Terrain, Component) {
    NT_FIELD(columns);
    NT_FIELD(rows);
    NT_FIELD(size);
    NT_FIELD(heights);
    NT_FIELD(dirt);
    NT_FIELD(rock_slope);
    NT_FIELD(rock_blend);
    NT_FIELD(snow_height);
    NT_FIELD(snow_blend);
    NT_FIELD(snow_slope);
    NT_FIELD(bank_height);
    NT_FIELD(bank_blend);
    NT_FIELD(dirt_patches);
    NT_FIELD(grass_color);
    NT_FIELD(dirt_color);
    NT_FIELD(rock_color);
    NT_FIELD(snow_color);
    NT_FIELD(texture_scale);
    NT_FIELD(smoothness);
}

namespace {

float ramp(float edge, float width, float x) {
    const float w = std::max(width, 1e-3f);
    const float t = std::clamp((x - (edge - 0.5f * w)) / w, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Vec4 rgb(const Color& c) { return {c.r, c.g, c.b, 1.0f}; }

bool grid_ok(const TerrainGrid& g) {
    return g.heights && g.columns >= 2 && g.rows >= 2 &&
           g.heights->size() >= static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows);
}

// One sample of a grid that passes grid_ok: its position in the grid's space, normal and the
// weights of grass, dirt, rock and snow.
struct Sample {
    Vec3 position, normal;
    Vec4 weights;
};

Sample sample_at(const TerrainGrid& grid, const TerrainLayers& L, float origin_y, int x, int z) {
    const int cols = grid.columns, rows = grid.rows;
    const std::vector<float>& hs = *grid.heights;
    const bool painted = grid.dirt && grid.dirt->size() >= hs.size();
    const float dx = grid.size.x / static_cast<float>(cols - 1);
    const float dz = grid.size.z / static_cast<float>(rows - 1);
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, cols - 1);
        r = std::clamp(r, 0, rows - 1);
        return hs[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] * grid.size.y;
    };
    const float y = h(x, z);
    const float sx = (h(x + 1, z) - h(x - 1, z)) / (dx * static_cast<float>(std::min(x + 1, cols - 1) - std::max(x - 1, 0)));
    const float sz = (h(x, z + 1) - h(x, z - 1)) / (dz * static_cast<float>(std::min(z + 1, rows - 1) - std::max(z - 1, 0)));
    const Vec3 n = glm::normalize(Vec3(-sx, 1.0f, -sz));
    const float slope = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * 57.29578f;
    const float wy = origin_y + y;
    const Vec3 p(dx * static_cast<float>(x), y, dz * static_cast<float>(z));

    const float rock = ramp(L.rock_slope, L.rock_blend, slope);
    const float snow = ramp(L.snow_height, L.snow_blend, wy) * (1.0f - ramp(L.snow_slope, 8.0f, slope));
    float dirt = 1.0f - ramp(L.bank_height, L.bank_blend, wy);
    if (painted) dirt = std::max(dirt, std::clamp((*grid.dirt)[static_cast<std::size_t>(z) * cols + x], 0.0f, 1.0f));
    if (L.dirt_patches > 0) {
        const float n1 = stb_perlin_fbm_noise3(p.x * 0.045f, p.z * 0.045f, 3.7f, 2.0f, 0.5f, 3);
        // The noise sits around 0.5; a higher threshold leaves fewer, smaller patches.
        dirt = std::max(dirt, ramp(0.72f - 0.4f * std::min(L.dirt_patches, 1.0f), 0.12f, n1 * 0.5f + 0.5f) * 0.85f);
    }
    Vec4 w;
    w.w = snow;
    w.z = rock * (1.0f - snow);
    w.y = dirt * (1.0f - rock) * (1.0f - snow);
    w.x = std::max(0.0f, 1.0f - w.y - w.z - w.w);
    return {p, n, w};
}

} // namespace

MeshData make_terrain_mesh(const TerrainGrid& grid, const TerrainLayers& L, float origin_y) {
    MeshData m;
    if (!grid_ok(grid)) return m;
    const int cols = grid.columns, rows = grid.rows;
    m.vertices.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < cols; ++x) {
            const Sample s = sample_at(grid, L, origin_y, x, z);
            const Vec3 p = s.position, n = s.normal;
            const Vec4 w = s.weights;

            Vertex v;
            v.position = p;
            v.normal = n;
            v.uv = {static_cast<float>(x) / static_cast<float>(cols - 1), static_cast<float>(z) / static_cast<float>(rows - 1)};
            v.surface = w;
            v.tint = rgb(L.grass) * w.x + rgb(L.dirt) * w.y + rgb(L.rock) * w.z + rgb(L.snow) * w.w;
            v.tint.w = 1.0f;
            m.vertices.push_back(v);
        }
    add_grid_triangles(m, cols, rows);
    return m;
}

TerrainLayers Terrain::layers() const {
    TerrainLayers L;
    L.rock_slope = rock_slope;
    L.rock_blend = rock_blend;
    L.snow_height = snow_height;
    L.snow_blend = snow_blend;
    L.snow_slope = snow_slope;
    L.bank_height = bank_height;
    L.bank_blend = bank_blend;
    L.dirt_patches = dirt_patches;
    L.grass = grass_color;
    L.dirt = dirt_color;
    L.rock = rock_color;
    L.snow = snow_color;
    return L;
}

float Terrain::height_at(float x, float z) const {
    const TerrainGrid g{columns, rows, size, &heights, nullptr};
    if (!grid_ok(g)) return transform().position().y;
    const Vec3 local = transform().inverse_transform_point(Vec3(x, 0, z));
    const float cx = size.x / static_cast<float>(columns - 1), cz = size.z / static_cast<float>(rows - 1);
    const float fx = std::clamp(local.x / cx, 0.0f, static_cast<float>(columns - 1));
    const float fz = std::clamp(local.z / cz, 0.0f, static_cast<float>(rows - 1));
    const int x0 = std::min(static_cast<int>(fx), columns - 2), z0 = std::min(static_cast<int>(fz), rows - 2);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int c, int r) { return heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)] * size.y; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return transform().transform_point(Vec3(local.x, a + (b - a) * tz, local.z)).y;
}

Vec4 Terrain::surface_at(float x, float z) const {
    const TerrainGrid g{columns, rows, size, &heights, &dirt};
    if (!grid_ok(g)) return {1, 0, 0, 0};
    const Vec3 local = transform().inverse_transform_point(Vec3(x, 0, z));
    const float cx = size.x / static_cast<float>(columns - 1), cz = size.z / static_cast<float>(rows - 1);
    const int sx = static_cast<int>(std::lround(std::clamp(local.x / cx, 0.0f, static_cast<float>(columns - 1))));
    const int sz = static_cast<int>(std::lround(std::clamp(local.z / cz, 0.0f, static_cast<float>(rows - 1))));
    return sample_at(g, layers(), transform().position().y, sx, sz).weights;
}

void Terrain::rebuild() {
    const TerrainGrid g{columns, rows, size, &heights, &dirt};
    // An empty grid is a terrain still to be filled in (made in code); a short one is an error.
    if (!grid_ok(g) && !heights.empty())
        world().log().write("Terrain on ", object().path(), ": ", heights.size(), " heights for a ", columns, " x ", rows,
                            " grid; nothing drawn");
    if (!dirt.empty() && dirt.size() != heights.size())
        world().log().write("Terrain on ", object().path(), ": ", dirt.size(), " dirt samples for ", heights.size(),
                            " heights; the painted dirt is left out");
    Model* model = object().get<Model>();
    if (!model) model = &object().add<Model>();
    model->texture = TextureKind::Terrain;
    model->texture_scale = texture_scale;
    model->smoothness = smoothness;
    model->color = {1, 1, 1, 1};
    model->set_mesh(make_terrain_mesh(g, layers(), transform().position().y));
}

void Terrain::on_create() { rebuild(); }

} // namespace nt
