// Mesh generation, bounds, frustum culling, camera matrices and static batch merging.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"
#include "engine/render/camera_math.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_data.h"
#include "engine/render/procedural_texture.h"
#include "engine/render/static_batch.h"

namespace nt {
namespace {

// Checks the rendering maths and the generated assets against values worked out by hand, with no
// window or graphics device in use. The mesh tests send generated triangles through two helpers,
// signed_volume and misoriented_fraction, which read winding straight from the index list. The
// camera and frustum tests build a lens and a pose, multiply projection by view, and ask where
// known points land. The batch tests feed small lists of placed meshes to build_static_batches and
// follow each member's index range back to its vertices. The texture tests reduce an image to a
// few averages through measure, then compare those between surfaces. The tests share no mutable
// state, so they can run in any order.
constexpr float kPi = 3.14159265f;

// Volume by the divergence theorem: positive only when every face winds outward.
float signed_volume(const MeshData& m) {
    // Each triangle forms a tetrahedron with the origin, whose signed volume is a·(b×c)/6. The
    // parts outside the solid cancel only on a closed mesh, and then the result does not depend on
    // where the mesh stands. Summing in double keeps many small terms of mixed sign from eating up
    // the precision.
    double v = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3& a = m.vertices[m.indices[i]].position;
        const Vec3& b = m.vertices[m.indices[i + 1]].position;
        const Vec3& c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Fraction of triangles whose winding disagrees with their vertex normals.
float misoriented_fraction(const MeshData& m) {
    int bad = 0, total = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // The cross product points to the side from which the triangle looks counter-clockwise,
        // and its length is twice the area. A triangle with no area gives zero here, and the <=
        // counts it as bad too.
        if (glm::dot(n, a.normal + b.normal + c.normal) <= 0) ++bad;
        ++total;
    }
    // An empty mesh scores 1, so a generator that returns nothing fails a test expecting 0 instead
    // of passing by default.
    return total ? static_cast<float>(bad) / static_cast<float>(total) : 1.0f;
}

// One primitive with the exact figures of the ideal solid it approximates. The mesh is made
// through a callable, so it is built inside the loop, under the trace that names the shape.
struct ShapeCase {
    const char* name;
    std::function<MeshData()> make;
    float volume;
    Vec3 half_extents;
};

TEST(RenderMesh, ClosedPrimitivesWindOutwardWithTheirVolumeAndSize) {
    // The solids have radius 0.5 and height 1, except the capsule. Its 2 units of height are a
    // cylinder of height 1 (π·0.25 ≈ 0.785) plus two half spheres (π/6 ≈ 0.524), about 1.309 in
    // total.
    const ShapeCase cases[] = {
        {"box", [] { return make_box(); }, 1.0f, Vec3(0.5f)},
        {"sphere", [] { return make_sphere(48, 32); }, kPi / 6, Vec3(0.5f)},
        {"cylinder", [] { return make_cylinder(64); }, kPi / 4, Vec3(0.5f)},
        {"cone", [] { return make_cone(64); }, kPi / 12, Vec3(0.5f)},
        {"capsule", [] { return make_capsule(2.0f, 48, 16); }, kPi * 0.25f * 1.0f + kPi / 6, Vec3(0.5f, 1.0f, 0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData m = c.make();
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        // This has to be an ASSERT and to come before the helpers, because they index the vertices
        // without a range check of their own.
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
        EXPECT_EQ(misoriented_fraction(m), 0.0f);
        // The tolerance is relative because flat facets cut inside a curved surface. A 64-sided
        // prism inscribed in its circle loses about 0.16% of the volume, well within the 2%
        // allowed, while a missing cap or a flipped side would go far beyond it.
        EXPECT_NEAR(signed_volume(m), c.volume, c.volume * 0.02f);
        const Bounds b = m.bounds();
        EXPECT_NEAR(b.extents().x, c.half_extents.x, 1e-4f);
        EXPECT_NEAR(b.extents().y, c.half_extents.y, 1e-4f);
        EXPECT_NEAR(b.extents().z, c.half_extents.z, 1e-4f);
        EXPECT_NEAR(glm::length(b.center()), 0.0f, 1e-4f);
        for (const Vertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
}

TEST(RenderMesh, PlaneFacesUpAndCoversTheUnitSquare) {
    const MeshData m = make_plane(4);
    // Four cells per side need 5 × 5 = 25 vertices and 4 × 4 × 2 = 32 triangles.
    EXPECT_EQ(m.vertices.size(), 25u);
    EXPECT_EQ(m.triangle_count(), 32u);
    float area = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - m.vertices[m.indices[i]].position,
                                  m.vertices[m.indices[i + 2]].position - m.vertices[m.indices[i]].position);
        // Checking the direction of each face before adding its area matters: the length used
        // below is positive for either winding, so the sum alone would not notice a flipped
        // triangle.
        EXPECT_GT(n.y, 0.0f);
        area += glm::length(n) * 0.5f;
    }
    EXPECT_NEAR(area, 1.0f, 1e-5f);
}

TEST(RenderMesh, HeightfieldFollowsItsSamplesAndTiltsNormalsAwayFromTheSlope) {
    // Three columns rising along +x, two rows.
    const std::vector<float> h = {0, 1, 2, 0, 1, 2};
    // The size is the full extent, centred on the origin in x and z, with y as a factor on the
    // samples. Three columns over 4 units stand 2 apart, from x = -2 to 2, and the sample 2
    // becomes a height of 2 × 0.5 = 1.
    const MeshData m = make_heightfield(h, 3, 2, Vec3(4, 0.5f, 2));
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.triangle_count(), 4u);
    EXPECT_EQ(misoriented_fraction(m), 0.0f);
    EXPECT_FLOAT_EQ(m.vertices[0].position.x, -2.0f);
    EXPECT_FLOAT_EQ(m.vertices[2].position.x, 2.0f);
    EXPECT_FLOAT_EQ(m.vertices[2].position.y, 1.0f);
    // Samples are stored row by row along x, so index 3 is the first vertex of the second row, at
    // z = +1.
    EXPECT_FLOAT_EQ(m.vertices[3].position.z, 1.0f);
    // Slope 0.5 per 2 units: the normal leans towards -x.
    const Vec3 n = m.vertices[1].normal;
    EXPECT_LT(n.x, -0.1f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
    // The surface rises 0.5 over 2 units, a gradient of 0.25, so the normal is proportional to
    // (-0.25, 1, 0). Comparing the ratio leaves the normal's length out of it.
    EXPECT_NEAR(n.x / n.y, -0.25f, 1e-4f);
}

TEST(RenderMesh, HeightfieldFacesAllLookUpOnSharpRidges) {
    // A comb of spikes: vertex normals on the flanks lean far from the faces beside them.
    std::vector<float> h(8 * 8);
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x) h[static_cast<std::size_t>(z * 8 + x)] = ((x + z) % 2) ? 5.0f : 0.0f;
    // Eight samples over 7 units put neighbours 1 apart, while the heights jump by 5, so the faces
    // are steep.
    const MeshData m = make_heightfield(h, 8, 8, Vec3(7, 1, 7));
    ASSERT_EQ(m.triangle_count(), 7u * 7u * 2u);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        // The face's own cross product is tested here rather than misoriented_fraction, which
        // compares against vertex normals and would say little on spikes like these.
        const Vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - m.vertices[m.indices[i]].position,
                                  m.vertices[m.indices[i + 2]].position - m.vertices[m.indices[i]].position);
        EXPECT_GT(n.y, 0.0f) << "triangle " << i / 3;
    }
}

TEST(RenderMesh, HeightfieldWithTooFewSamplesIsEmpty) {
    // Three ways to have no surface: 3 samples where a 2 × 2 grid needs 4, a single column that
    // cannot form a cell, and a grid of size zero.
    EXPECT_TRUE(make_heightfield({0, 1, 2}, 2, 2, Vec3(1)).indices.empty());
    EXPECT_TRUE(make_heightfield({0, 1}, 1, 2, Vec3(1)).indices.empty());
    EXPECT_TRUE(make_heightfield({}, 0, 0, Vec3(1)).vertices.empty());
}

TEST(RenderMesh, AppendTransformedKeepsFacesOutwardUnderMirroring) {
    MeshData merged;
    append_transformed(merged, make_box(), glm::translate(Mat4(1.0f), Vec3(5, 0, 0)));
    // glm::scale multiplies on the right, so the box is scaled first and moved afterwards: it
    // spans x = -6 to -4. The negative factor mirrors it, which reverses the winding unless the
    // triangles are turned back while appending.
    append_transformed(merged, make_box(), glm::scale(glm::translate(Mat4(1.0f), Vec3(-5, 0, 0)), Vec3(-2, 1, 1)));
    EXPECT_EQ(merged.vertices.size(), 48u);
    EXPECT_EQ(misoriented_fraction(merged), 0.0f);
    // The boxes hold 1 and 2 units of volume. If the mirrored one kept its reversed winding it
    // would count negative, and the sum would be -1 instead of 3.
    EXPECT_NEAR(signed_volume(merged), 1.0f + 2.0f, 1e-4f);
    const Bounds b = merged.bounds();
    EXPECT_NEAR(b.min.x, -6.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 5.5f, 1e-5f);
}

TEST(RenderMesh, TransformedBoundsEncloseTheRotatedBox) {
    const Bounds unit{Vec3(-0.5f), Vec3(0.5f)};
    const Mat4 m = glm::rotate(glm::translate(Mat4(1.0f), Vec3(1, 2, 3)), glm::radians(45.0f), Vec3(0, 1, 0));
    const Bounds b = transform_bounds(unit, m);
    // Turned by 45 degrees about y, the half extent along x becomes 0.5·cos 45° + 0.5·sin 45° ≈
    // 0.707, the square root of 0.5. The height is unaffected, and the centre moves with the
    // translation alone.
    EXPECT_NEAR(b.extents().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(b.extents().y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.center().z, 3.0f, 1e-5f);
    // Default bounds are empty and have to stay so: taking their corners through the matrix as if
    // they were a real box could give a box that looks valid.
    EXPECT_TRUE(transform_bounds(Bounds{}, m).empty());
}

// --- cameras ---

Mat4 camera_view(const Vec3& pos, const Vec3& euler) { return view_matrix(pos, euler_degrees(euler)); }

TEST(RenderCamera, PicturesTheWorldWithTheTransformsRightAndUp) {
    // In order: field of view in degrees, near clip, far clip, the orthographic switch, and the
    // orthographic half height, which plays no part in a perspective lens.
    const CameraLens lens{60, 0.3f, 100, false, 5};
    const Mat4 proj = projection_matrix(lens, 16.0f / 9.0f);
    struct Case {
        Vec3 euler;
        Vec3 point;
        float x_side, y_side; // -1 left / below, 0 centre, +1 right / above
    };
    // A camera turned by yaw 90 looks along +x; its right is then -z.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}, 0, 0},   {{0, 0, 0}, {3, 0, 10}, 1, 0},   {{0, 0, 0}, {0, 2, 10}, 0, 1},
        {{0, 90, 0}, {10, 0, 0}, 0, 0},  {{0, 90, 0}, {10, 0, -3}, 1, 0}, {{0, 90, 0}, {10, -2, 0}, 0, -1},
        {{30, 0, 0}, {0, -5.77f, 10}, 0, 0},
    };
    for (const auto& c : cases) {
        const Quat q = euler_degrees(c.euler);
        const Vec3 v = world_to_viewport(view_matrix(Vec3(0.0f), q), proj, c.point);
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.y << " point " << c.point.x << "," << c.point.y << "," << c.point.z);
        // The transform's own right and up agree with the picture.
        const Vec3 right = q * kRight;
        // A point 10 ahead and 1 along the rotated right axis has to land right of centre for each
        // pose. This ties the rotation's axes to the view matrix without relying on the table.
        const Vec3 side = world_to_viewport(view_matrix(Vec3(0.0f), q), proj, q * kForward * 10.0f + right);
        EXPECT_GT(side.x, 0.5f);
        // Viewport coordinates run from 0 to 1 with the centre at 0.5. The dead band of 0.01 lets
        // rounded inputs such as 5.77 still count as centred.
        auto sign_of = [](float d) { return std::fabs(d) < 1e-2f ? 0.0f : (d > 0 ? 1.0f : -1.0f); };
        EXPECT_EQ(sign_of(v.x - 0.5f), c.x_side);
        EXPECT_EQ(sign_of(v.y - 0.5f), c.y_side);
        EXPECT_GT(v.z, 0.0f);
    }
}

TEST(RenderCamera, DepthRangeMapsNearAndFarClipAndPointsBehindAreNegative) {
    const CameraLens lens{70, 0.5f, 200, false, 5};
    const Mat4 view = camera_view(Vec3(1, 2, 3), Vec3(0, 45, 0));
    const Mat4 proj = projection_matrix(lens, 1.5f);
    const Vec3 fwd = euler_degrees(Vec3(0, 45, 0)) * kForward;
    for (auto [dist, ndc] : {std::pair{0.5f, -1.0f}, std::pair{200.0f, 1.0f}}) {
        // Clip space is divided by w by hand to reach normalised depth, which runs from -1 at the
        // near clip to +1 at the far clip.
        const Vec4 c = proj * view * Vec4(Vec3(1, 2, 3) + fwd * dist, 1.0f);
        EXPECT_NEAR(c.z / c.w, ndc, 1e-4f);
    }
    // The viewport z is a signed distance along the view axis, not a normalised depth, so callers
    // can tell from its sign that a point lies behind the camera.
    EXPECT_NEAR(world_to_viewport(view, proj, Vec3(1, 2, 3) - fwd * 4.0f).z, -4.0f, 1e-4f);
}

TEST(RenderCamera, OrthographicSizeIsHalfTheViewHeight) {
    const CameraLens lens{60, 0.1f, 50, true, 5};
    const Mat4 proj = projection_matrix(lens, 2.0f);
    const Mat4 view = camera_view(Vec3(0.0f), Vec3(0.0f));
    const Vec3 corner = world_to_viewport(view, proj, Vec3(10, 5, 20));
    // A half height of 5 at aspect 2 gives a half width of 10, so the point (10, 5) is exactly the
    // upper right corner. Below, x = 5 gives 0.5 + 5/20 = 0.75 at twice the depth.
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Distance does not change the size of things.
    EXPECT_NEAR(world_to_viewport(view, proj, Vec3(5, 0, 40)).x, 0.75f, 1e-5f);
}

TEST(RenderCamera, ViewportRayPassesThroughTheProjectedPoint) {
    const CameraLens lens{50, 0.3f, 500, false, 5};
    const Vec3 eye(4, 3, -7);
    const Mat4 view = camera_view(eye, Vec3(15, 200, 0));
    const Mat4 proj = projection_matrix(lens, 1.777f);
    // The target is given in the camera's own axes, 2 right, 1 down and 12 ahead, then rotated and
    // moved into the world. That keeps it in view whatever the pose.
    const Vec3 target = eye + euler_degrees(Vec3(15, 200, 0)) * Vec3(2, -1, 12);
    const Vec3 vp = world_to_viewport(view, proj, target);
    const Ray r = viewport_ray(view, proj, Vec2(vp.x, vp.y));
    const Vec3 to = target - r.origin;
    // A cross product near zero means the target lies on the ray's line, but it would also be zero
    // for a ray pointing backwards. The dot product below rules that out.
    EXPECT_NEAR(glm::length(glm::cross(to, r.direction)), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(to, r.direction), 0.0f);
    // The divisor is 1, so the origin is expected about 0.3 from the eye, the near clip distance.
    // On the near plane this off-axis ray starts at 0.3·√149/12 ≈ 0.305, and the tolerance covers
    // that while still rejecting an origin at the eye itself.
    EXPECT_NEAR(glm::length(r.origin - eye), 0.3f / std::cos(0.0f), 0.2f);
}

// --- culling ---

TEST(RenderFrustum, KeepsBoxesInViewAndDropsThoseOutside) {
    const CameraLens lens{60, 0.3f, 100, false, 5};
    // Built from projection times view, the frustum has its planes in world space, so world bounds
    // can be tested without transforming them first.
    const Frustum f(projection_matrix(lens, 16.0f / 9.0f) * camera_view(Vec3(0.0f), Vec3(0.0f)));
    struct Case {
        Vec3 centre;
        float half;
        bool inside;
    };
    // At 10 units ahead the right edge lies at 10·tan 30°·16/9 ≈ 10.26. The box centred on 10.8
    // starts at 9.8 and so crosses it, while the one at 50 is far outside.
    const Case cases[] = {
        {{0, 0, 10}, 0.5f, true},    {{0, 0, -10}, 0.5f, false},  // behind
        {{0, 0, 150}, 0.5f, false},  {{0, 0, 100.2f}, 0.5f, true}, // past far, straddling far
        {{50, 0, 10}, 0.5f, false},  {{0, 30, 10}, 0.5f, false},   // beside, above
        {{0, 0, 0.1f}, 0.1f, false}, {{0, 0, 0.1f}, 0.5f, true},   // before near, across near
        {{10.8f, 0, 10}, 1.0f, true},                               // across the right plane
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << "," << c.centre.z);
        EXPECT_EQ(f.intersects(Bounds{c.centre - Vec3(c.half), c.centre + Vec3(c.half)}), c.inside);
        // The sphere fits just inside the box of the same case, and the cases are chosen so that
        // both shapes get the same answer.
        EXPECT_EQ(f.intersects_sphere(c.centre, c.half * 0.999f), c.inside);
    }
    // Empty bounds never count as visible, so an object without geometry is culled.
    EXPECT_FALSE(f.intersects(Bounds{}));
}

TEST(RenderFrustum, FollowsTheCameraPose) {
    const CameraLens lens{60, 0.3f, 100, false, 5};
    const Frustum f(projection_matrix(lens, 1.0f) * camera_view(Vec3(100, 0, 0), Vec3(0, -90, 0)));
    EXPECT_TRUE(f.contains(Vec3(80, 0, 0)));   // looking along -x
    EXPECT_FALSE(f.contains(Vec3(120, 0, 0)));
    EXPECT_FALSE(f.contains(Vec3(0, 0, 0)));   // 100 away: beyond the far clip
}

// --- static batches ---

Material coloured(float r, float g, float b) {
    Material m;
    m.color = {r, g, b, 1};
    return m;
}

// The first three inputs differ in colour, pattern, scale and smoothness yet share one batch,
// because those values are written to the vertices. The fourth has no mesh and is dropped without
// leaving a member. Inputs hold pointers to the meshes, so these have to outlive the build call.
TEST(RenderBatch, MergesDifferentSurfacesAndKeepsEachMembersRange) {
    const MeshData box = make_box();
    const MeshData sphere = make_sphere(8, 6);
    const Material red = coloured(1, 0, 0);
    Material planks = coloured(0, 0, 1);
    planks.texture = TextureKind::Planks;
    planks.texture_scale = 0.5f;
    planks.smoothness = 0.4f;
    std::vector<BatchInput> in = {
        {&box, glm::translate(Mat4(1.0f), Vec3(0, 0, 0)), red, 10},
        {&sphere, glm::translate(Mat4(1.0f), Vec3(3, 0, 0)), planks, 11},
        {&box, glm::translate(Mat4(1.0f), Vec3(0, 4, 0)), red, 12},
        {nullptr, Mat4(1.0f), red, 13},
    };
    const auto batches = build_static_batches(in);
    ASSERT_EQ(batches.size(), 1u);
    const StaticBatch& b = batches[0];
    EXPECT_EQ(b.material, Material{}); // the members' surfaces are on their vertices
    ASSERT_EQ(b.members.size(), 3u);
    EXPECT_EQ(b.members[0].member, 10u);
    EXPECT_EQ(b.members[1].member, 11u);
    EXPECT_EQ(b.members[2].member, 12u);
    EXPECT_EQ(b.mesh.vertices.size(), 2 * box.vertices.size() + sphere.vertices.size());
    // Members keep their input order and their indices lie back to back, so the third range starts
    // after those of the first box and the sphere.
    EXPECT_EQ(b.members[2].first_index, static_cast<std::uint32_t>(box.indices.size() + sphere.indices.size()));
    EXPECT_EQ(b.members[2].index_count, static_cast<std::uint32_t>(box.indices.size()));
    // The merged mesh is in world space and its third member sits at y = 4.
    EXPECT_NEAR(b.bounds.max.y, 4.5f, 1e-5f);
    EXPECT_NEAR(b.members[2].bounds.min.y, 3.5f, 1e-5f);
    for (std::uint32_t i = b.members[2].first_index; i < b.members[2].first_index + b.members[2].index_count; ++i)
        EXPECT_GT(b.mesh.vertices[b.mesh.indices[i]].position.y, 3.4f);
    // Each member's vertices carry its colour, pattern layer, scale and smoothness.
    auto vertex_of = [&](std::size_t m) { return b.mesh.vertices[b.mesh.indices[b.members[m].first_index]]; };
    EXPECT_EQ(vertex_of(0).tint, Vec4(1, 0, 0, 1));
    // The surface packs the pattern layer, texture scale and smoothness. Layers are stored plus
    // one, which leaves 0 to mean no pattern.
    EXPECT_EQ(vertex_of(0).surface, Vec4(0, 1, 0.2f, 0));
    EXPECT_EQ(vertex_of(1).tint, Vec4(0, 0, 1, 1));
    EXPECT_EQ(vertex_of(1).surface, Vec4(static_cast<float>(surface_layer(TextureKind::Planks) + 1), 0.5f, 0.4f, 0));
}

// Emission stays on the batch material, and the draw distance belongs to the batch as a whole, so
// a difference in either forces a new batch. The two members with a distance of 40 still merge
// although their colours differ.
TEST(RenderBatch, EmissionAndDrawDistanceSplitBatches) {
    const MeshData box = make_box();
    Material glow = coloured(1, 1, 1);
    glow.emission = {2, 1, 0, 1};
    std::vector<BatchInput> in = {
        {&box, Mat4(1.0f), coloured(1, 1, 1), 0},
        {&box, glm::translate(Mat4(1.0f), Vec3(2, 0, 0)), glow, 1},
        {&box, glm::translate(Mat4(1.0f), Vec3(4, 0, 0)), coloured(0, 1, 0), 2, 40.0f},
        {&box, glm::translate(Mat4(1.0f), Vec3(6, 0, 0)), coloured(0, 0, 1), 3, 40.0f},
    };
    const auto batches = build_static_batches(in);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[1].material.emission, glow.emission);
    EXPECT_EQ(batches[1].members.size(), 1u);
    EXPECT_FLOAT_EQ(batches[2].draw_distance, 40.0f);
    EXPECT_EQ(batches[2].members.size(), 2u);
}

TEST(RenderBatch, SplitsFarApartMeshesAndOversizedBatches) {
    const MeshData box = make_box();
    const Material grey = coloured(0.5f, 0.5f, 0.5f);
    std::vector<BatchInput> far = {
        {&box, glm::translate(Mat4(1.0f), Vec3(1, 0, 1)), grey, 0},
        {&box, glm::translate(Mat4(1.0f), Vec3(300, 0, 1)), grey, 1},
    };
    // The second argument is the size of the region a batch may cover. The boxes are 299 apart, so
    // they separate at 64 and merge at 1000.
    EXPECT_EQ(build_static_batches(far, 64.0f).size(), 2u);
    EXPECT_EQ(build_static_batches(far, 1000.0f).size(), 1u);

    std::vector<BatchInput> many;
    for (std::uint32_t i = 0; i < 10; ++i) many.push_back({&box, glm::translate(Mat4(1.0f), Vec3(static_cast<float>(i), 0, 0)), grey, i});
    // The third argument caps the vertices per batch. With room for four boxes, ten of them split
    // into 4, 4 and 2.
    const auto split = build_static_batches(many, 64.0f, box.vertices.size() * 4);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].members.size(), 4u);
    EXPECT_EQ(split[2].members.size(), 2u);
    for (const auto& b : split) EXPECT_LE(b.mesh.vertices.size(), box.vertices.size() * 4);
}

// --- procedural textures ---

struct Stats {
    Vec3 mean{0.0f};
    float spread = 0;      // mean absolute deviation of luminance
    float neighbour = 0;   // mean step between horizontal neighbours
    float seam = 0;        // mean step across the wrap edge
};

// Expects four bytes per pixel, row by row, and an image at least 2 wide and 1 high, since the
// averages divide by the number of neighbour pairs. Alpha is ignored.
Stats measure(const TextureImage& t) {
    Stats s;
    auto lum = [&](int x, int y) {
        const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
        // The weights add up to 1, so after the division luminance runs from 0 to 1.
        return (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f;
    };
    double r = 0, g = 0, b = 0, l = 0;
    const double n = static_cast<double>(t.width) * t.height;
    for (std::size_t i = 0; i < t.pixels.size(); i += 4) {
        r += t.pixels[i] / 255.0;
        g += t.pixels[i + 1] / 255.0;
        b += t.pixels[i + 2] / 255.0;
    }
    s.mean = Vec3(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n));
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) l += lum(x, y);
    // The mean needs a full pass of its own before deviations from it can be summed.
    const float ml = static_cast<float>(l / n);
    double dev = 0, nb = 0, seam = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            dev += std::fabs(lum(x, y) - ml);
            if (x + 1 < t.width) nb += std::fabs(lum(x + 1, y) - lum(x, y));
        }
        seam += std::fabs(lum(0, y) - lum(t.width - 1, y));
    }
    s.spread = static_cast<float>(dev / n);
    // The last column has no right neighbour, so a 128 wide row gives 127 pairs. The wrap edge
    // gives one pair per row, hence the division by height alone below.
    s.neighbour = static_cast<float>(nb / (static_cast<double>(t.width - 1) * t.height));
    s.seam = static_cast<float>(seam / t.height);
    return s;
}

TEST(RenderTexture, SurfacesAreVariedSeamlessAndTellApart) {
    const TextureKind kinds[] = {TextureKind::Ground, TextureKind::Stone, TextureKind::Wood, TextureKind::Water, TextureKind::Snow};
    std::vector<Vec3> means;
    for (TextureKind k : kinds) {
        SCOPED_TRACE(static_cast<int>(k));
        const TextureImage t = make_surface_texture(k, 128, 5);
        ASSERT_EQ(t.width, 128);
        ASSERT_EQ(t.pixels.size(), 128u * 128u * 4u);
        const Stats s = measure(t);
        EXPECT_GT(s.spread, 0.01f);                         // not flat
        // Measured against the texture's own grain: a coarse pattern may step more at the edge
        // than a smooth one. The constant keeps nearly smooth textures from failing on tiny
        // differences.
        EXPECT_LT(s.seam, s.neighbour * 3.0f + 0.01f);      // tiles without a visible edge
        // The means keep the order of kinds, and the comparisons below index them by it: 0 ground,
        // 1 stone, 2 wood, 3 water, 4 snow.
        means.push_back(s.mean);
    }
    // The other grainy families tile without an edge too (coursed ones are checked for their
    // courses in render_terrain_test.cpp).
    for (TextureKind k : {TextureKind::Dirt, TextureKind::Rock, TextureKind::Bark, TextureKind::Leaves,
                          TextureKind::Plaster, TextureKind::Straw, TextureKind::Ice, TextureKind::Cloth}) {
        SCOPED_TRACE(static_cast<int>(k));
        const Stats s = measure(make_surface_texture(k, 128, 5));
        EXPECT_GT(s.spread, 0.01f);
        EXPECT_LT(s.seam, s.neighbour * 3.0f + 0.01f);
    }
    // Ground is greener than stone, wood redder than water, snow the brightest.
    EXPECT_GT(means[0].g - means[0].b, means[1].g - means[1].b);
    EXPECT_GT(means[2].r - means[2].b, 0.15f);
    EXPECT_GT(means[3].b, means[3].r);
    for (int i = 0; i < 4; ++i) EXPECT_GT(means[4].r + means[4].g + means[4].b, means[static_cast<std::size_t>(i)].r + means[static_cast<std::size_t>(i)].g + means[static_cast<std::size_t>(i)].b);
}

TEST(RenderTexture, SizeIsAPowerOfTwoWithinLimits) {
    // Sizes round down to a power of two and are clamped to 16 to 256: 200 becomes 128, 4 is
    // raised to 16 and 9999 is cut to 256.
    EXPECT_EQ(make_surface_texture(TextureKind::Stone, 200).width, 128);
    EXPECT_EQ(make_surface_texture(TextureKind::Stone, 4).width, 16);
    EXPECT_EQ(make_surface_texture(TextureKind::Stone, 9999).width, 256);
    const TextureImage white = make_surface_texture(TextureKind::None, 16);
    for (std::size_t i = 0; i < white.pixels.size(); i += 4) ASSERT_EQ(white.pixels[i], 255);
}

TEST(RenderTexture, NoiseHeightsStayInRangeAndVary) {
    const auto h = noise_heights(33, 17, 0.1f, 4, 3);
    ASSERT_EQ(h.size(), 33u * 17u);
    // The starting values are the opposite ends of the allowed range, so samples within it pull
    // both towards the real extremes.
    float lo = 1, hi = 0;
    for (float v : h) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.2f);
    // A grid with no columns gives an empty list rather than a failure.
    EXPECT_TRUE(noise_heights(0, 5, 0.1f, 4, 3).empty());
}

} // namespace
} // namespace nt
