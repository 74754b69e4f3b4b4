// Bodies at rest leave the step and come back when something awake comes near, when they are
// moved, pushed or given a velocity; casts and contacts see them all the while.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

namespace nt {
namespace {

// These tests let a small scene settle until its bodies rest, then disturb it and check who stays
// still and who comes back. The fixture builds ground, stack and trigger volume, and steps the
// world until all bodies rest; the tests first assert that state, because their later checks mean
// nothing without it. The fixture's own step also adds up trigger events for the box in the
// volume, so a test that reads those counters must step through it and zero them first. Contact
// events are read after each step, as that step's events.
ShapeDef box(Vec3 half, Vec3 pos = Vec3(0.0f), bool trigger = false) {
    ShapeDef d;
    d.type = ShapeType::Box;
    d.half_extents = half;
    d.position = pos;
    d.trigger = trigger;
    return d;
}

// The shape sits at the body's origin, so pos is the box centre; the box is 0.5 on a side and
// rests with its centre 0.25 above its support.
BodyId dynamic_box(PhysicsWorld& w, Vec3 pos, ShapeId* shape = nullptr) {
    BodyDef bd;
    bd.position = pos;
    BodyId b = w.create_body(bd);
    ShapeId s = w.create_shape(box(Vec3(0.25f)), b);
    if (shape) *shape = s;
    return b;
}

// The shape may be on either side of the pair, so both ids are compared.
int count(const PhysicsWorld& w, ContactKind kind, ShapeId s) {
    int n = 0;
    for (const ContactEvent& e : w.contact_events())
        if (e.kind == kind && (e.a == s || e.b == s)) ++n;
    return n;
}

// A ground, a stack of three boxes and a box asleep inside a trigger volume, stepped until all rest.
class PhysicsRestTest : public ::testing::Test {
public:
    void SetUp() override {
        ground = w.create_shape(box({20, 0.5f, 20}, {0, -0.5f, 0}));
        // The ground's top is at y 0, so the centres at 0.25, 0.75 and 1.25 start the boxes just
        // touching.
        for (int i = 0; i < 3; ++i) stack.push_back(dynamic_box(w, {0, 0.25f + i * 0.5f, 0}));
        volume = w.create_shape(box({1, 1, 1}, {5, 1, 0}, true));
        in_volume = dynamic_box(w, {5, 0.25f, 0}, &in_volume_shape);
        // At most 4 s of simulated time; if something never settles the loop ends anyway and the
        // test's first assertion reports it.
        for (int i = 0; i < 200 && !all_resting(); ++i) step();
    }
    void step() {
        w.step(0.02f);
        for (const ContactEvent& e : w.contact_events())
            if (e.a == in_volume_shape || e.b == in_volume_shape) {
                if (e.kind == ContactKind::TriggerStay) ++stays;
                if (e.kind == ContactKind::TriggerExit) ++exits;
            }
    }
    bool all_resting() const {
        for (BodyId b : stack)
            if (!w.resting(b)) return false;
        return w.resting(in_volume);
    }
    PhysicsWorld w;
    ShapeId ground, volume, in_volume_shape;
    std::vector<BodyId> stack;
    BodyId in_volume;
    int stays = 0, exits = 0;
};

TEST_F(PhysicsRestTest, SettledBodiesRestAndKeepTheirPlaceContactsAndCasts) {
    ASSERT_TRUE(all_resting());
    const std::size_t pairs = w.contact_pair_count();
    const Vec3 top = w.body_position(stack[2]);
    // Stays were also counted while settling; from zero, 50 steps must give exactly one each.
    stays = 0;
    for (int i = 0; i < 50; ++i) step();
    EXPECT_TRUE(all_resting());
    EXPECT_EQ(w.body_position(stack[2]), top);
    EXPECT_EQ(w.contact_pair_count(), pairs) << "resting contacts are kept";
    EXPECT_EQ(stays, 50) << "a body asleep in a trigger stays in it";
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(w.awake(stack[0]));
    EXPECT_TRUE(w.stepped_bodies().empty());
    // casts see resting bodies
    auto hit = w.raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, stack[2]);
    // The stack's top face is at 1.25 + 0.25 = 1.5.
    EXPECT_NEAR(hit->distance, 5 - 1.5f, 1e-3f);
    ShapeId near[8];
    // The sphere spans y 0.65 to 0.85, inside the middle box (0.5 to 1.0), so it finds one shape.
    EXPECT_EQ(w.overlap_sphere({0, 0.75f, 0}, 0.1f, near), 1);
    // At this height the sphere spans y 0.05 to 0.45, clear of the ground and of the second box.
    auto swept = w.sphere_cast({-3, 0.25f, 0}, 0.2f, {1, 0, 0}, 10);
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept->body, stack[0]);
}

TEST_F(PhysicsRestTest, ABoxDroppedOnTheRestingStackLandsOnIt) {
    ASSERT_TRUE(all_resting());
    ShapeId falling;
    const BodyId b = dynamic_box(w, {0, 4, 0}, &falling);
    int collisions = 0;
    for (int i = 0; i < 150; ++i) {
        w.step(0.02f);
        collisions += count(w, ContactKind::CollisionEnter, falling);
    }
    EXPECT_GE(collisions, 1);
    // 1.5 for the stack's top plus the box's half height of 0.25.
    EXPECT_NEAR(w.body_position(b).y, 1.75f, 0.05f) << "it sits on the third box, not inside the stack";
    EXPECT_NEAR(w.body_position(stack[2]).y, 1.25f, 0.05f);
}

TEST_F(PhysicsRestTest, ABoxSetDownGentlyOnARestingOneIsHeldAtOnce) {
    ASSERT_TRUE(all_resting());
    // created touching the top of the stack: the stack's pairs must be found again at once
    const BodyId b = dynamic_box(w, {0, 1.75f, 0});
    float lowest = 10;
    for (int i = 0; i < 30; ++i) {
        w.step(0.02f);
        lowest = std::min(lowest, w.body_position(b).y);
    }
    // Free fall would take it about 0.018 down within three steps, so a late contact fails this.
    EXPECT_GT(lowest, 1.74f);
}

struct WakeCase {
    const char* name;
    void (*act)(PhysicsWorld&, BodyId);
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PhysicsRestWake : public PhysicsRestTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(PhysicsRestWake, BringsTheGroupBack) {
    ASSERT_TRUE(all_resting());
    GetParam().act(w, stack[2]);
    // Checked before any step: the call itself has to end the rest.
    EXPECT_FALSE(w.resting(stack[2]));
    EXPECT_TRUE(w.awake(stack[2]));
    w.step(0.02f);
    EXPECT_TRUE(w.moved(stack[2]));
    // the box below came back with it and still holds the stack up
    EXPECT_FALSE(w.resting(stack[1]));
    for (int i = 0; i < 100; ++i) w.step(0.02f);
    EXPECT_GT(w.body_position(stack[1]).y, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PhysicsRestWake,
    ::testing::Values(WakeCase{"Velocity", [](PhysicsWorld& w, BodyId b) { w.set_velocity(b, {0, 3, 0}); }},
                      WakeCase{"Impulse", [](PhysicsWorld& w, BodyId b) { w.add_force(b, {0, 300, 0}, ForceMode::Impulse); }},
                      WakeCase{"Wake", [](PhysicsWorld& w, BodyId b) { w.wake(b); }},
                      WakeCase{"Teleport", [](PhysicsWorld& w, BodyId b) { w.set_body_pose(b, {0, 3, 0}, Quat(1, 0, 0, 0)); }}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsRestTest, AKinematicPusherWakesTheStackAndATriggerLeftReportsItsExit) {
    ASSERT_TRUE(all_resting());
    BodyDef bd;
    bd.kinematic = true;
    bd.position = {-3, 0.5f, 0};
    const BodyId pusher = w.create_body(bd);
    w.create_shape(box({0.4f, 0.5f, 0.4f}), pusher);
    for (int i = 0; i < 100; ++i) {
        // 0.04 per step of 0.02 s is a push at 2 units a second; the last target is x 0.96.
        w.move_kinematic(pusher, {-3 + i * 0.04f, 0.5f, 0}, Quat(1, 0, 0, 0));
        w.step(0.02f);
    }
    EXPECT_GT(w.body_position(stack[0]).x, 0.3f) << "pushed along";
    // the box in the volume: pushed out sideways, it leaves it once
    exits = 0;
    // The volume ends at z 1, so the box is clear of it once its centre passes 1.25.
    w.set_velocity(in_volume, {0, 0, 6});
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(exits, 1);
}

} // namespace
} // namespace nt
