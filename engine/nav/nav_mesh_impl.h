/*
 * Bundles a mesh, its query object and one set of fixed-size result buffers, which queries on the
 * same NavMesh share.
 */
#pragma once
// The Detour objects behind NavMesh, for the navigation module's own sources only.
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/nav_mesh.h"

namespace nt {

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    Bounds bounds;
    int tiles = 0;
    int polygons = 0;
    // scratch of the queries
    dtPolyRef path[kMaxPathPolys];
    float straight[kMaxCorners * 3];
    unsigned char straight_flags[kMaxCorners];
    dtPolyRef straight_refs[kMaxCorners];

    // Any flag bit admits a polygon, but Detour still rejects one whose flags are 0.
    Impl() {
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
    ~Impl() { release(); }
    // Frees the query before the mesh it points into; Detour's free functions accept null, so
    // repeated calls work.
    void release() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        tiles = polygons = 0;
        bounds = Bounds{};
    }
};

inline const float* dt(const Vec3& v) { return &v.x; }
inline Vec3 from_dt(const float* p) { return Vec3(p[0], p[1], p[2]); }

} // namespace nt
