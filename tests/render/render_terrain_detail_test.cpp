// The terrain's detail settings at work: levels of detail by screen error, the base map,
// grass and stones near the camera, and the trees and foliage the vegetation rules govern.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch_root.h"
#include "engine/render/terrain.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// 65 x 65 samples over 128 x 128 units of rolling ground, corner at (-64, 0, -64).
void fill_ground(Terrain& t) {
    // 65 samples a side make 64 cells of 2 units. A height is a fraction of size.y, so 0.3 plus or
    // minus 0.2 puts the ground between 2 and 10 units up.
    t.columns = t.rows = 65;
    t.size = Vec3(128, 20, 128);
    t.dirt_patches = 0;
    // Heights go in row by row, x fastest, so sample (x, z) sits at index z * 65 + x. The chunk
    // test relies on that order.
    t.heights.clear();
    for (int z = 0; z < 65; ++z)
        for (int x = 0; x < 65; ++x)
            t.heights.push_back(0.3f + 0.2f * std::sin(static_cast<float>(x) * 0.37f) * std::cos(static_cast<float>(z) * 0.29f));
}

// The trunk spans y 0 to 4 and the crown 3.5 to 8.5, because positions are part centres. The
// billboard test's expected bounds come from these numbers, so change both together.
std::vector<ModelPart> tree_parts() {
    ModelPart trunk;
    trunk.shape = ModelPart::Shape::Cylinder;
    trunk.position = Vec3(0, 2, 0);
    trunk.size = Vec3(0.5f, 4, 0.5f);
    ModelPart crown;
    crown.shape = ModelPart::Shape::Cone;
    crown.position = Vec3(0, 6, 0);
    crown.size = Vec3(3, 5, 3);
    crown.texture = TextureKind::Leaves;
    return {trunk, crown};
}

// A world with one ground and one camera for each test. The world owns everything the raw pointers
// refer to, so they hold only while the Field lives.
struct Field {
    World world{testkit::quiet_config()};
    RenderSystem* render = nullptr;
    Terrain* terrain = nullptr;
    Camera* camera = nullptr;

    Field() {
        render = &world.add_subsystem<RenderSystem>(world);
        Object& ground = world.create_object("ground");
        // A terrain's position is its grid corner, not its middle, so this offset centres the
        // ground on the world origin.
        ground.transform().set_position(Vec3(-64, 0, -64));
        terrain = &ground.add<Terrain>();
        // The heights must be in place before rebuild, which makes the chunks and the drawn mesh
        // from them.
        fill_ground(*terrain);
        terrain->rebuild();
        Object& cam = world.create_object("camera");
        cam.transform().set_position(Vec3(0, 12, -60));
        cam.transform().look_at(Vec3(0, 4, 0));
        camera = &cam.add<Camera>();
        // The farthest ground corner is about 140 units away, so the terrain's own distance
        // settings, not the clip plane, decide what the tests count.
        camera->far_clip = 400;
    }
    Model& tree(const char* name, Vec3 at) {
        Object& o = world.create_object(name);
        o.transform().set_position(at);
        auto& m = o.add<Model>();
        m.set_parts(tree_parts());
        m.vegetation = Model::Vegetation::Tree;
        return m;
    }
    // Steps the world first, so the frame is prepared from its current state. The result is a
    // reference to the renderer's statistics; tests that compare two frames copy it before calling
    // again.
    const RenderStats& frame() {
        world.step(1.0f / 60.0f);
        render->prepare_frame(world);
        return render->stats();
    }
};

TEST(RenderTerrainDetail, ChunkLevelsGetCoarserAndTheirErrorGrows) {
    Field f;
    const auto& chunks = f.terrain->chunks();
    ASSERT_EQ(chunks.size(), 4u); // 64 cells a side in chunks of 32
    for (const TerrainChunk& c : chunks) {
        EXPECT_FLOAT_EQ(c.error[0], 0.0f);
        for (int k = 1; k < kTerrainLods; ++k) {
            // Errors may tie between neighbouring levels, but the triangle count must fall
            // strictly at each step.
            EXPECT_GE(c.error[k], c.error[k - 1]);
            EXPECT_LT(c.lods[k].triangle_count(), c.lods[k - 1].triangle_count());
        }
        EXPECT_GT(c.error[kTerrainLods - 1], 0.1f) << "rolling ground is not flat at 16 cells a step";
    }
    // The full level has every sample of its 33 x 33 and the grid's own heights.
    const MeshData& full = f.terrain->object().get<Model>()->own_mesh();
    // The chunk's corner sample is turned into an index of the whole grid: a corner at (32, 32)
    // would be vertex 32 * 65 + 32 = 2112.
    const TerrainChunk& c = chunks[3];
    EXPECT_EQ(c.lods[0].vertices.front().position, full.vertices[static_cast<std::size_t>(c.z0 * 65 + c.x0)].position);
    // Too few heights: no chunks, nothing drawn.
    f.terrain->heights = {0, 1};
    f.terrain->rebuild();
    EXPECT_TRUE(f.terrain->chunks().empty());
    EXPECT_EQ(f.frame().terrain_chunks, 0);
}

TEST(RenderTerrainDetail, PixelErrorAndBaseMapDistanceChangeWhatTheGroundCosts) {
    Field f;
    f.terrain->pixel_error = 1;
    const RenderStats fine = f.frame();
    ASSERT_GT(fine.terrain_chunks, 0);
    f.terrain->pixel_error = 55;
    const RenderStats coarse = f.frame();
    // The view has not moved, so the same chunks are drawn and only their levels may differ.
    EXPECT_EQ(coarse.terrain_chunks, fine.terrain_chunks);
    // Coarse must cost under 60% of fine, written in whole numbers: with 1000 fine triangles,
    // coarse must stay below 600.
    EXPECT_LT(coarse.terrain_triangles * 10, fine.terrain_triangles * 6);
    // The ground's own model is not drawn besides its chunks.
    EXPECT_TRUE(f.terrain->object().get<Model>()->drawable());

    // 1000 units lies beyond the whole ground, so no chunk uses the base map; at 50 some do, while
    // the nearest keep their full layers.
    f.terrain->base_map_distance = 1000;
    EXPECT_EQ(f.frame().base_map_chunks, 0);
    f.terrain->base_map_distance = 50;
    const int far = f.frame().base_map_chunks;
    EXPECT_GT(far, 0);
    EXPECT_LT(far, fine.terrain_chunks);
    // A disabled terrain draws nothing.
    f.terrain->set_enabled(false);
    EXPECT_EQ(f.frame().terrain_chunks, 0);
}

TEST(RenderTerrainDetail, GrassAndStonesFollowDistanceAndDensity) {
    Field f;
    f.terrain->detail_distance = 40;
    f.terrain->detail_density = 0.25f;
    const int quarter = f.frame().detail_objects;
    EXPECT_GT(quarter, 100);
    f.terrain->detail_density = 0.5f;
    const int half = f.frame().detail_objects;
    // Doubling the density should roughly double the count; asking for one and a half times leaves
    // room for the scatter's unevenness.
    EXPECT_GT(half, quarter * 3 / 2);
    f.terrain->detail_distance = 20;
    EXPECT_LT(f.frame().detail_objects, half);
    f.terrain->detail_density = 0;
    EXPECT_EQ(f.frame().detail_objects, 0);
    // The density is restored so that the zero distance alone must empty the count.
    f.terrain->detail_density = 0.5f;
    f.terrain->detail_distance = 0;
    EXPECT_EQ(f.frame().detail_objects, 0);
}

TEST(RenderTerrainDetail, ScatteredDetailsGrowWithDensityAndShunSnow) {
    Field f;
    const Terrain& t = *f.terrain;
    const MeshData& full = t.object().get<Model>()->own_mesh();
    const TerrainChunk& c = t.chunks()[0];
    // Three times the density must give more than twice the objects, again with slack for chance.
    const auto low = scatter_details(t.grid(), full, c, 0.1f);
    const auto high = scatter_details(t.grid(), full, c, 0.3f);
    EXPECT_GT(high.size(), low.size() * 2);
    // Every object of the lower density is kept at the higher one.
    std::size_t found = 0;
    // Positions are compared exactly, which holds only if a higher density adds to the same
    // scatter instead of drawing a new one. The break counts each low-density object once at most.
    for (const DetailObject& a : low)
        for (const DetailObject& b : high)
            if (a.position == b.position) { ++found; break; }
    EXPECT_EQ(found, low.size());
    for (const DetailObject& d : high) {
        // Detail positions are relative to the grid corner while height_at takes world
        // coordinates, hence the 64 taken off x and z. The ground stands at y 0, so the heights
        // compare directly.
        EXPECT_NEAR(d.position.y, t.height_at(d.position.x - 64, d.position.z - 64), 0.05f);
    }
    EXPECT_TRUE(scatter_details(t.grid(), full, c, 0).empty());
    // All snow: nothing grows.
    f.terrain->snow_height = -100;
    // Surface weights are stored in the mesh, so a new snow line needs a rebuild. The mesh and
    // chunk are then fetched again instead of using the references taken before it.
    f.terrain->rebuild();
    EXPECT_TRUE(scatter_details(t.grid(), f.terrain->object().get<Model>()->own_mesh(), t.chunks()[0], 1.0f).empty());
}

TEST(RenderTerrainDetail, TreesFollowTreeDistanceBillboardsAndTheVegetationSwitch) {
    Field f;
    f.tree("near tree", Vec3(0, 6, -40));   // about 20 from the camera
    f.tree("far tree", Vec3(10, 6, 40));    // about 100
    Object& bushes = f.world.create_object("bushes");
    for (int i = 0; i < 3; ++i) {
        Object& b = f.world.create_object("bush", &bushes.transform());
        b.transform().set_position(Vec3(static_cast<float>(i) * 3, 6, -30));
        auto& m = b.add<Model>();
        m.shape = Model::Shape::Sphere;
        m.vegetation = Model::Vegetation::Foliage;
    }
    bushes.add<StaticBatchRoot>();
    f.terrain->tree_distance = 200;
    // The switch to billboards at 40 lies between the two trees, so one is counted as a full tree
    // and the other as a billboard.
    f.terrain->billboard_start = 40;
    RenderStats s = f.frame();
    EXPECT_EQ(s.trees, 1);
    EXPECT_EQ(s.billboards, 1);
    EXPECT_EQ(s.foliage_batches, 1);
    // Trees are never merged into a batch: each needs its own distance.
    EXPECT_FALSE(f.world.find_by_name("near tree")->get<Model>()->batched());
    f.terrain->billboard_start = 500;
    s = f.frame();
    EXPECT_EQ(s.trees, 2);
    EXPECT_EQ(s.billboards, 0);
    // Now the far tree is past the tree distance and is not drawn in either form.
    f.terrain->tree_distance = 50;
    s = f.frame();
    EXPECT_EQ(s.trees, 1);
    // The distance is put back so that the zero counts below come from the switch alone.
    f.terrain->tree_distance = 200;
    f.terrain->draw_vegetation = false;
    s = f.frame();
    EXPECT_EQ(s.trees + s.billboards + s.foliage_batches, 0);
    // Without an active terrain the vegetation is drawn whole.
    f.terrain->object().set_active(false);
    EXPECT_EQ(f.render->active_terrain(), nullptr);
    s = f.frame();
    EXPECT_EQ(s.trees, 2);
    EXPECT_EQ(s.foliage_batches, 1);
}

TEST(RenderTerrainDetail, BillboardIsAFlatOutlineOfTheParts) {
    const MeshData bb = make_billboard_mesh(tree_parts());
    const Bounds b = bb.bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);  // trunk from the ground
    EXPECT_NEAR(b.max.y, 8.5f, 1e-4f);  // to the crown's tip
    EXPECT_NEAR(b.max.x, 1.5f, 1e-4f);  // as wide as the crown
    EXPECT_LT(b.max.z - b.min.z, 0.05f);
    EXPECT_EQ(bb.triangle_count(), 2u * (2 + 1)); // a rectangle and a triangle, both sides
}

TEST(RenderTerrainDetail, TextureLimitHalvesTheResolutionAndIsClamped) {
    World world{testkit::quiet_config()};
    auto& render = world.add_subsystem<RenderSystem>(world);
    EXPECT_EQ(render.texture_size(), 256);
    render.set_texture_limit(1);
    EXPECT_EQ(render.texture_size(), 128);
    // Each step of the limit halves 256. A limit of 7 is held at 3, giving 256 / 8 = 32, and the
    // log tells of it.
    render.set_texture_limit(7);
    EXPECT_EQ(render.texture_limit(), 3);
    EXPECT_EQ(render.texture_size(), 32);
    EXPECT_TRUE(world.log().contains("Texture limit 7 is outside 0..3"));
}

} // namespace
} // namespace nt
