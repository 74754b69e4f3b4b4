// The navigation mesh built from a level's colliders and the queries on it.
#include <gtest/gtest.h>

#include "engine/nav/navigation_mesh.h"
#include "tests/nav/nav_level.h"

namespace nt {
namespace {

using namespace navtest;

TEST(NavMesh, PathGoesRoundTheWall) {
    World w(testkit::quiet_config());
    testkit::install<PhysicsSystem, NavigationSystem>(w);
    floor(w);
    wall_with_gap(w);
    NavigationSystem& nav = navigation(w);
    ASSERT_TRUE(nav.build_from_scene()) << nav.last_error();
    EXPECT_GT(nav.mesh().polygon_count(), 0);

    NavPath path;
    ASSERT_EQ(nav.mesh().find_path(Vec3(0, 0, -5), Vec3(0, 0, 5), path), NavStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    // The straight line crosses the wall; the path must go past its end at x = 4.
    bool past_end = false;
    for (const Vec3& c : path.corners) past_end |= c.x > 4.0f;
    EXPECT_TRUE(past_end);
    EXPECT_GT(path.length(), 2 * std::sqrt(4.4f * 4.4f + 5 * 5) - 0.5f);
    EXPECT_NEAR(path.corners.front().z, -5, 0.1f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.1f);
    for (const Vec3& c : path.corners) EXPECT_NEAR(c.y, 0, 0.3f);

    // A walk straight along the surface stops at the wall's near face (agent radius off it).
    NavRaycastHit hit;
    EXPECT_TRUE(nav.mesh().raycast(Vec3(0, 0, -5), Vec3(0, 0, 5), &hit));
    EXPECT_NEAR(hit.point.z, -0.5f - 0.5f, 0.3f);
    EXPECT_LT(hit.normal.z, -0.9f);
    EXPECT_LT(hit.fraction, 0.5f);
    // Beyond the end of the wall the way is clear.
    EXPECT_FALSE(nav.mesh().raycast(Vec3(6, 0, -5), Vec3(6, 0, 5), &hit));
    EXPECT_NEAR(hit.point.z, 5, 0.01f);

    // Points above the floor drop onto it; the top of the wall is not walkable for a 2 m agent
    // (the wall top, 1 wide, is eroded away by the agent radius).
    NavPoint p;
    ASSERT_TRUE(nav.mesh().nearest_point(Vec3(-8, 1.0f, -8), &p));
    EXPECT_NEAR(p.position.y, 0, 0.25f);
    float h = 1;
    ASSERT_TRUE(nav.mesh().height_at(Vec3(-8, 0.5f, 8), &h));
    EXPECT_NEAR(h, 0, 0.25f);
}

TEST(NavMesh, UnreachableAndOffMeshDestinations) {
    World w(testkit::quiet_config());
    testkit::install<PhysicsSystem, NavigationSystem>(w);
    floor(w);
    closed_room(w, Vec3(5, 0, 5));
    NavigationSystem& nav = navigation(w);
    ASSERT_TRUE(nav.build_from_scene());

    NavPath path;
    // Inside the closed room: reachable only up to its outer wall.
    EXPECT_EQ(nav.mesh().find_path(Vec3(-5, 0, -5), Vec3(5, 0, 5), path), NavStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    const Vec3 end = path.corners.back();
    EXPECT_GT(std::max(std::abs(end.x - 5), std::abs(end.z - 5)), 2.5f) << end.x << "," << end.z;
    EXPECT_GT(glm::length(end - Vec3(5, 0, 5)), 2.5f);
    // Far off the level there is no surface near the destination, nor near a start there.
    EXPECT_EQ(nav.mesh().find_path(Vec3(-5, 0, -5), Vec3(60, 0, 60), path), NavStatus::NoEnd);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(nav.mesh().find_path(Vec3(60, 0, 60), Vec3(-5, 0, -5), path), NavStatus::NoStart);
    NavPoint p;
    EXPECT_FALSE(nav.mesh().nearest_point(Vec3(0, 30, 0), &p));

    // An empty mesh answers every query with failure.
    NavMesh empty;
    EXPECT_EQ(empty.find_path(Vec3(0.0f), Vec3(1.0f), path), NavStatus::NoMesh);
    EXPECT_FALSE(empty.nearest_point(Vec3(0.0f), &p));
    EXPECT_TRUE(empty.raycast(Vec3(0.0f), Vec3(1.0f)));
}

// Which colliders make the walkable surface and which stay out of it.
TEST(NavMesh, SceneGeometryRules) {
    World w(testkit::quiet_config());
    testkit::install<PhysicsSystem, NavigationSystem>(w);
    floor(w);
    // A dynamic crate, a trigger volume and an agent's own capsule stand in the way of the
    // straight line; none of them is level geometry.
    Object& crate = box(w, "crate", Vec3(0, 1, -2), Vec3(3, 2, 3));
    crate.add<RigidBody>();
    box(w, "zone", Vec3(0, 1, 0), Vec3(3, 2, 3)).get<CollisionBox>()->trigger = true;
    Object& npc = w.create_object("npc");
    npc.transform().set_position(Vec3(0, 1, 2));
    npc.add<CollisionCapsule>();
    npc.add<NavigationAgent>();
    // A wall on layer 5, counted or not by the layer mask.
    Object& wall = box(w, "wall", Vec3(0, 1.5f, 5), Vec3(30, 3, 1));
    wall.set_layer(5);
    NavigationSystem& nav = navigation(w);

    ASSERT_TRUE(nav.build_from_scene());
    EXPECT_FALSE(nav.mesh().raycast(Vec3(0, 0, -8), Vec3(0, 0, 3)));
    EXPECT_TRUE(nav.mesh().raycast(Vec3(0, 0, -8), Vec3(0, 0, 8)));  // the layer-5 wall

    NavBuildSettings no_layer5;
    no_layer5.layers = ~layer_bit(5);
    ASSERT_TRUE(nav.build_from_scene(no_layer5));
    EXPECT_FALSE(nav.mesh().raycast(Vec3(0, 0, -8), Vec3(0, 0, 8)));

    // A kinematic body counts unless the settings leave kinematic bodies out.
    crate.get<RigidBody>()->set_kinematic(true);
    ASSERT_TRUE(nav.build_from_scene());
    EXPECT_TRUE(nav.mesh().raycast(Vec3(0, 0, -8), Vec3(0, 0, 3)));
    NavBuildSettings no_kinematic;
    no_kinematic.include_kinematic = false;
    ASSERT_TRUE(nav.build_from_scene(no_kinematic));
    EXPECT_FALSE(nav.mesh().raycast(Vec3(0, 0, -8), Vec3(0, 0, 3)));

    // Nothing to build from: refused with a reason, in the log too.
    World empty(testkit::quiet_config());
    testkit::install<NavigationSystem>(empty);
    EXPECT_FALSE(navigation(empty).build_from_scene());
    EXPECT_TRUE(empty.log().contains("Navigation mesh not built"));
}

// Spheres, capsules, meshes and terrain grids become surface too, where they are.
TEST(NavMesh, ShapesOfEveryColliderKind) {
    World w(testkit::quiet_config());
    testkit::install<PhysicsSystem, NavigationSystem>(w);
    // A terrain of 21 x 21 heights over 40 x 40 units, a gentle ramp up to 2 along x.
    Object& terrain = w.create_object("terrain");
    terrain.transform().set_position(Vec3(-20, 0, -20));
    auto& hf = terrain.add<CollisionHeightfield>();
    std::vector<float> heights(21 * 21);
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c) heights[r * 21 + c] = static_cast<float>(c) / 20.0f;
    hf.size = Vec3(40, 2, 40);
    hf.set_heights(21, 21, heights);
    // A raised platform as a triangle mesh (two triangles, scaled x2, at height 5).
    Object& deck = w.create_object("deck");
    deck.transform().set_position(Vec3(30, 5, 0));
    deck.transform().set_local_scale(Vec3(2.0f));
    deck.add<CollisionMesh>().set_mesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 1, 2, 0, 2, 3, 0, 9, 1});
    // A big sphere and a lying capsule as obstacles on the terrain.
    Object& ball = w.create_object("ball");
    ball.transform().set_position(Vec3(-10, 0, 0));
    ball.add<CollisionSphere>().radius = 3;
    Object& log = w.create_object("log");
    log.transform().set_position(Vec3(10, 1.5f, 0));
    auto& cap = log.add<CollisionCapsule>();
    cap.radius = 1;
    cap.height = 12;
    cap.direction = Axis::Z;

    NavigationSystem& nav = navigation(w);
    ASSERT_TRUE(nav.build_from_scene());
    float h = 0;
    ASSERT_TRUE(nav.mesh().height_at(Vec3(10, 5, 15), &h));
    EXPECT_NEAR(h, 1.5f, 0.3f);               // the ramp, three quarters up
    ASSERT_TRUE(nav.mesh().height_at(Vec3(30, 8, 0), &h));
    EXPECT_NEAR(h, 5, 0.3f);                  // the deck
    NavPoint p;
    ASSERT_TRUE(nav.mesh().nearest_point(Vec3(33, 5.5f, 3), &p));  // scaled: the deck is 8 wide
    EXPECT_NEAR(p.position.x, 33, 0.3f);
    EXPECT_TRUE(nav.mesh().raycast(Vec3(-16, 0.2f, 0), Vec3(-4, 0.6f, 0)));  // into the ball
    EXPECT_TRUE(nav.mesh().raycast(Vec3(6, 1, 0), Vec3(14, 1.5f, 0)));       // into the log
    EXPECT_FALSE(nav.mesh().raycast(Vec3(6, 1, 8), Vec3(14, 1.5f, 8)));      // past the log's end
    EXPECT_TRUE(w.log().contains("dropped 1 triangles"));
}

// The scene component builds at start and takes its mesh away with it.
TEST(NavMesh, ComponentBuildsAtStartAndLeavesWithTheScene) {
    World w(testkit::quiet_config());
    testkit::install<PhysicsSystem, NavigationSystem>(w);
    floor(w);
    Object& holder = w.create_object("navmesh");
    auto& comp = holder.add<NavigationMesh>();
    comp.agent_radius = 0.6f;
    EXPECT_FALSE(comp.built());
    w.step(1.0f / 60);
    ASSERT_TRUE(comp.built());
    NavigationSystem& nav = navigation(w);
    EXPECT_FALSE(nav.mesh().empty());
    EXPECT_FLOAT_EQ(nav.mesh().settings().agent_radius, 0.6f);
    // Eroded by the radius: the floor edge at x = 10 is 0.6 away from the mesh.
    NavPoint p;
    ASSERT_TRUE(nav.mesh().nearest_point(Vec3(10, 0, 0), &p));
    EXPECT_NEAR(p.position.x, 9.4f, 0.3f);

    w.destroy(holder);
    w.step(1.0f / 60);
    EXPECT_TRUE(nav.mesh().empty());
}

} // namespace
} // namespace nt
