// Agents walking the mesh: arriving, stopping, avoiding each other, warping, following
// objects moved by others.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/nav/nav_level.h"

namespace nt {
namespace {

using namespace navtest;

float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

struct Level {
    World w{testkit::quiet_config()};
    NavigationSystem* nav = nullptr;
    explicit Level(bool wall = true) {
        testkit::install<PhysicsSystem, NavigationSystem>(w);
        floor(w, 30);
        if (wall) wall_with_gap(w);
        nav = &navigation(w);
        EXPECT_TRUE(nav->build_from_scene());
    }
};

TEST(NavAgent, ArrivesRoundTheWallAndStopsWithinTheStoppingDistance) {
    for (float stopping : {0.0f, 1.5f, 4.0f}) {
        SCOPED_TRACE(stopping);
        Level L;
        NavigationAgent& a = agent(L.w, "walker", Vec3(0, 0, -5));
        a.stopping_distance = stopping;
        const Vec3 goal(0, 0, 5);
        ASSERT_TRUE(a.set_destination(goal));
        float widest = -100;
        const int frames = run_until(L.w, 1200, [&] {
            widest = std::max(widest, a.transform().position().x);
            return a.arrived();
        });
        ASSERT_GT(frames, 0) << "did not arrive; remaining " << a.remaining_distance();
        EXPECT_GT(widest, 4.0f);  // went round the end of the wall
        EXPECT_EQ(a.path_status(), NavStatus::Complete);
        testkit::run_frames(L.w, 90);  // let it brake
        const float d = flat_distance(a.transform().position(), goal);
        EXPECT_LE(d, std::max(stopping, 0.05f) + 0.05f);
        if (stopping > 1) EXPECT_GT(d, stopping * 0.3f);  // it did not walk on to the goal
        EXPECT_LT(glm::length(a.velocity()), 0.05f);
        EXPECT_NEAR(a.transform().position().y, 0, 0.25f);
        EXPECT_TRUE(a.arrived());
    }
}

TEST(NavAgent, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    World w(testkit::quiet_config());
    testkit::install<PhysicsSystem, NavigationSystem>(w);
    floor(w, 30);
    closed_room(w, Vec3(5, 0, 5));
    ASSERT_TRUE(navigation(w).build_from_scene());
    NavigationAgent& a = agent(w, "walker", Vec3(-5, 0, -5));
    ASSERT_TRUE(a.set_destination(Vec3(5, 0, 5)));
    ASSERT_GT(run_until(w, 900, [&] { return a.arrived(); }), 0);
    EXPECT_EQ(a.path_status(), NavStatus::Partial);
    const Vec3 p = a.transform().position();
    EXPECT_LT(glm::length(p - Vec3(5, 0, 5)), 4.5f);  // pressed against the room's outside
    EXPECT_GT(glm::length(p - Vec3(5, 0, 5)), 2.5f);

    // No surface near the destination: refused, and the agent stays where it is.
    EXPECT_FALSE(a.set_destination(Vec3(80, 0, 80)));
    EXPECT_EQ(a.path_status(), NavStatus::NoEnd);
    EXPECT_FALSE(a.has_destination());
    testkit::run_frames(w, 30);
    EXPECT_LT(glm::length(a.transform().position() - p), 0.1f);
}

TEST(NavAgent, CrowdAgentsPassEachOtherWithoutOverlapping) {
    Level L(false);
    // Eight agents on a circle, each walking to the opposite side through the middle.
    std::vector<NavigationAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / 8;
        auto& a = agent(L.w, "a", Vec3(6 * std::cos(t), 0, 6 * std::sin(t)));
        a.avoidance_quality = 3;
        agents.push_back(&a);
    }
    L.w.step(1.0f / 60);
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = agents[i]->transform().position();
        ASSERT_TRUE(agents[i]->set_destination(Vec3(-p.x, 0, -p.z)));
    }
    float closest = 100;
    const int frames = run_until(L.w, 1500, [&] {
        for (int i = 0; i < 8; ++i)
            for (int j = i + 1; j < 8; ++j)
                closest = std::min(closest, flat_distance(agents[i]->transform().position(),
                                                          agents[j]->transform().position()));
        return std::all_of(agents.begin(), agents.end(), [](auto* a) { return a->arrived(); });
    });
    EXPECT_GT(frames, 0) << "not all arrived";
    // Two radii of 0.5 touch at 1.0; the crowd keeps them about apart.
    EXPECT_GT(closest, 0.8f);
    // Without steering they would all meet in the middle.
    for (auto* a : agents) EXPECT_LT(a->remaining_distance(), 0.3f);
}

TEST(NavAgent, AChaseReplansAsTheTargetMovesFarEnoughAFewAFrame) {
    Level L(false);
    std::vector<NavigationAgent*> agents;
    for (int i = 0; i < 24; ++i) {
        auto& a = agent(L.w, "chaser", Vec3(-12 + (i % 8) * 1.5f, 0, -12 + (i / 8) * 1.5f));
        a.stopping_distance = 1.5f;
        agents.push_back(&a);
    }
    L.w.step(1.0f / 60);
    Vec3 target(10, 0, 10);
    for (auto* a : agents) ASSERT_TRUE(a->set_destination(target));
    const std::uint64_t first = L.nav->paths_planned();
    std::uint64_t most_in_a_frame = 0;
    for (int f = 0; f < 240; ++f) {
        target.x -= 0.05f; // walking at 3 units a second
        for (auto* a : agents) ASSERT_TRUE(a->set_destination(target));
        const std::uint64_t before = L.nav->paths_planned();
        L.w.step(1.0f / 60);
        most_in_a_frame = std::max(most_in_a_frame, L.nav->paths_planned() - before);
    }
    const std::uint64_t replans = L.nav->paths_planned() - first;
    EXPECT_GT(replans, 24u) << "the target moved 12 units: every chaser looked again";
    EXPECT_LT(replans, 24u * 240 / 10) << "not a new path each frame";
    EXPECT_LE(most_in_a_frame, 8u) << "spread over frames";
    // the target stops: they crowd round it (24 of radius 0.5 fill a disc of about 3 units)
    testkit::run_frames(L.w, 600);
    int arrived = 0;
    for (auto* a : agents) {
        arrived += a->arrived();
        EXPECT_LT(flat_distance(a->transform().position(), target), 4.0f);
    }
    EXPECT_GE(arrived, 6);
}

TEST(NavAgent, StopHoldsThePathAndResumeWalksOn) {
    Level L(false);
    NavigationAgent& a = agent(L.w, "walker", Vec3(-10, 0, 0));
    ASSERT_TRUE(a.set_destination(Vec3(10, 0, 0)));
    testkit::run_frames(L.w, 60);
    a.stop();
    EXPECT_TRUE(a.is_stopped());
    testkit::run_frames(L.w, 60);
    const Vec3 held = a.transform().position();
    testkit::run_frames(L.w, 30);
    EXPECT_LT(glm::length(a.transform().position() - held), 0.01f);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_TRUE(a.has_destination());
    EXPECT_GT(a.remaining_distance(), 5);
    a.resume();
    ASSERT_GT(run_until(L.w, 900, [&] { return a.arrived(); }), 0);
    EXPECT_LT(flat_distance(a.transform().position(), Vec3(10, 0, 0)), 0.15f);
}

TEST(NavAgent, SpeedAccelerationAndFacing) {
    Level L(false);
    NavigationAgent& a = agent(L.w, "walker", Vec3(-10, 0, 0));
    a.speed = 2;
    a.acceleration = 100;
    ASSERT_TRUE(a.set_destination(Vec3(10, 0, 0)));
    testkit::run_frames(L.w, 60);
    EXPECT_NEAR(glm::length(a.velocity()), 2, 0.1f);
    EXPECT_NEAR(a.transform().position().x, -8, 0.3f);
    // Turned to face +x (yaw 90).
    EXPECT_NEAR(a.transform().euler_angles().y, 90, 2);
    EXPECT_GT(a.transform().forward().x, 0.99f);
    a.speed = 5;  // a field change applies at the next update
    testkit::run_frames(L.w, 30);
    EXPECT_NEAR(glm::length(a.velocity()), 5, 0.2f);
}

TEST(NavAgent, WarpAndObjectsMovedByOthers) {
    Level L;
    NavigationAgent& a = agent(L.w, "walker", Vec3(-5, 0, -5));
    L.w.step(1.0f / 60);
    ASSERT_TRUE(a.on_mesh());
    // Warp to the other side of the wall: no walking round it.
    ASSERT_TRUE(a.warp(Vec3(-5, 3, 5)));
    EXPECT_NEAR(a.transform().position().z, 5, 0.05f);
    EXPECT_NEAR(a.transform().position().y, 0, 0.25f);
    EXPECT_FALSE(a.warp(Vec3(90, 0, 90)));
    // A destination set before the warp is kept and planned from the new place.
    ASSERT_TRUE(a.set_destination(Vec3(5, 0, 5)));
    ASSERT_TRUE(a.warp(Vec3(-5, 0, -5)));
    ASSERT_GT(run_until(L.w, 1200, [&] { return a.arrived(); }), 0);
    EXPECT_LT(flat_distance(a.transform().position(), Vec3(5, 0, 5)), 0.15f);

    // Game code teleports the object across the wall: the agent follows, it does not snap back.
    a.reset_path();
    a.transform().set_position(Vec3(-6, 0, -6));
    testkit::run_frames(L.w, 5);
    EXPECT_LT(flat_distance(a.transform().position(), Vec3(-6, 0, -6)), 0.05f);
    // A small push is followed along the surface.
    a.transform().set_position(Vec3(-6.3f, 0, -6));
    testkit::run_frames(L.w, 2);
    EXPECT_NEAR(a.transform().position().x, -6.3f, 0.05f);
    EXPECT_NEAR(a.mesh_position().x, -6.3f, 0.05f);
}

// Game code moves the object far from any mesh (a body knocked off a cliff): the agent leaves
// the crowd without harm and joins it again once the object is back over the mesh.
TEST(NavAgent, AnObjectMovedOffTheMeshLeavesTheCrowdUntilItIsBack) {
    Level L;
    NavigationAgent& a = agent(L.w, "walker", Vec3(-5, 0, -5));
    L.w.step(1.0f / 60);
    ASSERT_TRUE(a.on_mesh());
    ASSERT_TRUE(a.set_destination(Vec3(5, 0, 5)));
    a.transform().set_position(Vec3(90, 0, 90));
    testkit::run_frames(L.w, 3);
    EXPECT_FALSE(a.on_mesh());
    EXPECT_NEAR(a.transform().position().x, 90, 1e-3f) << "left where it was put";
    a.transform().set_position(Vec3(-5, 0, -5));
    testkit::run_frames(L.w, 3);
    EXPECT_TRUE(a.on_mesh());
    ASSERT_GT(run_until(L.w, 1200, [&] { return a.arrived(); }), 0) << "the destination is kept";
}

TEST(NavAgent, ReportOnlyLeavesTheObjectAndDisableLeavesTheCrowd) {
    Level L(false);
    NavigationAgent& a = agent(L.w, "walker", Vec3(-10, 0, 0));
    a.motion = NavigationAgent::Motion::ReportOnly;
    ASSERT_TRUE(a.set_destination(Vec3(10, 0, 0)));
    testkit::run_frames(L.w, 30);
    EXPECT_NEAR(a.transform().position().x, -10, 1e-4f);
    EXPECT_GT(a.desired_velocity().x, 1);
    EXPECT_GT(a.velocity().x, 0.5f);
    // The user moves the object by the velocity; the agent keeps up with it.
    for (int i = 0; i < 60; ++i) {
        a.transform().set_position(a.transform().position() + a.velocity() * (1.0f / 60));
        L.w.step(1.0f / 60);
    }
    EXPECT_GT(a.transform().position().x, -7);
    EXPECT_NEAR(a.mesh_position().x, a.transform().position().x, 0.1f);

    EXPECT_EQ(L.nav->agents_on_mesh(), 1);
    a.set_enabled(false);
    EXPECT_EQ(L.nav->agents_on_mesh(), 0);
    EXPECT_EQ(L.nav->agent_count(), 0);
    a.set_enabled(true);
    EXPECT_EQ(L.nav->agent_count(), 1);
    testkit::run_frames(L.w, 2);
    EXPECT_EQ(L.nav->agents_on_mesh(), 1);
    EXPECT_TRUE(a.has_destination());  // kept while off
}

// A dynamic body gets the agent's horizontal velocity and physics moves it.
TEST(NavAgent, DriveBodyHandsTheVelocityToTheBody) {
    Level L(false);
    Object& o = L.w.create_object("walker");
    o.transform().set_position(Vec3(-10, 1.0f, 0));
    auto& body = o.add<RigidBody>();
    body.set_freeze_rotation(true);
    o.add<CollisionCapsule>();
    auto& a = o.add<NavigationAgent>();
    a.motion = NavigationAgent::Motion::DriveBody;
    a.base_offset = 1.0f;
    testkit::run_frames(L.w, 5);
    ASSERT_TRUE(a.set_destination(Vec3(0, 0, 0)));
    testkit::run_frames(L.w, 120);
    EXPECT_GT(body.velocity().x, 1);
    EXPECT_GT(o.transform().position().x, -8);
    EXPECT_NEAR(a.mesh_position().x, o.transform().position().x, 0.2f);
}

// A mesh built after the agents started places them; clearing it takes them off.
TEST(NavAgent, AgentsJoinALaterMeshAndLeaveAClearedOne) {
    World w(testkit::quiet_config());
    testkit::install<PhysicsSystem, NavigationSystem>(w);
    floor(w, 30);
    NavigationAgent& a = agent(w, "walker", Vec3(0, 0, 0));
    EXPECT_TRUE(a.set_destination(Vec3(5, 0, 0)));  // kept until there is a mesh
    testkit::run_frames(w, 3);
    EXPECT_FALSE(a.on_mesh());
    EXPECT_EQ(a.path_status(), NavStatus::NoMesh);
    ASSERT_TRUE(navigation(w).build_from_scene());
    ASSERT_GT(run_until(w, 600, [&] { return a.arrived(); }), 0);
    EXPECT_NEAR(a.transform().position().x, 5, 0.15f);
    navigation(w).clear_mesh();
    EXPECT_FALSE(a.on_mesh());
    testkit::run_frames(w, 3);
    EXPECT_NEAR(a.transform().position().x, 5, 0.15f);
}

} // namespace
} // namespace nt
