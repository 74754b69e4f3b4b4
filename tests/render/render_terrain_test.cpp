// Ground and props of the worlds: the terrain's layer blend, compound models and the sharing
// of their meshes, batches that take their members' visibility in one test, and the pattern
// families of the surface textures.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/render/procedural_texture.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch.h"
#include "engine/render/static_batch_root.h"
#include "engine/render/terrain.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// --- terrain blend ---

// A 5 x 5 grid, 1 m cells: flat low ground on the left (x 0..2), a steep rise to the right.
struct Slope {
    std::vector<float> heights;
    std::vector<float> dirt;
    TerrainGrid grid() { return TerrainGrid{5, 5, Vec3(4, 1, 4), &heights, dirt.empty() ? nullptr : &dirt}; }
    Slope() {
        for (int z = 0; z < 5; ++z)
            for (int x = 0; x < 5; ++x) heights.push_back(x <= 2 ? 0.0f : static_cast<float>(x - 2) * 3.0f);
    }
};

Vec4 weights_at(const MeshData& m, int x, int z) { return m.vertices[static_cast<std::size_t>(z * 5 + x)].surface; }

TEST(RenderTerrain, LayersFollowSlopeHeightAndPaint) {
    struct Case {
        const char* what;
        float snow_height;
        float bank_height;
        bool painted;
        int x, z;
        Vec4 expect; // grass, dirt, rock, snow (each 0 or 1 here)
    };
    const Case cases[] = {
        {"flat ground is grass", 1e6f, -1e6f, false, 0, 2, {1, 0, 0, 0}},
        {"steep ground is rock", 1e6f, -1e6f, false, 4, 2, {0, 0, 1, 0}},
        {"low flat ground below the bank height is earth", 1e6f, 0.5f, false, 0, 2, {0, 1, 0, 0}},
        {"painted ground is earth", 1e6f, -1e6f, true, 1, 1, {0, 1, 0, 0}},
        {"high flat ground is snow", -1.0f, -1e6f, false, 0, 2, {0, 0, 0, 1}},
        {"snow does not stick to cliffs", -1.0f, -1e6f, false, 4, 2, {0, 0, 1, 0}},
        {"rock shows through paint on cliffs", 1e6f, -1e6f, true, 4, 1, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slope s;
        if (c.painted) {
            s.dirt.assign(25, 0.0f);
            s.dirt[static_cast<std::size_t>(c.z * 5 + c.x)] = 1.0f;
        }
        TerrainLayers L;
        L.dirt_patches = 0;
        L.snow_height = c.snow_height;
        L.snow_blend = 0.2f;
        L.bank_height = c.bank_height;
        L.bank_blend = 0.2f;
        const MeshData m = make_terrain_mesh(s.grid(), L);
        ASSERT_EQ(m.vertices.size(), 25u);
        ASSERT_EQ(m.indices.size(), 4u * 4u * 6u);
        const Vec4 w = weights_at(m, c.x, c.z);
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-4f);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], c.expect[k], 0.02f) << "layer " << k;
    }
}

TEST(RenderTerrain, TintsBlendWithTheLayersAndTheWorldHeightCounts) {
    Slope s;
    TerrainLayers L;
    L.dirt_patches = 0;
    L.grass = {0, 1, 0, 1};
    L.rock = {1, 0, 0, 1};
    const MeshData m = make_terrain_mesh(s.grid(), L);
    EXPECT_EQ(m.vertices[10].tint, Vec4(0, 1, 0, 1));   // flat: grass colour
    EXPECT_EQ(m.vertices[14].tint, Vec4(1, 0, 0, 1));   // steep: rock colour
    // The snow line is a world height: lifting the whole grid above it covers the flat in snow.
    L.snow_height = 50;
    EXPECT_NEAR(weights_at(make_terrain_mesh(s.grid(), L, 0.0f), 0, 2).w, 0.0f, 1e-4f);
    EXPECT_NEAR(weights_at(make_terrain_mesh(s.grid(), L, 60.0f), 0, 2).w, 1.0f, 1e-4f);
}

TEST(RenderTerrain, ComponentDrawsItsGridOnTheModelAndReportsHeights) {
    World world{testkit::quiet_config()};
    world.add_subsystem<RenderSystem>(world);
    Object& o = world.create_object("ground");
    o.transform().set_position(Vec3(-10, 2, -10));
    auto& t = o.add<Terrain>();
    t.columns = 3;
    t.rows = 3;
    t.size = Vec3(20, 10, 20);
    t.heights = {0, 0, 0, 0, 0.5f, 1, 0, 1, 1};
    t.rebuild();
    Model* m = o.get<Model>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->texture, TextureKind::Terrain);
    EXPECT_EQ(m->own_mesh().vertices.size(), 9u);
    // Corner origin: sample (1, 1) lies at the middle, 5 up; halfway to (2, 1) it is 7.5 up.
    EXPECT_NEAR(t.height_at(0, 0), 2 + 5.0f, 1e-4f);
    EXPECT_NEAR(t.height_at(5, 0), 2 + 7.5f, 1e-4f);
    EXPECT_NEAR(t.height_at(-100, -100), 2.0f, 1e-4f); // clamped to the grid
    // What the ground is made of at a point: the drawn weights of the nearest sample.
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            const Vec4 want = m->own_mesh().vertices[static_cast<std::size_t>(z * 3 + x)].surface;
            const Vec4 got = t.surface_at(-10 + 10.0f * x + 2.0f, -10 + 10.0f * z - 2.0f);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << x << "," << z;
        }
    EXPECT_GT(t.surface_at(-10, -10).x, 0.5f); // the flat corner is grass
    // Terrain is one mesh of its own: never merged into a batch.
    o.add<StaticBatchRoot>();
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(m->batched());

    // Too few heights: logged, nothing drawn, heights read flat.
    t.heights = {0, 1};
    t.rebuild();
    EXPECT_TRUE(world.log().contains("2 heights for a 3 x 3 grid"));
    EXPECT_TRUE(m->own_mesh().vertices.empty());
    EXPECT_NEAR(t.height_at(0, 0), 2.0f, 1e-4f);
    EXPECT_EQ(t.surface_at(0, 0), Vec4(1, 0, 0, 0));
}

// --- compound models ---

std::vector<ModelPart> tree_parts(float crown) {
    ModelPart trunk;
    trunk.shape = ModelPart::Shape::Cylinder;
    trunk.position = Vec3(0, 1, 0);
    trunk.size = Vec3(0.4f, 2, 0.4f);
    trunk.texture = TextureKind::Bark;
    trunk.color = {0.5f, 0.4f, 0.3f, 1};
    ModelPart top;
    top.shape = ModelPart::Shape::Sphere;
    top.position = Vec3(0, 2.5f, 0);
    top.size = Vec3(crown);
    top.texture = TextureKind::Leaves;
    top.texture_scale = 0.5f;
    return {trunk, top};
}

TEST(RenderCompound, PartsCarryTheirSurfacesAndEqualPartsShareOneMesh) {
    World world{testkit::quiet_config()};
    auto& render = world.add_subsystem<RenderSystem>(world);
    auto add = [&](const char* name, float crown, Vec3 pos) -> Model& {
        Object& o = world.create_object(name);
        o.transform().set_position(pos);
        auto& m = o.add<Model>();
        m.set_parts(tree_parts(crown));
        return m;
    };
    Model& a = add("a", 2, Vec3(0.0f));
    Model& b = add("b", 2, Vec3(10, 0, 0));
    Model& c = add("c", 3, Vec3(20, 0, 0));
    const MeshData* ma = render.mesh_of(a);
    ASSERT_NE(ma, nullptr);
    EXPECT_EQ(ma, render.mesh_of(b));
    EXPECT_NE(ma, render.mesh_of(c));
    // The trunk's vertices carry bark, the crown's leaves at their own scale.
    bool bark = false, leaves = false;
    for (const Vertex& v : ma->vertices) {
        if (v.surface == batch_surface(Material{{1, 1, 1, 1}, {0, 0, 0, 1}, TextureKind::Bark, 1, 0.2f})) bark = true;
        if (v.surface == batch_surface(Material{{1, 1, 1, 1}, {0, 0, 0, 1}, TextureKind::Leaves, 0.5f, 0.2f})) leaves = true;
    }
    EXPECT_TRUE(bark && leaves);
    EXPECT_NEAR(ma->bounds().max.y, 3.5f, 1e-3f);
    // Merged into a batch, the parts keep their surfaces and the model's colour tints them.
    a.color = {0.5f, 0.5f, 0.5f, 1};
    Object& root = world.create_object("root");
    a.object().transform().set_parent(&root.transform());
    root.add<StaticBatchRoot>();
    world.step(1.0f / 60.0f);
    ASSERT_TRUE(a.batched());
    const StaticBatch& batch = render.static_batches().front();
    const Vertex& first = batch.mesh.vertices.front();
    EXPECT_EQ(first.surface, ma->vertices.front().surface);
    EXPECT_NEAR(first.tint.x, 0.5f * 0.5f, 1e-5f);
    // Changing a model's parts gives it a mesh of its own; the other keeps the shared one.
    b.set_parts(tree_parts(4));
    EXPECT_NE(render.mesh_of(b), render.mesh_of(c));
    EXPECT_NEAR(render.mesh_of(b)->bounds().max.y, 4.5f, 1e-3f);
}

// --- batch visibility ---

TEST(RenderBatch, MembersSeeWhatTheyWouldSeeUnbatched) {
    // Two copies of a field of boxes, one merged into batches: every member must be in view
    // exactly when its unmerged twin is, from any camera pose.
    World world{testkit::quiet_config()};
    world.add_subsystem<RenderSystem>(world);
    Object& root = world.create_object("merged");
    std::vector<Model*> merged, loose;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-150.0f, 150.0f);
    for (int i = 0; i < 300; ++i) {
        const Vec3 p(spread(rng), 0, spread(rng));
        Object& a = world.create_object("m", &root.transform());
        a.transform().set_position(p);
        merged.push_back(&a.add<Model>());
        Object& b = world.create_object("l");
        b.transform().set_position(p + Vec3(0, 1000, 0)); // far above: its own copy of the view
        loose.push_back(&b.add<Model>());
    }
    root.add<StaticBatchRoot>();
    Object& cam_obj = world.create_object("cam");
    auto& cam = cam_obj.add<Camera>();
    cam.far_clip = 120;
    world.step(1.0f / 60.0f);
    ASSERT_TRUE(merged[0]->batched());
    std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
    for (int pose = 0; pose < 40; ++pose) {
        const Vec3 at(spread(rng) * 0.5f, 2, spread(rng) * 0.5f);
        const Vec3 e(10, yaw(rng), 0);
        // The merged field seen from `at`, the loose one from the same pose 1000 up.
        cam_obj.transform().set_position(at);
        cam_obj.transform().set_euler_angles(e);
        world.step(1.0f / 60.0f);
        std::vector<bool> merged_in;
        for (Model* m : merged) merged_in.push_back(m->in_view());
        cam_obj.transform().set_position(at + Vec3(0, 1000, 0));
        world.step(1.0f / 60.0f);
        for (std::size_t i = 0; i < merged.size(); ++i)
            ASSERT_EQ(merged_in[i], loose[i]->in_view()) << "pose " << pose << " box " << i;
    }
}

// --- pattern families ---

// Mean luminance of each row (or column) of a texture.
std::vector<float> profile(const TextureImage& t, bool rows) {
    std::vector<float> p(static_cast<std::size_t>(rows ? t.height : t.width), 0.0f);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const std::uint8_t* px = &t.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
            const float l = (0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2]) / 255.0f;
            p[static_cast<std::size_t>(rows ? y : x)] += l / static_cast<float>(rows ? t.width : t.height);
        }
    return p;
}

float variance(const std::vector<float>& v) {
    float mean = 0, var = 0;
    for (float x : v) mean += x / static_cast<float>(v.size());
    for (float x : v) var += (x - mean) * (x - mean) / static_cast<float>(v.size());
    return var;
}

// Joints in a wrapping profile: runs of rows that stand out from the mean by a standard
// deviation, on the side of the largest outlier (dark mortar or seams, light mortar).
int joint_runs(const std::vector<float>& p) {
    float mean = 0;
    for (float x : p) mean += x / static_cast<float>(p.size());
    float extreme = 0;
    for (float x : p) extreme = std::fabs(x - mean) > std::fabs(extreme) ? x - mean : extreme;
    const float sd = std::sqrt(variance(p));
    auto out = [&](float x) { return extreme < 0 ? x < mean - sd : x > mean + sd; };
    int runs = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (out(p[i]) && !out(p[(i + p.size() - 1) % p.size()])) ++runs;
    return runs;
}

TEST(RenderTexture, CoursedFamiliesShowTheirCoursesAndLieLevel) {
    // Courses per tile: mortar and seams between them run level (along u), so the row means
    // dip once per course; walls, floors and roofs read level.
    struct Case { TextureKind kind; int courses; bool level; };
    for (const Case& c : {Case{TextureKind::Blocks, 4, true}, Case{TextureKind::Bricks, 12, true},
                          Case{TextureKind::Planks, 6, true}, Case{TextureKind::RoofTiles, 10, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const TextureImage t = make_surface_texture(c.kind, 256, 3);
        EXPECT_EQ(joint_runs(profile(t, true)), c.courses);
        if (c.level) EXPECT_GT(variance(profile(t, true)), 2.0f * variance(profile(t, false)));
    }
    // Rock strata lie level like courses; bark's furrows run up the trunk.
    const TextureImage rock = make_surface_texture(TextureKind::Rock, 256, 3);
    EXPECT_GT(variance(profile(rock, true)), 2.0f * variance(profile(rock, false)));
    const TextureImage bark = make_surface_texture(TextureKind::Bark, 256, 3);
    EXPECT_GT(variance(profile(bark, false)), 2.0f * variance(profile(bark, true)));
}

TEST(RenderTexture, EveryFamilyLooksLikeItselfAndNoOther) {
    // Each family against each other: the mean colours or the texture at the same pixels
    // differ clearly (no two families are one noise with another tint).
    std::vector<TextureImage> all;
    for (int k = 1; k <= kSurfaceLayerCount; ++k) all.push_back(make_surface_texture(static_cast<TextureKind>(k), 64, 5));
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            double diff = 0;
            for (std::size_t i = 0; i < all[a].pixels.size(); i += 4)
                for (int ch = 0; ch < 3; ++ch) diff += std::abs(all[a].pixels[i + ch] - all[b].pixels[i + ch]);
            diff /= static_cast<double>(all[a].pixels.size() / 4 * 3) * 255.0;
            EXPECT_GT(diff, 0.06) << "layers " << a << " and " << b;
        }
}

} // namespace
} // namespace nt
