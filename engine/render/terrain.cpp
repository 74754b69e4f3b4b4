/*
 * Turns a grid of heights into a drawable terrain and answers height and surface queries on it.
 * rebuild() makes the full mesh first, gives it to a Model on the same object, then cuts that mesh
 * into chunks with several levels of detail. sample_at is the one place where slope, height, paint
 * and noise become layer weights, so the mesh and surface_at follow the same rules. The weights
 * travel in Vertex::surface to the terrain blend of the lit shader, and scatter_details reads them
 * there to place grass and stones. Queries read the fields directly, while the drawn mesh changes
 * on the next rebuild().
 */
#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_perlin.h>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/model.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch.h"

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
    NT_FIELD(base_map_distance);
    NT_FIELD(pixel_error);
    NT_FIELD(detail_distance);
    NT_FIELD(detail_density);
    NT_FIELD(tree_distance);
    NT_FIELD(billboard_start);
    NT_FIELD(draw_vegetation);
    NT_FIELD(detail_grass_color);
    NT_FIELD(detail_stone_color);
}

namespace {

// A smooth step centred on the edge: for edge 40 and width 10 it is 0 up to 35, 0.5 at 40 and 1
// from 45. The minimum width turns a width of zero into a hard step instead of a division by zero.
float ramp(float edge, float width, float x) {
    const float w = std::max(width, 1e-3f);
    const float t = std::clamp((x - (edge - 0.5f * w)) / w, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Vec4 rgb(const Color& c) { return {c.r, c.g, c.b, 1.0f}; }

// Two samples a side are the least that make a cell, and they keep the divisions by columns - 1
// and rows - 1 valid. Surplus heights are accepted.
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

// origin_y goes into the snow and bank rules alone, which work on world heights; the returned
// position stays in the grid's space.
Sample sample_at(const TerrainGrid& grid, const TerrainLayers& L, float origin_y, int x, int z) {
    const int cols = grid.columns, rows = grid.rows;
    const std::vector<float>& hs = *grid.heights;
    // Paint with fewer samples than there are heights is ignored as a whole, so the lookup below
    // cannot run past its end.
    const bool painted = grid.dirt && grid.dirt->size() >= hs.size();
    const float dx = grid.size.x / static_cast<float>(cols - 1);
    const float dz = grid.size.z / static_cast<float>(rows - 1);
    auto h = [&](int c, int r) {
        // Clamping lets the slope code ask for neighbours outside the grid.
        c = std::clamp(c, 0, cols - 1);
        r = std::clamp(r, 0, rows - 1);
        return hs[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] * grid.size.y;
    };
    const float y = h(x, z);
    // Inside the grid the two neighbours lie two cells apart, but at a border the clamped one is
    // the sample itself. The min and max count the cells really spanned, 1 or 2, so border slopes
    // do not come out half as steep.
    const float sx = (h(x + 1, z) - h(x - 1, z)) / (dx * static_cast<float>(std::min(x + 1, cols - 1) - std::max(x - 1, 0)));
    const float sz = (h(x, z + 1) - h(x, z - 1)) / (dz * static_cast<float>(std::min(z + 1, rows - 1) - std::max(z - 1, 0)));
    // The upward normal of a surface with these two slopes. A slope of 1 along x gives n.y =
    // 0.707, which the next line turns into 45 degrees.
    const Vec3 n = glm::normalize(Vec3(-sx, 1.0f, -sz));
    const float slope = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * 57.29578f;
    const float wy = origin_y + y;
    const Vec3 p(dx * static_cast<float>(x), y, dz * static_cast<float>(z));

    const float rock = ramp(L.rock_slope, L.rock_blend, slope);
    // Height brings snow in and steepness takes it away again, over a band 8 degrees wide around
    // snow_slope.
    const float snow = ramp(L.snow_height, L.snow_blend, wy) * (1.0f - ramp(L.snow_slope, 8.0f, slope));
    float dirt = 1.0f - ramp(L.bank_height, L.bank_blend, wy);
    // The larger value wins, so paint can add dirt but not remove the dirt of a bank.
    if (painted) dirt = std::max(dirt, std::clamp((*grid.dirt)[static_cast<std::size_t>(z) * cols + x], 0.0f, 1.0f));
    if (L.dirt_patches > 0) {
        // The fixed third coordinate picks one slice of the noise. Positions are in the grid's
        // space, so the patches move along with the terrain.
        const float n1 = stb_perlin_fbm_noise3(p.x * 0.045f, p.z * 0.045f, 3.7f, 2.0f, 0.5f, 3);
        // The noise sits around 0.5; a higher threshold leaves fewer, smaller patches.
        dirt = std::max(dirt, ramp(0.72f - 0.4f * std::min(L.dirt_patches, 1.0f), 0.12f, n1 * 0.5f + 0.5f) * 0.85f);
    }
    Vec4 w;
    // Layers cover each other in the order snow, rock, dirt, and grass takes what is left, so the
    // weights sum to 1. With snow 0.5, rock 0.5 and dirt 1 they become 0.5, 0.25 and 0.25, with no
    // grass. The max below catches a rounding error under zero.
    w.w = snow;
    w.z = rock * (1.0f - snow);
    w.y = dirt * (1.0f - rock) * (1.0f - snow);
    w.x = std::max(0.0f, 1.0f - w.y - w.z - w.w);
    return {p, n, w};
}

} // namespace

// Vertices are stored row by row, sample (x, z) at z * columns + x. make_terrain_chunks and
// scatter_details index the mesh that way, so the order must not change. A grid that fails the
// check gives an empty mesh.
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
            // The colours are blended here by the smooth weights; the shader sharpens the pattern
            // blend but multiplies it by this tint.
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

// Bilinear height under a world x and z. Beyond the border the nearest edge height applies, and
// without a usable grid the object's own y is returned. Inside an uneven cell the result can
// differ slightly from the drawn surface, which is made of flat triangles.
float Terrain::height_at(float x, float z) const {
    const TerrainGrid g{columns, rows, size, &heights, nullptr};
    if (!grid_ok(g)) return transform().position().y;
    const Vec3 local = transform().inverse_transform_point(Vec3(x, 0, z));
    const float cx = size.x / static_cast<float>(columns - 1), cz = size.z / static_cast<float>(rows - 1);
    const float fx = std::clamp(local.x / cx, 0.0f, static_cast<float>(columns - 1));
    const float fz = std::clamp(local.z / cz, 0.0f, static_cast<float>(rows - 1));
    // Stops one short of the last sample so that x0 + 1 exists. With 65 columns the far edge has
    // fx = 64, which gives x0 = 63 and tx = 1.
    const int x0 = std::min(static_cast<int>(fx), columns - 2), z0 = std::min(static_cast<int>(fz), rows - 2);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int c, int r) { return heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)] * size.y; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return transform().transform_point(Vec3(local.x, a + (b - a) * tz, local.z)).y;
}

// Takes the nearest sample rather than blending four, and computes it anew from the current
// fields. A missing grid counts as pure grass.
Vec4 Terrain::surface_at(float x, float z) const {
    const TerrainGrid g{columns, rows, size, &heights, &dirt};
    if (!grid_ok(g)) return {1, 0, 0, 0};
    const Vec3 local = transform().inverse_transform_point(Vec3(x, 0, z));
    const float cx = size.x / static_cast<float>(columns - 1), cz = size.z / static_cast<float>(rows - 1);
    const int sx = static_cast<int>(std::lround(std::clamp(local.x / cx, 0.0f, static_cast<float>(columns - 1))));
    const int sz = static_cast<int>(std::lround(std::clamp(local.z / cz, 0.0f, static_cast<float>(rows - 1))));
    return sample_at(g, layers(), transform().position().y, sx, sz).weights;
}

// --- chunks ---

namespace {

// Height of the full grid at sample (c, r), in the grid's units.
float grid_height(const TerrainGrid& g, int c, int r) {
    c = std::clamp(c, 0, g.columns - 1);
    r = std::clamp(r, 0, g.rows - 1);
    return (*g.heights)[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.columns) + static_cast<std::size_t>(c)] *
           g.size.y;
}

// The sample positions along one side of a chunk at grid step `step`: every step-th one and
// always the last.
void lod_line(int from, int to, int step, std::vector<int>& out) {
    out.clear();
    // Stops before `to`, which is added once below. From 0 to 10 with step 4 this gives 0, 4, 8,
    // 10, so a chunk whose size is no multiple of the step still reaches its edge.
    for (int i = from; i < to; i += step) out.push_back(i);
    out.push_back(to);
}

} // namespace

// `full` must be the mesh made from this same grid. Copying its vertices keeps normals and weights
// as computed at full detail, so a sample looks the same in each level that holds it. Neighbouring
// chunks both include the samples of their common edge.
std::vector<TerrainChunk> make_terrain_chunks(const TerrainGrid& grid, const MeshData& full) {
    std::vector<TerrainChunk> out;
    if (!grid_ok(grid) || full.vertices.size() < static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
        return out;
    const int cols = grid.columns, rows = grid.rows;
    std::vector<int> xs, zs;
    // Counts cells, not samples: starting a chunk on the last row or column would leave it without
    // area.
    for (int z0 = 0; z0 < rows - 1; z0 += kTerrainChunkCells)
        for (int x0 = 0; x0 < cols - 1; x0 += kTerrainChunkCells) {
            TerrainChunk c;
            c.x0 = x0;
            c.z0 = z0;
            c.x1 = std::min(x0 + kTerrainChunkCells, cols - 1);
            c.z1 = std::min(z0 + kTerrainChunkCells, rows - 1);
            for (int z = c.z0; z <= c.z1; ++z)
                for (int x = c.x0; x <= c.x1; ++x)
                    c.bounds.grow(full.vertices[static_cast<std::size_t>(z) * cols + x].position);
            for (int lod = 0; lod < kTerrainLods; ++lod) {
                // Each level doubles the spacing of the samples: 1, 2, 4 and so on.
                const int step = 1 << lod;
                lod_line(c.x0, c.x1, step, xs);
                lod_line(c.z0, c.z1, step, zs);
                const int nx = static_cast<int>(xs.size()), nz = static_cast<int>(zs.size());
                MeshData& m = c.lods[static_cast<std::size_t>(lod)];
                m.vertices.reserve(static_cast<std::size_t>(nx * nz + 2 * (nx + nz)));
                for (int z : zs)
                    for (int x : xs) m.vertices.push_back(full.vertices[static_cast<std::size_t>(z) * cols + x]);
                add_grid_triangles(m, nx, nz);
                // The largest difference between the full grid and this level's surface.
                float err = 0;
                for (int iz = 0; iz + 1 < nz; ++iz)
                    for (int ix = 0; ix + 1 < nx; ++ix) {
                        // Each coarse cell is compared with the full grid at every sample it
                        // covers, borders included. Level 0 has no samples between its corners, so
                        // its error is 0.
                        const int ax = xs[ix], bx = xs[ix + 1], az = zs[iz], bz = zs[iz + 1];
                        const float h00 = grid_height(grid, ax, az), h10 = grid_height(grid, bx, az);
                        const float h01 = grid_height(grid, ax, bz), h11 = grid_height(grid, bx, bz);
                        for (int z = az; z <= bz; ++z)
                            for (int x = ax; x <= bx; ++x) {
                                const float tx = static_cast<float>(x - ax) / static_cast<float>(std::max(bx - ax, 1));
                                const float tz = static_cast<float>(z - az) / static_cast<float>(std::max(bz - az, 1));
                                const float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
                                err = std::max(err, std::fabs(h - grid_height(grid, x, z)));
                            }
                    }
                // In the same units as the heights after scaling by size.y.
                c.error[static_cast<std::size_t>(lod)] = err;
                // Skirts hang from the edges so that neighbours of another level leave no gap.
                const float depth = err + 0.5f;
                // Hangs one quad below each segment of an edge. `stride` is the distance between
                // neighbours in the vertex array: 1 along a row, nx along a column. The upper
                // corners reuse the edge's own vertices, and the lower ones copy their normal and
                // weights, so a skirt is shaded like the ground above it.
                auto skirt = [&](int first, int count, int stride) {
                    for (int i = 0; i + 1 < count; ++i) {
                        const auto a = static_cast<std::uint32_t>(first + i * stride);
                        const auto b = static_cast<std::uint32_t>(first + (i + 1) * stride);
                        const auto base = static_cast<std::uint32_t>(m.vertices.size());
                        // Copies, because push_back may reallocate the array and leave references
                        // dangling.
                        Vertex va = m.vertices[a], vb = m.vertices[b];
                        va.position.y -= depth;
                        vb.position.y -= depth;
                        m.vertices.push_back(va);
                        m.vertices.push_back(vb);
                        // Both windings: seen from either side.
                        for (std::uint32_t idx : {a, b, base + 1, a, base + 1, base, a, base + 1, b, a, base, base + 1})
                            m.indices.push_back(idx);
                    }
                };
                skirt(0, nx, 1);                  // near edge
                skirt((nz - 1) * nx, nx, 1);      // far edge
                skirt(0, nz, nx);                 // left edge
                skirt(nx - 1, nz, nx);            // right edge
            }
            out.push_back(std::move(c));
        }
    return out;
}

// The roots lie at y = 0, so a tuft placed at ground height stands on the ground.
MeshData make_grass_detail_mesh() {
    MeshData m;
    // Three blades crossing at the middle, each a tapering quad, double sided.
    for (int k = 0; k < 3; ++k) {
        // Steps of 60 degrees spread three double-sided blades evenly around the full circle.
        const float a = static_cast<float>(k) * 1.0472f + 0.3f;
        const Vec3 side(std::cos(a) * 0.22f, 0, std::sin(a) * 0.22f);
        const Vec3 lean(std::sin(a) * 0.08f, 0, -std::cos(a) * 0.08f);
        // Points almost straight up, about 6 degrees off, so blades take the light much as the
        // ground does and do not flicker between bright and dark sides.
        const Vec3 n = glm::normalize(Vec3(side.z, 2.0f, -side.x));
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const Vec3 pts[4] = {-side, side, side * 0.3f + lean + Vec3(0, 0.55f, 0), -side * 0.3f + lean + Vec3(0, 0.6f, 0)};
        for (const Vec3& p : pts) {
            Vertex v;
            v.position = p;
            v.normal = n;
            // The roots are darker than the tips; 0.1 merely separates the two lower points at
            // height 0 from the upper ones.
            v.tint = Vec4(p.y > 0.1f ? 1.0f : 0.7f, p.y > 0.1f ? 1.0f : 0.75f, p.y > 0.1f ? 1.0f : 0.7f, 1.0f);
            m.vertices.push_back(v);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
    }
    return m;
}

MeshData make_stone_detail_mesh() {
    // Corners are not shared between faces, since each face needs its own normal: 8 faces make 24
    // vertices.
    MeshData m;
    // A squat, uneven octahedron sunk a little into the ground, with faceted normals.
    const Vec3 pts[6] = {{0.5f, 0.05f, 0.05f}, {-0.45f, 0.0f, -0.05f}, {0.05f, 0.0f, 0.42f},
                         {-0.05f, 0.05f, -0.48f}, {0.05f, 0.38f, 0.0f}, {0.0f, -0.15f, 0.0f}};
    const int faces[8][3] = {{0, 4, 2}, {2, 4, 1}, {1, 4, 3}, {3, 4, 0}, {0, 2, 5}, {2, 1, 5}, {1, 3, 5}, {3, 0, 5}};
    for (const auto& f : faces) {
        const Vec3 a = pts[f[0]], b = pts[f[1]], c = pts[f[2]];
        Vec3 n = glm::cross(b - a, c - a);
        n = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
        // Turns the normal away from a point inside the stone. The winding below is chosen from
        // this normal, so the order of corners in the face table does not matter.
        if (glm::dot(n, (a + b + c) / 3.0f - Vec3(0, 0.08f, 0)) < 0) n = -n;
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        Material stone;
        stone.texture = TextureKind::Stone;
        stone.texture_scale = 2;
        for (const Vec3& p : {a, b, c}) {
            Vertex v;
            v.position = p;
            v.normal = n;
            v.surface = batch_surface(stone);
            m.vertices.push_back(v);
        }
        // Wind each face counter-clockwise seen from outside.
        if (glm::dot(glm::cross(b - a, c - a), n) >= 0) m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        else m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
    }
    return m;
}

namespace {

// A well-mixed hash of a candidate and a salt, 0..1.
float hash01(std::uint32_t x, std::uint32_t z, std::uint32_t salt) {
    // Unsigned overflow wraps by definition, so the same inputs give the same value on each run.
    // Different salts give one candidate several unrelated values.
    std::uint32_t h = x * 0x8da6b343u ^ z * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the result stays below 1. A density of 1 therefore keeps
    // every candidate.
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

} // namespace

// Candidates sit on a lattice fixed to the grid and are judged by hashes of their lattice
// position, so a chunk yields the same details each time it is filled. Since the density is a
// threshold on one hash, raising it adds details and leaves the earlier ones in place. Positions
// are in the grid's space.
std::vector<DetailObject> scatter_details(const TerrainGrid& grid, const MeshData& full, const TerrainChunk& chunk,
                                          float density) {
    std::vector<DetailObject> out;
    density = std::clamp(density, 0.0f, 1.0f);
    // The negated test also turns away a NaN density, which clamp lets through.
    if (!(density > 0) || !grid_ok(grid) ||
        full.vertices.size() < static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
        return out;
    constexpr float kSpacing = 0.25f; // sixteen candidates per square unit
    const float dx = grid.size.x / static_cast<float>(grid.columns - 1);
    const float dz = grid.size.z / static_cast<float>(grid.rows - 1);
    const float x_from = static_cast<float>(chunk.x0) * dx, x_to = static_cast<float>(chunk.x1) * dx;
    const float z_from = static_cast<float>(chunk.z0) * dz, z_to = static_cast<float>(chunk.z1) * dz;
    // For a chunk from 0 to 16 units the candidates are 0 to 64; number 64 lies on the far edge
    // and is left to the neighbour unless the grid ends there.
    const auto first_x = static_cast<int>(std::ceil(x_from / kSpacing)), last_x = static_cast<int>(std::floor(x_to / kSpacing));
    const auto first_z = static_cast<int>(std::ceil(z_from / kSpacing)), last_z = static_cast<int>(std::floor(z_to / kSpacing));
    for (int iz = first_z; iz <= last_z; ++iz)
        for (int ix = first_x; ix <= last_x; ++ix) {
            // Candidates on a chunk's far edge belong to the next chunk.
            if ((ix * kSpacing >= x_to && chunk.x1 < grid.columns - 1) || (iz * kSpacing >= z_to && chunk.z1 < grid.rows - 1))
                continue;
            const auto ux = static_cast<std::uint32_t>(ix), uz = static_cast<std::uint32_t>(iz);
            if (hash01(ux, uz, 1) >= density) continue;
            // Moves the candidate up to half a spacing either way to break up the lattice. That
            // can carry it past the grid's border, so the sample coordinates below are clamped.
            const float x = (static_cast<float>(ix) + hash01(ux, uz, 2) - 0.5f) * kSpacing;
            const float z = (static_cast<float>(iz) + hash01(ux, uz, 3) - 0.5f) * kSpacing;
            const float fx = std::clamp(x / dx, 0.0f, static_cast<float>(grid.columns - 1));
            const float fz = std::clamp(z / dz, 0.0f, static_cast<float>(grid.rows - 1));
            const int sx = static_cast<int>(std::lround(fx)), sz = static_cast<int>(std::lround(fz));
            const Vec4 w = full.vertices[static_cast<std::size_t>(sz) * grid.columns + sx].surface;
            if (w.w > 0.3f) continue; // snow
            // The chance of a stone is 2% on pure grass, 14.5% on pure dirt and 27% on pure rock.
            const bool stone = hash01(ux, uz, 4) < 0.02f + 0.25f * (w.y * 0.5f + w.z);
            // What is not a stone becomes a tuft with a chance equal to the grass weight, so grass
            // thins out towards the other layers.
            if (!stone && hash01(ux, uz, 5) >= w.x) continue;
            // Interpolates as height_at does, so details stand at the height that query reports.
            const int cx = std::min(static_cast<int>(fx), grid.columns - 2), cz = std::min(static_cast<int>(fz), grid.rows - 2);
            const float tx = fx - static_cast<float>(cx), tz = fz - static_cast<float>(cz);
            const float h = (grid_height(grid, cx, cz) * (1 - tx) + grid_height(grid, cx + 1, cz) * tx) * (1 - tz) +
                            (grid_height(grid, cx, cz + 1) * (1 - tx) + grid_height(grid, cx + 1, cz + 1) * tx) * tz;
            DetailObject d;
            d.position = Vec3(x, h, z);
            d.yaw = hash01(ux, uz, 6) * 6.2831853f;
            d.stone = stone;
            d.scale = stone ? 0.2f + 0.3f * hash01(ux, uz, 7) : 0.45f + 0.45f * hash01(ux, uz, 7);
            d.shade = 0.8f + 0.4f * hash01(ux, uz, 8);
            out.push_back(d);
        }
    return out;
}

// Must be called again after a change to the fields for the drawing to follow. A bad grid goes
// through the same steps and leaves an empty mesh and no chunks, which also clears what was there
// before.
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
    // An existing Model is reused, and the surface settings and mesh assigned below are
    // overwritten on it.
    if (!model) model = &object().add<Model>();
    model->texture = TextureKind::Terrain;
    model->texture_scale = texture_scale;
    model->smoothness = smoothness;
    // White, because the layer colours are already in the vertices.
    model->color = {1, 1, 1, 1};
    // The object's height is built into the weights here, so moving the terrain up or down leaves
    // the snow and bank lines where they were on it until the next rebuild.
    model->set_mesh(make_terrain_mesh(g, layers(), transform().position().y));
    // Reads the mesh back from the model, so it has to follow set_mesh.
    chunks_ = make_terrain_chunks(g, model->own_mesh());
    // Tells whoever keeps data made from the chunks that it is out of date.
    ++chunks_version_;
}

// Builds before attaching, so the render system meets a terrain whose chunks exist. Without a
// render system the mesh is still made.
void Terrain::on_create() {
    rebuild();
    if (!system_) {
        system_ = world().subsystem<RenderSystem>();
        if (system_) system_->attach(*this);
    }
}

void Terrain::on_destroy() {
    if (system_) system_->detach(*this);
    // Cleared so that a later on_create attaches again.
    system_ = nullptr;
}

} // namespace nt
