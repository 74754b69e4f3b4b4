#include "engine/render/static_batch.h"

#include <cmath>
#include <unordered_map>

namespace nt {

namespace {

struct CellKey {
    int x, y, z;
    std::size_t material; // index into the distinct materials
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        std::size_t h = static_cast<std::size_t>(k.material) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::size_t>(static_cast<std::uint32_t>(k.x)) * 73856093u;
        h ^= static_cast<std::size_t>(static_cast<std::uint32_t>(k.y)) * 19349663u;
        h ^= static_cast<std::size_t>(static_cast<std::uint32_t>(k.z)) * 83492791u;
        return h;
    }
};

} // namespace

std::vector<StaticBatch> build_static_batches(const std::vector<BatchInput>& inputs, float cell_size,
                                              std::size_t max_vertices) {
    std::vector<StaticBatch> out;
    std::vector<Material> materials;
    std::unordered_map<CellKey, std::size_t, CellKeyHash> open; // cell to index of its open batch
    if (!(cell_size > 0)) cell_size = 64.0f;
    for (const BatchInput& in : inputs) {
        if (!in.mesh || in.mesh->indices.empty()) continue;
        std::size_t mat = 0;
        while (mat < materials.size() && !(materials[mat] == in.material)) ++mat;
        if (mat == materials.size()) materials.push_back(in.material);
        const Bounds wb = transform_bounds(in.mesh->bounds(), in.transform);
        const Vec3 c = wb.center() / cell_size;
        const CellKey key{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                          static_cast<int>(std::floor(c.z)), mat};
        auto it = open.find(key);
        if (it == open.end() || (out[it->second].mesh.vertices.size() + in.mesh->vertices.size() > max_vertices &&
                                 !out[it->second].mesh.vertices.empty())) {
            out.push_back(StaticBatch{in.material, {}, {}, {}});
            open[key] = out.size() - 1;
            it = open.find(key);
        }
        StaticBatch& b = out[it->second];
        BatchMember m;
        m.member = in.member;
        m.first_index = static_cast<std::uint32_t>(b.mesh.indices.size());
        append_transformed(b.mesh, *in.mesh, in.transform);
        m.index_count = static_cast<std::uint32_t>(b.mesh.indices.size()) - m.first_index;
        m.bounds = wb;
        b.bounds.grow(wb);
        b.members.push_back(m);
    }
    return out;
}

} // namespace nt
