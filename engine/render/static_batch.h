#pragma once
// Static batching: meshes that never move are merged, per material and per area, into a few
// large world-space meshes, each drawn with one call. Each member keeps its index range so the
// batch can still leave out members that are hidden or gone.
#include <cstdint>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_data.h"

namespace nt {

struct BatchInput {
    const MeshData* mesh = nullptr;
    Mat4 transform{1.0f};    // mesh space to world space
    Material material;
    std::uint32_t member = 0; // the caller's id for this mesh
};

struct BatchMember {
    std::uint32_t member = 0;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    Bounds bounds;            // world space
};

struct StaticBatch {
    Material material;
    MeshData mesh;            // world space
    Bounds bounds;
    std::vector<BatchMember> members;
};

// Merges inputs of equal material whose centres fall in the same cell of `cell_size` world
// units; a batch is split when it would pass `max_vertices`. Batches keep the order in which
// their first member appeared. Inputs without a mesh or with no triangles are skipped.
std::vector<StaticBatch> build_static_batches(const std::vector<BatchInput>& inputs, float cell_size = 64.0f,
                                              std::size_t max_vertices = 1u << 20);

} // namespace nt
