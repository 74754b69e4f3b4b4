#pragma once
// Triangle meshes on the CPU: primitive shapes, heightfields, bounds and merging.
// Triangles wind counter-clockwise seen from outside (right-handed cross product along the
// normal). Meshes here are plain data; the renderer uploads them.
#include "engine/core/bounds.h"
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace nt {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
    // Per-vertex surface, read where the drawing material asks for it:
    //   static batches: tint = the member's sRGB colour, surface = (texture layer + 1 or 0,
    //                   texture scale, smoothness, 0);
    //   terrain:        tint = colour, surface = blend weights of grass, dirt, rock, snow.
    Vec4 tint{1.0f};
    Vec4 surface{0.0f};
};

// Axis-aligned box. An empty box has min > max.
// Bounds: engine/core/bounds.h

// Bounds of a box after an affine transform (exact for the box's corners).
Bounds transform_bounds(const Bounds& b, const Mat4& m);

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t triangle_count() const { return indices.size() / 3; }
    Bounds bounds() const;
    void clear() { vertices.clear(); indices.clear(); }
};

// Primitives of unit size centred on the origin; the renderer scales them by the model size.
//   box: 1 x 1 x 1            sphere: diameter 1            plane: 1 x 1 in XZ, facing +Y
//   cylinder, cone: diameter 1, height 1 along Y (the cone's tip at +0.5)
//   capsule: diameter 1, total height `height` (>= 1) along Y
MeshData make_box();
MeshData make_sphere(int segments = 24, int rings = 16);
MeshData make_cylinder(int segments = 24);
MeshData make_cone(int segments = 24);
MeshData make_plane(int subdivisions = 1);
MeshData make_capsule(float height, int segments = 24, int rings = 8);
// Capsules are drawn with a few shared meshes: the height ratio (height / diameter, at least 1)
// of the mesh that draws a capsule of `ratio`, in half steps. Models stretch it to the exact
// height, so capsules of near ratios share one mesh and one draw call.
float capsule_mesh_ratio(float ratio);

// A grid of `columns` x `rows` heights (row-major, row 0 at -z), spanning `size.x` by `size.z`
// centred on the origin, each height multiplied by `size.y`. Fewer than 2 x 2 samples or too
// few heights give an empty mesh.
MeshData make_heightfield(const std::vector<float>& heights, int columns, int rows, const Vec3& size);

// Two triangles per cell of a `columns` x `rows` grid of vertices (row-major), facing +y.
void add_grid_triangles(MeshData& mesh, int columns, int rows);

// Appends `src` transformed by `m` (normals by its inverse transpose) to `dst`.
void append_transformed(MeshData& dst, const MeshData& src, const Mat4& m);

} // namespace nt
