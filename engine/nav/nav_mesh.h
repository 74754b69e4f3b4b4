#pragma once
// A navigation mesh: the walkable surface of a level, built from triangles, and the queries
// characters use on it (nearest point, path, straight-line walk along the surface).
//
//   NavGeometry g;                      // world-space triangles of the level
//   g.add_box(center, half_extents, rotation);
//   NavMesh mesh;
//   if (mesh.build(g, NavBuildSettings{})) {
//       NavPath path;
//       if (mesh.find_path(from, to, path) == NavStatus::Complete) ... path.corners ...
//   }
//
// Queries do not allocate: paths go into the caller's NavPath, whose corner list keeps
// its capacity between calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/math.h"

namespace nt {

// A polygon of the mesh; 0 is none.
using NavPolyRef = std::uint32_t;

struct NavBuildSettings {
    float cell_size = 0.25f;        // horizontal voxel size, world units
    float cell_height = 0.2f;       // vertical voxel size
    float agent_height = 2.0f;      // clearance needed above the floor
    float agent_radius = 0.5f;      // the mesh keeps this far from walls
    float agent_max_climb = 0.5f;   // highest step walked up
    float agent_max_slope = 45.0f;  // steepest walkable slope, degrees
    float region_min_size = 8;      // islands smaller than this many cells across are dropped
    float region_merge_size = 20;   // regions smaller than this many cells across are merged
    float edge_max_length = 12;     // world units; 0 leaves border edges long
    float edge_max_error = 1.3f;    // cells of deviation from the voxel contour
    float detail_sample_distance = 6;  // cells; 0 keeps polygons flat
    float detail_sample_max_error = 1; // cell heights
    int tile_size = 64;             // cells per tile side
    std::uint32_t layers = 0xffffffffu; // object layers whose colliders count (scene builds)
    bool include_kinematic = true;  // colliders under kinematic bodies count (scene builds)
    // Scene builds keep only triangles that reach into this x/z rectangle (all when empty).
    Vec2 area_min{0, 0};
    Vec2 area_max{0, 0};
    bool has_area() const { return area_max.x > area_min.x && area_max.y > area_min.y; }
};

// World-space triangles to build from. Triangles wind either way: walkability is decided by
// the slope of the face, whichever side is up.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles; // three vertex indices per triangle

    void clear() { vertices.clear(); triangles.clear(); }
    std::size_t triangle_count() const { return triangles.size() / 3; }
    Bounds bounds() const;
    void add_triangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // Solid shapes, as their colliders are laid out in the world.
    void add_box(const Mat4& to_world, const Vec3& center, const Vec3& half_extents);
    void add_sphere(const Vec3& center, float radius, int segments = 12);
    void add_capsule(const Vec3& a, const Vec3& b, float radius, int segments = 12);
    // Adds a mesh in its own space; triangles with an index out of range are skipped and counted.
    int add_mesh(const Mat4& to_world, const std::vector<Vec3>& vertices, const std::vector<int>& triangles);
    // A height grid: columns along x, rows along z, `heights` in units above the corner.
    void add_grid(const Mat4& to_world, const Vec3& corner, int columns, int rows, Vec2 cell,
                  const std::vector<float>& heights);
};

enum class NavStatus : std::uint8_t {
    Complete,  // the path reaches the destination
    Partial,   // the destination cannot be reached; the path ends at the nearest reachable point
    NoStart,   // no walkable surface near the start
    NoEnd,     // no walkable surface near the destination
    NoMesh,    // nothing built
};
const char* to_string(NavStatus status);

// A point on the mesh.
struct NavPoint {
    Vec3 position{0.0f};
    NavPolyRef poly = 0;
    explicit operator bool() const { return poly != 0; }
};

struct NavPath {
    std::vector<Vec3> corners;   // from the start point to the end point
    NavStatus status = NavStatus::NoMesh;
    float length() const;
};

// What a straight walk along the surface ran into.
struct NavRaycastHit {
    Vec3 point{0.0f};    // where the walk stopped (the end point when nothing is in the way)
    Vec3 normal{0.0f};   // the wall's normal, zero when nothing was hit
    float fraction = 1;  // of the way from start to end
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh. False (and an empty mesh) when nothing walkable came out; `error`
    // then says why.
    bool build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string* error = nullptr);
    void clear();
    bool empty() const;
    int tile_count() const;
    int polygon_count() const;
    Bounds bounds() const;
    const NavBuildSettings& settings() const { return settings_; }
    // Bumped by every build and clear, so users can tell the mesh changed.
    std::uint32_t revision() const { return revision_; }

    // Search box half size used when a query point is not exactly on the surface.
    Vec3 default_extents() const;

    // The nearest point of the surface within `extents` of p.
    bool nearest_point(const Vec3& p, NavPoint* out) { return nearest_point(p, default_extents(), out); }
    bool nearest_point(const Vec3& p, const Vec3& extents, NavPoint* out);
    // The shortest path along the surface, corners from `from` to `to` (both moved onto the mesh).
    NavStatus find_path(const Vec3& from, const Vec3& to, NavPath& out);
    // Walks straight along the surface from `from` towards `to`; true when a wall (the edge of
    // the surface) is in the way, with where it stopped.
    bool raycast(const Vec3& from, const Vec3& to, NavRaycastHit* hit = nullptr);
    // Surface height under p, if p is above (or below) the surface.
    bool height_at(const Vec3& p, float* height);

    // The longest path a query follows, in polygons and corners.
    static constexpr int kMaxPathPolys = 512;
    static constexpr int kMaxCorners = 128;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    NavBuildSettings settings_;
    std::uint32_t revision_ = 0;
};

} // namespace nt
