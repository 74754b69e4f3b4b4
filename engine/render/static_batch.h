#pragma once
// Static batching: meshes that never move are merged, per area, into a few large world-space
// meshes, each drawn with one call. Members of different colours and patterns share a batch:
// each vertex carries its member's surface (Vertex::tint and Vertex::surface). Only the
// emission, the draw distance and foliage split batches. Each member keeps its index range so the batch
// can still leave out members that are hidden or gone.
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
    float draw_distance = 0;  // drawn only this close to the camera; 0: always
    bool own_surfaces = false; // the mesh's vertices carry their surfaces (the colour still tints)
    bool foliage = false;      // batched apart, so that vegetation can be switched off
};

struct BatchMember {
    std::uint32_t member = 0;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    Bounds bounds;            // world space
};

struct StaticBatch {
    Material material;        // white, untextured, with the members' common emission
    float draw_distance = 0;
    bool foliage = false;
    MeshData mesh;            // world space, surfaces per vertex
    Bounds bounds;
    std::vector<BatchMember> members;
};

// Merges inputs of equal emission, draw distance and foliage flag whose centres fall in the same cell of
// `cell_size` world units; a batch is split when it would pass `max_vertices`. Batches keep
// the order in which their first member appeared. Inputs without a mesh or with no triangles
// are skipped.
std::vector<StaticBatch> build_static_batches(const std::vector<BatchInput>& inputs, float cell_size = 128.0f,
                                              std::size_t max_vertices = 1u << 20);

// The per-vertex surface of a material in a batch (Vertex::surface).
Vec4 batch_surface(const Material& m);

} // namespace nt
