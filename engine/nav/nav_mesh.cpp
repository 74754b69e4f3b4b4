/*
 * Collects triangles from simple shapes, turns them into a tiled navigation mesh with Recast, and
 * answers path, ray and height queries on it through Detour. build sorts the triangles into tiles,
 * runs build_tile for each tile that has some, and adds the results to one dtNavMesh. Queries work
 * only after a build that succeeded; before that they report an empty mesh. They first snap their
 * points to the mesh with nearest_point, and they share the filter and the result buffers in
 * impl_, so two queries on one mesh must not run at the same time.
 */
#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/nav/nav_mesh_impl.h"

namespace nt {

// --- geometry ---

Bounds NavGeometry::bounds() const {
    Bounds b;
    // Every vertex counts, whether a triangle uses it or not; with no vertices the result is a
    // default Bounds.
    for (const Vec3& v : vertices) b.grow(v);
    return b;
}

void NavGeometry::add_triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Triangle indices count from the start of the shared vertex list, so each shape offsets its
    // own by the number of vertices already there.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavGeometry::add_box(const Mat4& to_world, const Vec3& center, const Vec3& he) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5, binary
        // 101, is (+x, -y, +z). The face table below relies on this numbering.
        const Vec3 corner(i & 1 ? he.x : -he.x, i & 2 ? he.y : -he.y, i & 4 ? he.z : -he.z);
        // The centre and the half extents `he` are in the box's own space; the matrix is applied
        // to the finished corner, so rotation and scale affect both.
        vertices.push_back(Vec3(to_world * Vec4(center + corner, 1.0f)));
    }
    // Two triangles per side, wound so that their normals point outwards. Under a mirroring matrix
    // the winding turns round, which build tolerates because it looks only at the size of the
    // normal's y.
    static constexpr int kFaces[12][3] = {
        {0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},  // -z, +z
        {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},  // -y, +y
        {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5},  // -x, +x
    };
    for (const auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
}

void NavGeometry::add_capsule(const Vec3& a, const Vec3& b, float radius, int segments) {
    segments = std::max(segments, 4);
    Vec3 w = b - a;
    const float len = glm::length(w);
    // When both ends coincide there is no direction to normalize, so up is taken. add_sphere
    // relies on this.
    w = len > 1e-6f ? w / len : kUp;
    // The helper vector must not be parallel to the axis, or the cross product would vanish and
    // could not be normalized. A nearly vertical axis therefore uses right instead of up.
    const Vec3 hint = std::abs(w.y) < 0.9f ? kUp : kRight;
    const Vec3 u = glm::normalize(glm::cross(hint, w));
    const Vec3 v = glm::cross(w, u);
    // Each cap gets a quarter of the segments as steps, but at least two: 12 segments give 3
    // steps, hence 4 rings per cap, 8 rings in all and 96 vertices.
    const int cap_rings = std::max(2, segments / 4);
    // Rings from the tip beyond `a` to the tip beyond `b`.
    std::vector<std::pair<Vec3, float>> rings;
    // The angle runs from a quarter turn down to 0, so the first ring shrinks to about a point one
    // radius beyond `a`, and the last has the full radius at `a`.
    for (int i = cap_rings; i >= 0; --i) {
        const float t = 1.5707963f * static_cast<float>(i) / static_cast<float>(cap_rings);
        rings.emplace_back(a - w * (radius * std::sin(t)), radius * std::cos(t));
    }
    // The same in reverse for `b`. The two full rings in the middle bound the straight part; for a
    // sphere they coincide and the band between them has no area.
    for (int i = 0; i <= cap_rings; ++i) {
        const float t = 1.5707963f * static_cast<float>(i) / static_cast<float>(cap_rings);
        rings.emplace_back(b + w * (radius * std::sin(t)), radius * std::cos(t));
    }
    const int base = static_cast<int>(vertices.size());
    for (const auto& [c, r] : rings)
        for (int s = 0; s < segments; ++s) {
            const float t = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            vertices.push_back(c + (u * std::cos(t) + v * std::sin(t)) * r);
        }
    for (int ring = 0; ring + 1 < static_cast<int>(rings.size()); ++ring)
        for (int s = 0; s < segments; ++s) {
            // The last segment joins up with vertex 0 of the ring, so no seam vertices are needed.
            const int s1 = (s + 1) % segments;
            const int p0 = base + ring * segments + s, p1 = base + ring * segments + s1;
            const int q0 = p0 + segments, q1 = p1 + segments;
            triangles.insert(triangles.end(), {p0, q0, p1, p1, q0, q1});
        }
}

void NavGeometry::add_sphere(const Vec3& center, float radius, int segments) {
    // A capsule of length zero: only the two caps remain.
    add_capsule(center, center, radius, segments);
}

int NavGeometry::add_mesh(const Mat4& to_world, const std::vector<Vec3>& verts, const std::vector<int>& tris) {
    const int base = static_cast<int>(vertices.size());
    const int n = static_cast<int>(verts.size());
    for (const Vec3& p : verts) vertices.push_back(Vec3(to_world * Vec4(p, 1.0f)));
    int skipped = 0;
    // An incomplete triple at the end is dropped without being counted: 8 indices give 2
    // triangles. Writing the bound as i + 2 also keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // Checked against this mesh's own vertex count before the offset is added; afterwards a
        // bad index could point into another shape. The caller gets the number of triangles left
        // out.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) { ++skipped; continue; }
        triangles.insert(triangles.end(), {base + a, base + b, base + c});
    }
    return skipped;
}

void NavGeometry::add_grid(const Mat4& to_world, const Vec3& corner, int columns, int rows, Vec2 cell,
                           const std::vector<float>& heights) {
    // A single row or column has no cells. Too few heights add nothing at all, while extra ones
    // are ignored.
    if (columns < 2 || rows < 2 || heights.size() < static_cast<std::size_t>(columns) * rows) return;
    const int base = static_cast<int>(vertices.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Heights are stored row by row, with columns along x and rows along z.
            const float h = heights[static_cast<std::size_t>(r) * columns + c];
            const Vec3 local = corner + Vec3(static_cast<float>(c) * cell.x, h, static_cast<float>(r) * cell.y);
            vertices.push_back(Vec3(to_world * Vec4(local, 1.0f)));
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // The four corners of a cell. In a grid of 3 columns and 2 rows with base 0, the cell
            // at column 1 has the corners 1, 2, 4 and 5. The triangles face up for positive cell
            // sizes.
            const int i00 = base + r * columns + c, i10 = i00 + 1, i01 = i00 + columns, i11 = i01 + 1;
            triangles.insert(triangles.end(), {i00, i01, i10, i10, i01, i11});
        }
}

const char* to_string(NavStatus status) {
    switch (status) {
    case NavStatus::Complete: return "Complete";
    case NavStatus::Partial: return "Partial";
    case NavStatus::NoStart: return "NoStart";
    case NavStatus::NoEnd: return "NoEnd";
    case NavStatus::NoMesh: return "NoMesh";
    }
    // Reached only by a value outside the enum.
    return "?";
}

float NavPath::length() const {
    float total = 0;
    // Starts at the second corner, so a path with no corner or just one has length 0.
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

// --- building ---

namespace {

// Given to walkable polygons in build_tile. Detour's standard filter passes a polygon only if it
// shares a flag with the filter's include mask, so one with flags 0 cannot be entered.
constexpr unsigned short kWalkFlag = 1;

// The smallest number of bits whose power of two is at least n: 1 gives 0, 5 gives 3 and 8 gives
// 3.
int bits_for(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

// The Recast passes of one tile. Returns the Detour tile data (owned by the caller) or null.
unsigned char* build_tile(rcContext& ctx, const rcConfig& base, const float* verts, int vert_count,
                          const std::vector<int>& tris, const std::vector<unsigned char>& areas, int tx, int ty,
                          const float* tile_min, const float* tile_max, int* data_size) {
    rcConfig cfg = base;
    rcVcopy(cfg.bmin, tile_min);
    rcVcopy(cfg.bmax, tile_max);
    // The tile is built with a margin on all four sides in x and z, so that erosion and regions at
    // its edge see the neighbouring geometry and adjoining tiles fit together. With a border of 5
    // cells of 0.3 that is 1.5 units per side.
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;

    // Frees the intermediate results on every return, early ones included. The Recast free
    // functions accept null, so stages that were not reached do no harm.
    struct Owned {
        rcHeightfield* solid = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Owned() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } o;

    o.solid = rcAllocHeightfield();
    if (!o.solid || !rcCreateHeightfield(&ctx, *o.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    // One area per triangle: steep ones come in as unwalkable but still fill the heightfield, so
    // they act as obstacles.
    if (!rcRasterizeTriangles(&ctx, verts, vert_count, tris.data(), areas.data(), static_cast<int>(areas.size()),
                              *o.solid, cfg.walkableClimb))
        return nullptr;
    // The order matters: this filter can make low obstacles walkable again and would undo the
    // ledge filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.solid);

    o.chf = rcAllocCompactHeightfield();
    if (!o.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid, *o.chf))
        return nullptr;
    // Pulls the walkable area back from walls and edges by the agent's radius, so queries can
    // treat the agent as a point. This has to happen before the regions are formed.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf)) return nullptr;
    // rcBuildRegions grows its regions from this distance field, so it must come first.
    if (!rcBuildDistanceField(&ctx, *o.chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *o.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    o.cset = rcAllocContourSet();
    if (!o.cset || !rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset))
        return nullptr;
    // Nothing walkable is left in this tile. The caller treats this null like any other and leaves
    // the tile out.
    if (o.cset->nconts == 0) return nullptr;
    o.pmesh = rcAllocPolyMesh();
    if (!o.pmesh || !rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return nullptr;
    o.dmesh = rcAllocPolyMeshDetail();
    if (!o.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *o.dmesh))
        return nullptr;
    // Detour holds vertex indices in 16 bits, so a tile with 0xffff vertices or more cannot be
    // stored.
    if (o.pmesh->npolys == 0 || o.pmesh->nverts >= 0xffff) return nullptr;

    // Recast leaves the flags to the application; without this step no polygon would pass the
    // query filter.
    for (int i = 0; i < o.pmesh->npolys; ++i)
        o.pmesh->flags[i] = o.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // These fields only point into the Recast meshes. dtCreateNavMeshData copies what it needs
    // into a block of its own, so the meshes may be freed on return.
    dtNavMeshCreateParams p{};
    p.verts = o.pmesh->verts;
    p.vertCount = o.pmesh->nverts;
    p.polys = o.pmesh->polys;
    p.polyAreas = o.pmesh->areas;
    p.polyFlags = o.pmesh->flags;
    p.polyCount = o.pmesh->npolys;
    p.nvp = o.pmesh->nvp;
    p.detailMeshes = o.dmesh->meshes;
    p.detailVerts = o.dmesh->verts;
    p.detailVertsCount = o.dmesh->nverts;
    p.detailTris = o.dmesh->tris;
    p.detailTriCount = o.dmesh->ntris;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // The bounds come from the polygon mesh, not from cfg, because Recast has already taken the
    // border off them.
    rcVcopy(p.bmin, o.pmesh->bmin);
    rcVcopy(p.bmax, o.pmesh->bmax);
    // Back from whole cells to world units, so Detour gets the rounded agent sizes that the tile
    // was really built with.
    p.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    p.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    p.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, data_size)) return nullptr;
    return data;
}

} // namespace

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    impl_->release();
    // Also raised by each build, failed ones included, so a holder of polygon references can
    // notice that they no longer belong to this mesh.
    ++revision_;
}

bool NavMesh::empty() const { return impl_->mesh == nullptr || impl_->polygons == 0; }
int NavMesh::tile_count() const { return impl_->tiles; }
int NavMesh::polygon_count() const { return impl_->polygons; }
Bounds NavMesh::bounds() const { return impl_->bounds; }

Vec3 NavMesh::default_extents() const {
    // Half sizes of the box that is searched around a point. An agent of radius 0.5 and height 2
    // gives (2, 3, 2); small agents still get at least (1, 2, 1). The settings are those of the
    // last build.
    return Vec3(std::max(1.0f, settings_.agent_radius * 4), std::max(2.0f, settings_.agent_height * 1.5f),
                std::max(1.0f, settings_.agent_radius * 4));
}

bool NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s, std::string* error) {
    // The old mesh goes first, so after a failed build there is no mesh at all rather than the
    // previous one.
    impl_->release();
    ++revision_;
    settings_ = s;
    auto fail = [&](const char* why) {
        if (error) *error = why;
        impl_->release();
        return false;
    };
    if (geometry.triangles.size() < 3 || geometry.vertices.empty()) return fail("no geometry to build from");
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(s.cell_size > 0) || !(s.cell_height > 0) || s.tile_size < 8) return fail("bad cell or tile size");

    const Bounds gb = geometry.bounds();
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Rounding is always to the agent's disadvantage: height and radius up, climb down. With cells
    // 0.2 high, a height of 1.9 becomes 10 cells and a climb of 0.5 becomes 2, so the mesh does
    // not promise passages the agent cannot take.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edge_max_length / cfg.cs);
    cfg.maxSimplificationError = s.edge_max_error;
    // The setting is the side of a square in cells, while Recast wants an area: 8 means 64 cells.
    cfg.minRegionArea = static_cast<int>(s.region_min_size * s.region_min_size);
    cfg.mergeRegionArea = static_cast<int>(s.region_merge_size * s.region_merge_size);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tile_size;
    // Erosion uses up one radius of the border, and three cells more are kept for what follows. A
    // radius of 2 cells gives a border of 5, and a tile of 64 cells is then built on a grid of 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
    cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
    const float bmin[3] = {gb.min.x, gb.min.y - cfg.ch, gb.min.z};
    const float bmax[3] = {gb.max.x, gb.max.y + s.agent_height, gb.max.z};

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    const int ts = cfg.tileSize;
    // Rounded up so that the remainder gets a tile too: 130 cells in tiles of 64 need (130 + 63) /
    // 64 = 3.
    const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
    // A 32-bit Detour reference must keep at least 10 bits for its salt, so tile and polygon index
    // share 22. Twelve tiles take 4 bits and leave 18 for polygons; the limit of 14 leaves 8, or
    // 256 polygons per tile.
    const int tile_bits = std::min(bits_for(std::max(1, tw * th)), 14);
    if ((1 << tile_bits) < tw * th) return fail("level too large for the tile size");
    const int poly_bits = 22 - tile_bits;

    dtNavMeshParams params{};
    // Detour finds a tile from this origin and the tile size, so both must match the tile_min
    // values computed in the loop below.
    rcVcopy(params.orig, bmin);
    params.tileWidth = static_cast<float>(ts) * cfg.cs;
    params.tileHeight = static_cast<float>(ts) * cfg.cs;
    params.maxTiles = 1 << tile_bits;
    params.maxPolys = 1 << poly_bits;
    impl_->mesh = dtAllocNavMesh();
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(&params))) return fail("cannot set up the mesh");

    // Walkable flag per triangle from the face slope, either side up.
    const float walk_cos = std::cos(s.agent_max_slope / 180.0f * 3.14159265f);
    const int tri_count = static_cast<int>(geometry.triangles.size() / 3);
    std::vector<unsigned char> tri_area(static_cast<std::size_t>(tri_count));
    const int vcount = static_cast<int>(geometry.vertices.size());
    std::vector<std::vector<int>> bins(static_cast<std::size_t>(tw) * th);
    const float tile_world = static_cast<float>(ts) * cfg.cs;
    const float border_world = static_cast<float>(cfg.borderSize) * cfg.cs;
    for (int t = 0; t < tri_count; ++t) {
        const int* idx = &geometry.triangles[static_cast<std::size_t>(t) * 3];
        if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= vcount || idx[1] >= vcount || idx[2] >= vcount) {
            // Such a triangle gets into no bin, so its indices are never used to read a vertex.
            tri_area[t] = RC_NULL_AREA;
            continue;
        }
        const Vec3& a = geometry.vertices[idx[0]];
        const Vec3& b = geometry.vertices[idx[1]];
        const Vec3& c = geometry.vertices[idx[2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // The length test keeps triangles without area from dividing by zero; they count as
        // unwalkable. Steep ones still go into the bins below, since they block the way.
        tri_area[t] = len > 1e-12f && std::abs(n.y) / len >= walk_cos ? RC_WALKABLE_AREA : RC_NULL_AREA;
        // Widened by the border so that a triangle also reaches the neighbours whose margin it
        // touches. With tiles of 19.2, a border of 1.5 and the grid starting at 0, one from x 18
        // to 19 ends at 20.5 and lands in tiles 0 and 1.
        const float minx = std::min({a.x, b.x, c.x}) - border_world, maxx = std::max({a.x, b.x, c.x}) + border_world;
        const float minz = std::min({a.z, b.z, c.z}) - border_world, maxz = std::max({a.z, b.z, c.z}) + border_world;
        // The widened box can stick out of the grid at its edges, so the tile indices are clamped.
        const int x0 = std::clamp(static_cast<int>(std::floor((minx - bmin[0]) / tile_world)), 0, tw - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((maxx - bmin[0]) / tile_world)), 0, tw - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((minz - bmin[2]) / tile_world)), 0, th - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((maxz - bmin[2]) / tile_world)), 0, th - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bins[static_cast<std::size_t>(z) * tw + x].push_back(t);
    }

    rcContext ctx(false);
    // Reads the vertices as a flat run of floats, which needs Vec3 to be exactly three packed
    // floats.
    const float* verts = &geometry.vertices[0].x;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    int built = 0;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const auto& bin = bins[static_cast<std::size_t>(ty) * tw + tx];
            if (bin.empty()) continue;
            tris.clear();
            areas.clear();
            for (int t : bin) {
                const int* idx = &geometry.triangles[static_cast<std::size_t>(t) * 3];
                tris.insert(tris.end(), idx, idx + 3);
                // Kept in step with tris: entry i belongs to the three indices from 3 * i.
                areas.push_back(tri_area[t]);
            }
            const float tmin[3] = {bmin[0] + tx * tile_world, bmin[1], bmin[2] + ty * tile_world};
            const float tmax[3] = {bmin[0] + (tx + 1) * tile_world, bmax[1], bmin[2] + (ty + 1) * tile_world};
            int size = 0;
            unsigned char* data = build_tile(ctx, cfg, verts, vcount, tris, areas, tx, ty, tmin, tmax, &size);
            // An empty tile and a failed one look the same here; either is left out and the build
            // goes on.
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh takes over the block once the tile is added. If that
            // fails the block still belongs to this function and has to be freed here.
            if (dtStatusFailed(impl_->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++built;
        }

    const dtNavMesh& m = *impl_->mesh;
    int polys = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        // The number of slots was rounded up to a power of two and tiles may have been left out,
        // so some slots have no header.
        if (!tile || !tile->header) continue;
        polys += tile->header->polyCount;
        impl_->bounds.grow(from_dt(tile->header->bmin));
        impl_->bounds.grow(from_dt(tile->header->bmax));
    }
    impl_->tiles = built;
    impl_->polygons = polys;
    if (polys == 0) return fail("no walkable surface in the geometry");
    impl_->query = dtAllocNavMeshQuery();
    // A search can visit at most 4096 nodes. One that runs out returns the best path so far, which
    // find_path reports as Partial.
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, 4096))) return fail("cannot set up queries");
    if (error) error->clear();
    return true;
}

// --- queries ---

bool NavMesh::nearest_point(const Vec3& p, const Vec3& extents, NavPoint* out) {
    if (empty()) return false;
    dtPolyRef ref = 0;
    float pt[3];
    // Detour reports success even when the box holds no polygon, and then leaves the reference at
    // 0, so both are tested. `out` is untouched on failure.
    if (dtStatusFailed(impl_->query->findNearestPoly(dt(p), dt(extents), &impl_->filter, &ref, pt)) || !ref)
        return false;
    if (out) *out = NavPoint{from_dt(pt), ref};
    return true;
}

NavStatus NavMesh::find_path(const Vec3& from, const Vec3& to, NavPath& out) {
    // Reserved once to the most corners a path can have, so a NavPath that is used again does not
    // allocate.
    if (out.corners.capacity() < static_cast<std::size_t>(kMaxCorners)) out.corners.reserve(kMaxCorners);
    out.corners.clear();
    out.status = NavStatus::NoMesh;
    if (empty()) return out.status;
    NavPoint start, end;
    if (!nearest_point(from, &start)) return out.status = NavStatus::NoStart;
    if (!nearest_point(to, &end)) return out.status = NavStatus::NoEnd;
    Impl& im = *impl_;
    int count = 0;
    const dtStatus st = im.query->findPath(start.poly, end.poly, dt(start.position), dt(end.position), &im.filter,
                                           im.path, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return out.status = NavStatus::NoStart;
    Vec3 goal = end.position;
    // When the goal cannot be reached, Detour returns the way to the polygon nearest to it, so the
    // last polygon is not the goal's.
    bool partial = im.path[count - 1] != end.poly;
    if (partial) {
        float closest[3];
        bool over = false;
        // The path then ends at the point of that last polygon closest to the requested target,
        // because the snapped end lies on a polygon the path does not reach.
        if (dtStatusSucceed(im.query->closestPointOnPoly(im.path[count - 1], dt(to), closest, &over)))
            goal = from_dt(closest);
    }
    int corners = 0;
    im.query->findStraightPath(dt(start.position), dt(goal), im.path, count, im.straight, im.straight_flags,
                               im.straight_refs, &corners, kMaxCorners);
    // Three floats per corner: corner 2 starts at index 6.
    for (int i = 0; i < corners; ++i) out.corners.push_back(from_dt(&im.straight[i * 3]));
    return out.status = partial ? NavStatus::Partial : NavStatus::Complete;
}

bool NavMesh::raycast(const Vec3& from, const Vec3& to, NavRaycastHit* hit) {
    NavRaycastHit h;
    h.point = to;
    if (empty()) {
        // Without a mesh, or with a start off the mesh, the ray counts as blocked right where it
        // begins, with fraction 0 and no normal.
        if (hit) *hit = NavRaycastHit{from, Vec3(0.0f), 0};
        return true;
    }
    NavPoint start;
    if (!nearest_point(from, &start)) {
        if (hit) *hit = NavRaycastHit{from, Vec3(0.0f), 0};
        return true;
    }
    Impl& im = *impl_;
    float t = FLT_MAX;
    float normal[3] = {0, 0, 0};
    int count = 0;
    // Detour's ray runs over the mesh in x and z only, so the target takes the start's height and
    // the true one is looked up at the end.
    const Vec3 end(to.x, start.position.y, to.z);
    im.query->raycast(start.poly, dt(start.position), dt(end), &im.filter, &t, normal, im.path, &count,
                      kMaxPathPolys);
    // Detour leaves t at FLT_MAX when the ray reaches its end. Otherwise t is the fraction
    // travelled: 0.4 on a way of 10 units puts the hit at 4.
    const bool blocked = t <= 1.0f;
    h.fraction = blocked ? t : 1.0f;
    h.point = start.position + (end - start.position) * h.fraction;
    h.normal = blocked ? from_dt(normal) : Vec3(0.0f);
    if (count > 0) {
        // The last polygon visited gives the surface height under the end point; if the lookup
        // fails, the start's height stays.
        float y = 0;
        if (dtStatusSucceed(im.query->getPolyHeight(im.path[count - 1], dt(h.point), &y))) h.point.y = y;
    }
    if (hit) *hit = h;
    return blocked;
}

bool NavMesh::height_at(const Vec3& p, float* height) {
    NavPoint np;
    // The box is narrow in x and z but tall, so it finds the surface above or below the point and
    // not one beside it.
    if (!nearest_point(p, Vec3(0.05f, default_extents().y, 0.05f), &np)) return false;
    float y = 0;
    // Fails when the point lies outside the polygon as seen from above, so just past an edge there
    // is no height. `height` is then left unchanged.
    if (dtStatusFailed(impl_->query->getPolyHeight(np.poly, dt(p), &y))) return false;
    if (height) *height = y;
    return true;
}

} // namespace nt
