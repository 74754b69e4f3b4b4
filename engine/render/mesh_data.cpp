/*
 * Generates primitive and heightfield meshes in CPU memory, and transforms and merges them. Round
 * shapes describe a profile as rows of rings, which add_lathe sweeps around Y; cylinder and cone
 * close their open ends with add_disc. These shapes, the box and the plane pass their faces
 * through add_triangle, which settles the winding from the vertex normals, so vertices must exist
 * before their triangles. Heightfields write indices directly with a fixed winding.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace nt {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle wound counter-clockwise around its vertices' normals; drops degenerate ones.
void add_triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    const Vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    // The cross product's length is twice the area, so this drops triangles smaller than about
    // 5e-8 square units. Pole rings rely on it, as their coinciding corners produce faces without
    // area.
    if (glm::dot(n, n) < 1e-14f) return;
    const Vec3 ref = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(n, ref) < 0) std::swap(b, c);
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// Corners must go around the outline, since both triangles share the diagonal a to c. When two
// neighbouring corners coincide, one half is dropped and the other still fills the face.
void add_quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    add_triangle(m, a, b, c);
    add_triangle(m, a, c, d);
}

std::uint32_t add_vertex(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back(Vertex{p, n, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Rows of rings around Y: each row is (y, radius, normal y, normal radial scale, v).
struct Ring {
    float y, radius, ny, nr, v;
};

void add_lathe(MeshData& m, const std::vector<Ring>& rows, int segments) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
    // One column more than segments: the last repeats the first one's position but with u at 1
    // instead of 0, so the texture does not run backwards across the closing seam. With 24
    // segments each ring has 25 vertices.
    const int cols = segments + 1;
    for (const Ring& r : rows) {
        for (int j = 0; j <= segments; ++j) {
            const float t = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(t), s = std::sin(t);
            Vec3 n(c * r.nr, r.ny, s * r.nr);
            const float len = glm::length(n);
            n = len > 0 ? n / len : Vec3(0, r.ny >= 0 ? 1.0f : -1.0f, 0);
            add_vertex(m, {c * r.radius, r.y, s * r.radius}, n,
                       {static_cast<float>(j) / static_cast<float>(segments), r.v});
        }
    }
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(i * cols + j);
            const std::uint32_t b = a + static_cast<std::uint32_t>(cols);
            add_quad(m, a, b, b + 1, a + 1);
        }
}

// `facing` is +1 or -1. The rim gets vertices of its own because its flat normal differs from the
// side's, which keeps the edge sharp. The fan order is the same for both facings, as add_triangle
// flips it where needed.
void add_disc(MeshData& m, float y, float radius, float facing, int segments) {
    const Vec3 n(0, facing, 0);
    const std::uint32_t centre = add_vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        const float t = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(t), s = std::sin(t);
        add_vertex(m, {c * radius, y, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j)
        add_triangle(m, centre, centre + 1 + static_cast<std::uint32_t>(j), centre + 2 + static_cast<std::uint32_t>(j));
}

} // namespace

Bounds transform_bounds(const Bounds& b, const Mat4& m) {
    if (b.empty()) return b;
    // Arvo's method: centre plus the absolute matrix applied to the extents.
    const Vec3 c = Vec3(m * Vec4(b.center(), 1.0f));
    const Vec3 e = b.extents();
    // Each world axis sums what the local axes can add to it: half extents of 1 turned 45 degrees
    // about Y reach 0.707 + 0.707 = 1.414 along x and z.
    Vec3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(m[0][i]) * e.x + std::fabs(m[1][i]) * e.y + std::fabs(m[2][i]) * e.z;
    return Bounds{c - r, c + r};
}

Bounds MeshData::bounds() const {
    Bounds b;
    for (const Vertex& v : vertices) b.grow(v.position);
    return b;
}

MeshData make_box() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u only has to be perpendicular to the normal, so the Y faces take X. With v = n x u, the
        // corners below run counter-clockwise around n; each face keeps four vertices of its own
        // for its flat normal.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * 0.5f;
        const std::uint32_t a = add_vertex(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        add_vertex(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        add_vertex(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        add_vertex(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        add_quad(m, a, a + 1, a + 2, a + 3);
    }
    return m;
}

MeshData make_sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Ring> rows;
    // Runs from the top pole to the bottom one: with 2 rings the heights are 0.5, 0 and -0.5. The
    // poles are whole rings of almost no radius, so each column keeps its own u there.
    for (int i = 0; i <= rings; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
        rows.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi),
                        1.0f - static_cast<float>(i) / static_cast<float>(rings)});
    }
    MeshData m;
    add_lathe(m, rows, segments);
    return m;
}

MeshData make_cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    add_lathe(m, {{0.5f, 0.5f, 0, 1, 1}, {-0.5f, 0.5f, 0, 1, 0}}, segments);
    add_disc(m, 0.5f, 0.5f, 1, segments);
    add_disc(m, -0.5f, 0.5f, -1, segments);
    return m;
}

// The tip is a ring of radius 0 that still has a radial normal, so each side facet shades with its
// own slope up to the point.
MeshData make_cone(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    // Side normal of a cone of radius 0.5 and height 1: (cos, 0.5, sin), normalised.
    add_lathe(m, {{0.5f, 0.0f, 0.5f, 1, 1}, {-0.5f, 0.5f, 0.5f, 1, 0}}, segments);
    add_disc(m, -0.5f, 0.5f, -1, segments);
    return m;
}

MeshData make_plane(int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    MeshData m;
    const int n = subdivisions + 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(subdivisions);
            const float v = static_cast<float>(z) / static_cast<float>(subdivisions);
            add_vertex(m, {u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v});
        }
    for (int z = 0; z < subdivisions; ++z)
        for (int x = 0; x < subdivisions; ++x) {
            const auto a = static_cast<std::uint32_t>(z * n + x);
            add_quad(m, a, a + static_cast<std::uint32_t>(n), a + static_cast<std::uint32_t>(n) + 1, a + 1);
        }
    return m;
}

MeshData make_capsule(float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    height = std::max(height, 1.0f);
    // Half the straight part between the cap centres: a height of 2 gives 0.5, a height of 1 gives
    // 0 and so a sphere.
    const float half_body = height * 0.5f - 0.5f;
    std::vector<Ring> rows;
    auto add_row = [&](float phi, float centre) {
        const float y = centre + 0.5f * std::cos(phi);
        rows.push_back({y, 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), y / height + 0.5f});
    };
    // The equator ring is added twice, once at each cap's centre, and the quads between the two
    // copies form the straight body. At height 1 the copies meet and those quads are dropped as
    // degenerate.
    for (int k = 0; k <= rings; ++k) add_row(0.5f * kPi * static_cast<float>(k) / static_cast<float>(rings), half_body);
    for (int k = 0; k <= rings; ++k)
        add_row(0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(rings), -half_body);
    MeshData m;
    add_lathe(m, rows, segments);
    return m;
}

MeshData make_heightfield(const std::vector<float>& heights, int columns, int rows, const Vec3& size) {
    MeshData m;
    if (columns < 2 || rows < 2 || heights.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return m;
    const float dx = size.x / static_cast<float>(columns - 1);
    const float dz = size.z / static_cast<float>(rows - 1);
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, columns - 1);
        z = std::clamp(z, 0, rows - 1);
        return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)] * size.y;
    };
    m.vertices.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            const Vec3 p(-0.5f * size.x + dx * static_cast<float>(x), h(x, z), -0.5f * size.z + dz * static_cast<float>(z));
            // Central differences; at the border one-sided ones (the clamp repeats the edge).
            const float sx = (h(x + 1, z) - h(x - 1, z)) / (dx * static_cast<float>(std::min(x + 1, columns - 1) - std::max(x - 1, 0)));
            const float sz = (h(x, z + 1) - h(x, z - 1)) / (dz * static_cast<float>(std::min(z + 1, rows - 1) - std::max(z - 1, 0)));
            add_vertex(m, p, glm::normalize(Vec3(-sx, 1.0f, -sz)),
                       {static_cast<float>(x) / static_cast<float>(columns - 1), static_cast<float>(z) / static_cast<float>(rows - 1)});
        }
    add_grid_triangles(m, columns, rows);
    return m;
}

float capsule_mesh_ratio(float ratio) {
    // The negated test also catches NaN, which gives 1. Other ratios are rounded to half steps and
    // capped at 20: 1.2 gives 1, 1.3 gives 1.5 and 3.3 gives 3.5.
    if (!(ratio > 1.0f)) return 1.0f;
    return std::min(std::round(ratio * 2.0f), 40.0f) / 2.0f;
}

// The indices count from vertex 0, so the grid must be the mesh's first columns x rows vertices.
// With 3 columns, the cell at x = 1, z = 0 becomes 1, 4, 5 and 1, 5, 2.
void add_grid_triangles(MeshData& m, int columns, int rows) {
    if (columns < 2 || rows < 2) return;
    m.indices.reserve(m.indices.size() + static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1) * 6);
    for (int z = 0; z + 1 < rows; ++z)
        for (int x = 0; x + 1 < columns; ++x) {
            // Fixed winding: every face of a heightfield looks up, however steep it is
            // (its vertex normals can lean the other way on a sharp ridge).
            const auto a = static_cast<std::uint32_t>(z * columns + x);
            const auto c = static_cast<std::uint32_t>(columns);
            m.indices.insert(m.indices.end(), {a, a + c, a + c + 1, a, a + c + 1, a + 1});
        }
}

void append_transformed(MeshData& dst, const MeshData& src, const Mat4& m) {
    const auto base = static_cast<std::uint32_t>(dst.vertices.size());
    // Under uneven scaling the plain matrix would tilt normals off their surface; the inverse
    // transpose keeps them perpendicular.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // A mirroring transform turns the winding over; swap two corners to keep it outward.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    dst.vertices.reserve(dst.vertices.size() + src.vertices.size());
    for (const Vertex& v : src.vertices) {
        Vec3 n = normal_matrix * v.normal;
        const float len = glm::length(n);
        dst.vertices.push_back(Vertex{Vec3(m * Vec4(v.position, 1.0f)), len > 0 ? n / len : v.normal, v.uv, v.tint, v.surface});
    }
    dst.indices.reserve(dst.indices.size() + src.indices.size());
    // An incomplete triple at the end is left out. Mirrored, the corners 0, 1, 2 are written as 0,
    // 2, 1, and `base` moves them past the vertices `dst` already had.
    for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        dst.indices.push_back(base + src.indices[i]);
        dst.indices.push_back(base + src.indices[i + (mirrored ? 2 : 1)]);
        dst.indices.push_back(base + src.indices[i + (mirrored ? 1 : 2)]);
    }
}

} // namespace nt
