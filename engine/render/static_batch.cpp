/*
 * Sorts meshes into batches with one pass over the inputs. Each input gets a key from its grid
 * cell and its kind, the key finds the batch still open for it, and the mesh is appended there in
 * world space with its surface written into the vertices. A full batch is replaced in the map by a
 * new one but stays in the output.
 */
#include "engine/render/static_batch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace nt {

namespace {

struct CellKey {
    int x, y, z;
    std::size_t kind; // index into the distinct (emission, draw distance) pairs
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        // Casting through uint32_t keeps a negative cell coordinate from being sign-extended
        // across the upper half of the hash.
        std::size_t h = static_cast<std::size_t>(k.kind) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::size_t>(static_cast<std::uint32_t>(k.x)) * 73856093u;
        h ^= static_cast<std::size_t>(static_cast<std::uint32_t>(k.y)) * 19349663u;
        h ^= static_cast<std::size_t>(static_cast<std::uint32_t>(k.z)) * 83492791u;
        return h;
    }
};

// Compared exactly, so even a tiny difference in emission starts another batch.
struct Kind {
    Color emission;
    float draw_distance;
    bool foliage;
    bool operator==(const Kind&) const = default;
};

} // namespace

// The layer is stored plus one and kLitFragment takes the one off again: rock, layer 6, travels as
// 7.
Vec4 batch_surface(const Material& m) {
    const int layer = surface_layer(m.texture);
    return Vec4(static_cast<float>(layer + 1), m.texture_scale, std::clamp(m.smoothness, 0.0f, 1.0f), 0.0f);
}

std::vector<StaticBatch> build_static_batches(const std::vector<BatchInput>& inputs, float cell_size,
                                              std::size_t max_vertices) {
    std::vector<StaticBatch> out;
    std::vector<Kind> kinds;
    std::unordered_map<CellKey, std::size_t, CellKeyHash> open; // cell to index of its open batch
    // Written as a negation so that NaN also falls back to the default.
    if (!(cell_size > 0)) cell_size = 128.0f;
    for (const BatchInput& in : inputs) {
        if (!in.mesh || in.mesh->indices.empty()) continue;
        const Kind kind{in.material.emission, std::max(in.draw_distance, 0.0f), in.foliage};
        std::size_t k = 0;
        while (k < kinds.size() && !(kinds[k] == kind)) ++k;
        if (k == kinds.size()) kinds.push_back(kind);
        const Bounds wb = transform_bounds(in.mesh->bounds(), in.transform);
        const Vec3 c = wb.center() / cell_size;
        // Floor, not truncation: -0.5 must land in cell -1, or the cells beside zero would merge
        // into one of double width.
        const CellKey key{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                          static_cast<int>(std::floor(c.z)), k};
        auto it = open.find(key);
        // A mesh larger than the limit still gets a batch, on its own.
        if (it == open.end() || (out[it->second].mesh.vertices.size() + in.mesh->vertices.size() > max_vertices &&
                                 !out[it->second].mesh.vertices.empty())) {
            StaticBatch b;
            b.material.emission = kind.emission;
            b.draw_distance = kind.draw_distance;
            b.foliage = kind.foliage;
            out.push_back(std::move(b));
            open[key] = out.size() - 1;
            it = open.find(key);
        }
        // Taken after the push_back above, which may move the batches in memory.
        StaticBatch& b = out[it->second];
        BatchMember m;
        m.member = in.member;
        m.first_index = static_cast<std::uint32_t>(b.mesh.indices.size());
        const std::size_t first_vertex = b.mesh.vertices.size();
        append_transformed(b.mesh, *in.mesh, in.transform);
        const Vec4 tint(in.material.color.r, in.material.color.g, in.material.color.b, 1.0f);
        const Vec4 surface = batch_surface(in.material);
        for (std::size_t v = first_vertex; v < b.mesh.vertices.size(); ++v) {
            // Multiplied rather than assigned, so colours already in the mesh survive.
            b.mesh.vertices[v].tint *= tint;
            if (!in.own_surfaces) b.mesh.vertices[v].surface = surface;
        }
        m.index_count = static_cast<std::uint32_t>(b.mesh.indices.size()) - m.first_index;
        m.bounds = wb;
        b.bounds.grow(wb);
        b.members.push_back(m);
    }
    return out;
}

} // namespace nt
