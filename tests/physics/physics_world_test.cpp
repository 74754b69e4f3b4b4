// The physics world on its own: casts, contacts, layer rules, bodies and forces.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

namespace nt {
namespace {

// These tests build small worlds from shapes and bodies of known size, step them at 0.02 s and
// compare casts, contact events and motion with values worked out by hand. The helpers fill in
// shape definitions, whose position is in the world for a shape without a body and relative to the
// body otherwise. Events are read after each step and folded into a running count, so a test can
// demand exactly one enter or exit over a whole run. Cast tests share one fixture scene, while the
// other tests make their own world, so nothing carries over between them.
ShapeDef box_def(Vec3 pos, Vec3 half, int layer = 0, bool trigger = false) {
    ShapeDef d;
    d.type = ShapeType::Box;
    d.half_extents = half;
    d.position = pos;
    d.layer = layer;
    d.trigger = trigger;
    return d;
}

ShapeDef sphere_def(Vec3 pos, float r, int layer = 0, bool trigger = false) {
    ShapeDef d;
    d.type = ShapeType::Sphere;
    d.radius = r;
    d.position = pos;
    d.layer = layer;
    d.trigger = trigger;
    return d;
}

// The layer goes to both the body and its shape, and the shape is centred on the body, so pos is
// the sphere's centre. The shape's id is handed out for tests that look for it in contact events.
BodyId dynamic_sphere(PhysicsWorld& w, Vec3 pos, float r, int layer = 0, ShapeId* shape = nullptr) {
    BodyDef bd;
    bd.position = pos;
    bd.layer = layer;
    BodyId b = w.create_body(bd);
    ShapeId s = w.create_shape(sphere_def(Vec3(0.0f), r, layer), b);
    if (shape) *shape = s;
    return b;
}

struct EventCount {
    int enter = 0, stay = 0, exit = 0, collide = 0;
};

// Takes the count so far and returns it with the current events added, so a loop writes c =
// count_events(w, s, c) after each step. Without the third argument it counts the latest step
// alone.
EventCount count_events(const PhysicsWorld& w, ShapeId s, EventCount c = {}) {
    for (const ContactEvent& e : w.contact_events()) {
        if (!(e.a == s || e.b == s)) continue;
        switch (e.kind) {
        case ContactKind::TriggerEnter: ++c.enter; break;
        case ContactKind::TriggerStay: ++c.stay; break;
        case ContactKind::TriggerExit: ++c.exit; break;
        case ContactKind::CollisionEnter: ++c.collide; break;
        }
    }
    return c;
}

// --- casts against known geometry ---

class PhysicsCastTest : public ::testing::Test {
public:
    void SetUp() override {
        wall = w.create_shape(box_def({0, 0, 5}, {1, 1, 0.5f}, 3));          // face at z = 4.5
        ball = w.create_shape(sphere_def({5, 0, 0}, 1.0f, 4));               // surface at x = 4
        volume = w.create_shape(box_def({0, 0, -5}, {1, 1, 1}, 0, true));    // trigger, face at z = -4
        BodyDef bd;
        // The body's box has its centre at z 10 and a half size of 1, which puts it behind the
        // wall on the same ray: a ray along +z meets the wall at 4.5 and, with the wall filtered
        // out, this box at 9.
        bd.position = {0, 0, 10};
        bd.kinematic = true;
        body = w.create_body(bd);
        body_box = w.create_shape(box_def({0, 0, 0}, {1, 1, 1}, 5), body);  // face at z = 9
        w.step(0.02f);
    }
    PhysicsWorld w;
    ShapeId wall, ball, volume, body_box;
    BodyId body;
};

TEST_F(PhysicsCastTest, RaysTable) {
    struct Case {
        const char* name;
        Vec3 origin, dir;
        float length;
        LayerMask mask;
        TriggerHits triggers;
        bool hit;
        // A pointer to a fixture member names the expected shape in the table; rows without a hit
        // hold nullptr, which is never dereferenced because the loop leaves those rows early.
        ShapeId PhysicsCastTest::*expect;
        float distance;
        Vec3 normal;
    };
    // The rows vary one thing at a time around the same few rays. A length of 4.4 ends just short
    // of the wall at 4.5, masking out layer 3 lets the ray go on to the box at 9, and a direction
    // of length 3 must still give a distance in world units. A zero direction or zero length is
    // simply no hit.
    const Case cases[] = {
        {"wall ahead", {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, TriggerHits::Ignore, true, &PhysicsCastTest::wall, 4.5f, {0, 0, -1}},
        {"wall too far", {0, 0, 0}, {0, 0, 1}, 4.4f, kAllLayers, TriggerHits::Ignore, false, nullptr, 0, {}},
        {"wall masked out", {0, 0, 0}, {0, 0, 1}, 100, ~layer_bit(3), TriggerHits::Ignore, true, &PhysicsCastTest::body_box, 9.0f, {0, 0, -1}},
        {"only wall layer", {0, 0, 0}, {0, 0, 1}, 100, layer_bit(3), TriggerHits::Ignore, true, &PhysicsCastTest::wall, 4.5f, {0, 0, -1}},
        {"nothing in mask", {0, 0, 0}, {0, 0, 1}, 100, layer_bit(7), TriggerHits::Ignore, false, nullptr, 0, {}},
        {"ball right", {0, 0, 0}, {1, 0, 0}, 100, kAllLayers, TriggerHits::Ignore, true, &PhysicsCastTest::ball, 4.0f, {-1, 0, 0}},
        {"unnormalised dir", {0, 0, 0}, {3, 0, 0}, 100, kAllLayers, TriggerHits::Ignore, true, &PhysicsCastTest::ball, 4.0f, {-1, 0, 0}},
        {"trigger ignored", {0, 0, 0}, {0, 0, -1}, 100, kAllLayers, TriggerHits::Ignore, false, nullptr, 0, {}},
        {"trigger reported", {0, 0, 0}, {0, 0, -1}, 100, kAllLayers, TriggerHits::Report, true, &PhysicsCastTest::volume, 4.0f, {0, 0, 1}},
        {"miss upward", {0, 0, 0}, {0, 1, 0}, 100, kAllLayers, TriggerHits::Report, false, nullptr, 0, {}},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, kAllLayers, TriggerHits::Report, false, nullptr, 0, {}},
        {"zero length", {0, 0, 0}, {0, 0, 1}, 0, kAllLayers, TriggerHits::Report, false, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryFilter f;
        f.mask = c.mask;
        f.triggers = c.triggers;
        auto hit = w.raycast(c.origin, c.dir, c.length, f);
        // An assertion rather than an expectation, since the lines below dereference the hit.
        ASSERT_EQ(hit.has_value(), c.hit);
        // Also keeps the zero direction away from the normalize below, which would divide by zero.
        if (!c.hit) continue;
        EXPECT_EQ(hit->shape, this->*c.expect);
        EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
        EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.dir) * c.distance)), 0.0f, 2e-3f);
        EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-3f);
    }
}

TEST_F(PhysicsCastTest, RayReportsBodyAndIgnoresIt) {
    QueryFilter f;
    // Takes the wall out of the way, so the kinematic body's box is the one shape left along this
    // ray.
    f.mask = ~layer_bit(3);
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 100, f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, body);
    f.ignore_body = body;
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 100, f));
    // Cleared so that the next miss can come from ignore_shape alone.
    f.ignore_body = {};
    f.ignore_shape = body_box;
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 100, f));
}

TEST_F(PhysicsCastTest, RayAllSortedByDistance) {
    // Room for more than the two expected hits, so a surplus hit would show up in the count.
    ShapeHit hits[4];
    const int n = w.raycast_all({0, 0, 0}, {0, 0, 1}, 100, hits);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].shape, wall);
    EXPECT_EQ(hits[1].shape, body_box);
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(PhysicsCastTest, SweptShapesTable) {
    struct Case {
        const char* name;
        bool capsule;
        Vec3 a, b; // sphere centre in a; capsule ends a, b
        float radius;
        Vec3 dir;
        float length;
        LayerMask mask;
        bool hit;
        float distance;
    };
    // Expected distances are how far the shape's centre travels, not where it touches: radius 0.5
    // against the wall at 4.5 gives 4.0. In the grazing row the centre line passes 0.4 beside the
    // wall's edge, so the touch comes sqrt(0.25 - 0.16) = 0.3 before the face, at 4.2, plus 0.02
    // for the rounding. At x 1.6 the gap is 0.6, more than the radius, and the sphere passes. The
    // capsule's leading end starts at x 2.5, 1.5 from the ball's surface at 4.
    const Case cases[] = {
        {"sphere to wall", false, {0, 0, 0}, {}, 0.5f, {0, 0, 1}, 10, kAllLayers, true, 4.0f},
        {"sphere short", false, {0, 0, 0}, {}, 0.5f, {0, 0, 1}, 3.9f, kAllLayers, false, 0},
        // box edges are rounded by the collision margin (0.04), so grazing hits land a little late
        {"sphere grazes wall edge", false, {1.4f, 0, 0}, {}, 0.5f, {0, 0, 1}, 10, layer_bit(3), true, 4.5f - std::sqrt(0.25f - 0.16f) + 0.02f},
        {"sphere passes wall", false, {1.6f, 0, 0}, {}, 0.5f, {0, 0, 1}, 6, layer_bit(3), false, 0},
        {"sphere masked", false, {0, 0, 0}, {}, 0.5f, {0, 0, 1}, 6, layer_bit(4), false, 0},
        {"capsule across wall", true, {-2, 0, 0}, {2, 0, 0}, 0.3f, {0, 0, 1}, 10, kAllLayers, true, 4.2f},
        {"capsule end reaches ball", true, {0, 0, 0}, {2, 0, 0}, 0.5f, {1, 0, 0}, 10, kAllLayers, true, 1.5f},
        {"capsule beside ball", true, {0, 2, 0}, {0, 3, 0}, 0.5f, {1, 0, 0}, 10, layer_bit(4), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryFilter f;
        f.mask = c.mask;
        auto hit = c.capsule ? w.capsule_cast(c.a, c.b, c.radius, c.dir, c.length, f)
                             : w.sphere_cast(c.a, c.radius, c.dir, c.length, f);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (c.hit) {
            // The tolerance is wider than for rays because of the rounded box edges.
            EXPECT_NEAR(hit->distance, c.distance, 0.02f);
        }
    }
}

TEST_F(PhysicsCastTest, SphereCastPointAndNormal) {
    auto hit = w.sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, wall);
    // The point is on the wall's face; the sphere's centre at the touch would be at z 4.0.
    EXPECT_NEAR(hit->point.z, 4.5f, 0.02f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 0.01f);
}

TEST_F(PhysicsCastTest, OverlapSphereFindsEveryShapeOnce) {
    ShapeId out[8];
    QueryFilter f;
    f.triggers = TriggerHits::Report;
    // reaches the wall (nearest point 2.92 away) and the ball (centre 3.2 away, radius 1),
    // not the volume or the body
    int n = w.overlap_sphere({2.5f, 0, 2}, 3.0f, out, f);
    // The count is clamped to the buffer before it is used as a range, so a larger result fails
    // the check below instead of reading past the array.
    std::vector<ShapeId> found(out, out + std::min(n, 8));
    EXPECT_EQ(n, 2);
    EXPECT_NE(std::find(found.begin(), found.end(), wall), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), ball), found.end());
    f.mask = layer_bit(4);
    EXPECT_EQ(w.overlap_sphere({2.5f, 0, 2}, 3.0f, out, f), 1);
    EXPECT_EQ(out[0], ball);
    // the trigger volume only when asked for
    f.mask = kAllLayers;
    // The sphere lies wholly inside the volume, so being within a shape counts as overlap even
    // though no surface is touched.
    EXPECT_EQ(w.overlap_sphere({0, 0, -5}, 0.5f, out, f), 1);
    f.triggers = TriggerHits::Ignore;
    EXPECT_EQ(w.overlap_sphere({0, 0, -5}, 0.5f, out, f), 0);
    EXPECT_EQ(w.overlap_sphere({0, 20, 0}, 1.0f, out, f), 0);
}

TEST(PhysicsWorldCast, MeshAndHeightfield) {
    PhysicsWorld w;
    // a 10 x 10 quad at height 1, two triangles
    const Vec3 verts[] = {{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}};
    // There are four vertices, so index 7 points past them; the shape must still be created and
    // the two good triangles must still work.
    const std::uint32_t idx[] = {0, 2, 1, 0, 3, 2, 7, 1, 2}; // last triangle is out of range
    ShapeDef mesh;
    mesh.type = ShapeType::Mesh;
    mesh.vertices = verts;
    mesh.indices = idx;
    ShapeId m = w.create_shape(mesh);
    // a ramp heightfield: 3 x 3 samples, height = column (x), origin at (20, 0, 0)
    const float heights[] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    ShapeDef hf;
    hf.type = ShapeType::Heightfield;
    hf.columns = 3;
    hf.rows = 3;
    hf.heights = heights;
    // Three samples make two cells of 2 units, so the field covers 4 units each way, starting at
    // its position and not centred on it: x 20 to 24.
    hf.cell = {2, 2};
    hf.position = {20, 0, 0};
    ShapeId h = w.create_shape(hf);
    w.step(0.02f);

    // This ray meets the quad exactly on the diagonal from vertex 0 to vertex 2, which both
    // triangles share, so a gap along that edge would show as a miss.
    auto hit = w.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, m);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
    // height at x = 21 (half way up the first cell) is 0.5, at x = 23 it is 1.5
    hit = w.raycast({21, 10, 1}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, h);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    hit = w.raycast({23, 10, 3}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
    EXPECT_FALSE(w.raycast({25, 10, 1}, {0, -1, 0}, 20)); // beyond the last column
    Bounds b = w.shape_bounds(h);
    EXPECT_NEAR(b.min.x, 20.0f, 0.05f);
    EXPECT_NEAR(b.max.x, 24.0f, 0.05f);
    EXPECT_NEAR(b.max.y, 2.0f, 0.05f);
}

TEST(PhysicsWorldCast, CompoundChildKeepsItsOwnLayer) {
    PhysicsWorld w;
    BodyDef bd;
    bd.kinematic = true;
    BodyId b = w.create_body(bd);
    // Child positions are relative to the body, which stands at the default position; the near
    // faces are at z 1.5 and 3.5.
    ShapeId near_child = w.create_shape(box_def({0, 0, 2}, {0.5f, 0.5f, 0.5f}, 6), b);
    ShapeId far_child = w.create_shape(box_def({0, 0, 4}, {0.5f, 0.5f, 0.5f}, 7), b);
    w.step(0.02f);
    QueryFilter f;
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 10, f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, near_child);
    // With the near child's layer left out, the ray has to pass through it and reach the far one,
    // although both belong to one body.
    f.mask = layer_bit(7);
    hit = w.raycast({0, 0, 0}, {0, 0, 1}, 10, f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, far_child);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
}

TEST(PhysicsWorldCast, ScreenPointRay) {
    const Mat4 proj = glm::perspective(glm::radians(60.0f), 2.0f, 0.1f, 100.0f);
    const Mat4 view = glm::lookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
    // The window is 800 by 400, matching the projection's aspect of 2, so its centre is the pixel
    // (400, 200).
    CameraView cam{proj * view, Vec4(0, 0, 800, 400)};
    Ray r = screen_point_to_ray(cam, {400, 200});
    EXPECT_NEAR(r.direction.z, -1.0f, 1e-4f);
    // The ray starts on the near plane, 0.1 in front of the camera at z 10.
    EXPECT_NEAR(r.origin.z, 9.9f, 1e-3f);
    // top of the window looks up (origin top left)
    Ray up = screen_point_to_ray(cam, {400, 0});
    EXPECT_GT(up.direction.y, 0.4f);
    // The top edge is half of the 60 degree vertical field of view away from the centre ray.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(up.direction, r.direction))), 30.0f, 0.05f);
    Ray right = screen_point_to_ray(cam, {800, 200});
    // Sideways the half angle is wider: tan = 2 * tan 30 = 1.155, about 49 degrees, so x is about
    // 0.76.
    EXPECT_GT(right.direction.x, 0.5f);
}

// --- contacts ---

TEST(PhysicsWorldContacts, FallingBallEntersAndLeavesTriggerOnce) {
    PhysicsWorld w;
    ShapeId volume = w.create_shape(box_def({0, 0, 0}, {2, 1, 2}, 0, true));
    ShapeId ball;
    // The ball touches the volume once its centre is at 1.25 and is clear of it at -1.25. That is
    // roughly steps 30 to 47 of the 150, which leaves many stays in between, and with no ground
    // below it does not come back.
    dynamic_sphere(w, {0, 3, 0}, 0.25f, 0, &ball);
    EventCount c;
    for (int i = 0; i < 150; ++i) {
        w.step(0.02f);
        c = count_events(w, volume, c);
    }
    EXPECT_EQ(c.enter, 1);
    EXPECT_EQ(c.exit, 1);
    EXPECT_GT(c.stay, 2);
    EXPECT_EQ(c.collide, 0);
}

TEST(PhysicsWorldContacts, KinematicMovedThroughTriggerAndStaticOnesStayQuiet) {
    PhysicsWorld w;
    ShapeId volume = w.create_shape(box_def({0, 0, 0}, {1, 1, 1}, 0, true));
    // a static solid inside the trigger: static against static gives no events
    w.create_shape(box_def({0, 0, 0}, {0.2f, 0.2f, 0.2f}));
    BodyDef bd;
    bd.kinematic = true;
    bd.position = {-5, 0, 0};
    BodyId k = w.create_body(bd);
    ShapeId ks = w.create_shape(sphere_def({0, 0, 0}, 0.3f), k);
    EventCount c, kc;
    // The last index is included so that the final target is exactly x 5. With a radius of 0.3 the
    // sphere overlaps the volume from about x -1.3 to 1.3.
    for (int i = 0; i <= 100; ++i) {
        w.move_kinematic(k, {-5 + i * 0.1f, 0, 0}, Quat(1, 0, 0, 0));
        w.step(0.02f);
        c = count_events(w, volume, c);
        kc = count_events(w, ks, kc);
    }
    // The solid box sits in the volume from the first step, so a static pair reporting itself
    // would make this 2.
    EXPECT_EQ(c.enter, 1);
    EXPECT_EQ(c.exit, 1);
    // Seen from the moving sphere the count is also one: passing through the solid box adds no
    // trigger event.
    EXPECT_EQ(kc.enter, 1);
    EXPECT_EQ(kc.exit, 1);
    EXPECT_NEAR(w.body_position(k).x, 5.0f, 1e-4f);
}

TEST(PhysicsWorldContacts, TriggerOnABodyFollowsIt) {
    PhysicsWorld w;
    ShapeId volume = w.create_shape(box_def({0, -3, 0}, {2, 0.5f, 2}, 0, true));
    BodyDef bd;
    bd.position = {0, 2, 0};
    BodyId b = w.create_body(bd);
    w.create_shape(sphere_def({0, 0, 0}, 0.25f), b);
    // The sensor shares its body with a solid sphere and must not report that one. Since both it
    // and the volume are triggers, the single enter expected below also shows that a trigger pair
    // is reported.
    ShapeId sensor = w.create_shape(sphere_def({0, 0, 0}, 0.5f, 0, true), b);
    EventCount c;
    int first_enter_step = -1;
    for (int i = 0; i < 100; ++i) {
        w.step(0.02f);
        const int before = c.enter;
        c = count_events(w, sensor, c);
        // Comparing with the count before this step finds the step of the first enter; later ones
        // do not overwrite it.
        if (c.enter > before && first_enter_step < 0) first_enter_step = i;
    }
    EXPECT_EQ(c.enter, 1);
    EXPECT_EQ(c.exit, 1);
    // The sensor reaches the volume's top at -2.5 after falling 4 units, about 0.9 s or step 45.
    // An enter near the start would mean that the sensor was tested somewhere other than at its
    // body.
    EXPECT_GT(first_enter_step, 20); // not before it has fallen there
    (void)volume;
}

TEST(PhysicsWorldContacts, CollisionImpactMatchesDropSpeed) {
    struct Case { float height; };
    for (Case c : {Case{1.0f}, Case{5.0f}, Case{12.0f}}) {
        SCOPED_TRACE(c.height);
        PhysicsWorld w;
        ShapeId ground = w.create_shape(box_def({0, -0.5f, 0}, {10, 0.5f, 10}));
        ShapeId ball;
        // The extra 0.5 is the ball's radius, so its lowest point starts exactly c.height above
        // the ground.
        BodyId b = dynamic_sphere(w, {0, c.height + 0.5f, 0}, 0.5f, 0, &ball);
        w.set_mass(b, 3.0f);
        int enters = 0;
        float impact = 0;
        Vec3 normal(0.0f), impulse(0.0f);
        for (int i = 0; i < 200; ++i) {
            w.step(0.02f);
            for (const ContactEvent& e : w.contact_events()) {
                if (e.kind != ContactKind::CollisionEnter) continue;
                ++enters;
                // The pair may come in either order, so both are accepted here, and the signs are
                // turned below to match.
                ASSERT_TRUE((e.a == ball && e.b == ground) || (e.a == ground && e.b == ball));
                impact = glm::length(e.relative_velocity);
                // Must hold before the first point is indexed.
                ASSERT_GT(e.point_count, 0u);
                const ContactPoint& p = w.contact_points()[e.first_point];
                // Normal and impulse are given as seen from shape a. When the ball is b both are
                // negated, so the checks after the loop can expect them to point up in either
                // case.
                normal = e.a == ball ? p.normal : -p.normal;
                impulse = e.a == ball ? e.impulse : -e.impulse;
                EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
            }
        }
        // Speed after a free fall: 4.43 from height 1, 9.90 from 5 and 15.34 from 12.
        const float expected = std::sqrt(2 * 9.81f * c.height);
        EXPECT_EQ(enters, 1);
        // A step moves the ball a finite distance, so the measured speed may differ a little; the
        // margin grows with speed, with 0.2 on top for slow drops.
        EXPECT_NEAR(impact, expected, 0.06f * expected + 0.2f);
        EXPECT_GT(normal.y, 0.99f); // towards the ball
        // Stopping the ball takes at least mass times speed; half of that is demanded, about 6.6
        // for the lowest drop.
        EXPECT_GT(impulse.y, 0.5f * 3.0f * expected);
    }
}

TEST(PhysicsWorldContacts, LayerSwitchAppliesToBodiesAndTriggers) {
    PhysicsWorld w;
    w.create_shape(box_def({0, -0.5f, 0}, {10, 0.5f, 10}, 9));
    ShapeId volume = w.create_shape(box_def({0, 1, 0}, {1, 1, 1}, 8, true));
    ShapeId ball;
    BodyId b = dynamic_sphere(w, {0, 3, 0}, 0.25f, 8, &ball);
    // The ball keeps layer 8 and the ground has 9, so this pair switch lets it fall through the
    // ground; the next one, for a layer with itself, silences the volume.
    w.set_layer_collision(8, 9, false);
    w.set_layer_collision(8, 8, false);
    // Asked with the layers in the other order, because the switch has to work both ways.
    EXPECT_FALSE(w.layers_collide(9, 8));
    EXPECT_FALSE(mask_has(w.collision_mask(8), 8));
    EventCount c;
    for (int i = 0; i < 100; ++i) {
        w.step(0.02f);
        c = count_events(w, ball, c);
    }
    EXPECT_LT(w.body_position(b).y, -3.0f); // fell through the ground
    EXPECT_EQ(c.enter + c.collide, 0);

    // switched back on while the ball sits in the volume: it enters, then leaves when switched off
    w.set_layer_collision(8, 8, true);
    w.set_body_pose(b, {0, 1, 0}, Quat(1, 0, 0, 0));
    // After 2 s of falling the ball is fast. Without switching gravity off and clearing its
    // velocity it would leave the volume by itself, and the exit below would prove nothing about
    // the layer switch.
    w.set_gravity_enabled(b, false);
    w.set_velocity(b, Vec3(0.0f));
    c = {};
    for (int i = 0; i < 5; ++i) { w.step(0.02f); c = count_events(w, volume, c); }
    EXPECT_EQ(c.enter, 1);
    w.set_layer_collision(8, 8, false);
    // The ball does not move here, so the exit can come only from the pair being switched off.
    for (int i = 0; i < 5; ++i) { w.step(0.02f); c = count_events(w, volume, c); }
    EXPECT_EQ(c.exit, 1);
    EXPECT_EQ(c.enter, 1);
}

TEST(PhysicsWorldContacts, DroppedContactsReportExitsOnce) {
    PhysicsWorld w;
    ShapeId volume = w.create_shape(box_def({0, 0, 0}, {1, 1, 1}, 0, true));
    BodyDef bd;
    bd.kinematic = true;
    BodyId k = w.create_body(bd);
    ShapeId ks = w.create_shape(sphere_def({0, 0, 0}, 0.3f), k);
    w.step(0.02f);
    // The overlap has to be known to the world first, or there would be no contact to drop.
    ASSERT_EQ(count_events(w, volume).enter, 1);
    std::vector<ContactEvent> exits;
    // The exits are handed to the caller in this list at once, not through the world's event list.
    w.drop_contacts(ks, exits);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].kind, ContactKind::TriggerExit);
    w.destroy_shape(ks);
    w.step(0.02f);
    EventCount c = count_events(w, volume);
    // The exit has already been delivered, so neither the destroyed shape nor the next step may
    // bring it up again.
    EXPECT_EQ(c.exit + c.enter + c.stay, 0);
}

// --- bodies ---

TEST(PhysicsWorldBodies, KinematicIgnoresGravityAndPushesDynamic) {
    PhysicsWorld w;
    BodyDef kd;
    kd.kinematic = true;
    kd.position = {-3, 0.5f, 0};
    BodyId pusher = w.create_body(kd);
    w.create_shape(box_def({0, 0, 0}, {0.5f, 0.5f, 0.5f}), pusher);
    w.create_shape(box_def({0, -0.5f, 0}, {20, 0.5f, 20}));
    BodyDef dd;
    dd.position = {0, 0.5f, 0};
    BodyId box = w.create_body(dd);
    w.create_shape(box_def({0, 0, 0}, {0.5f, 0.5f, 0.5f}), box);
    for (int i = 0; i < 100; ++i) {
        // The last target is x 2.94, so the pusher's front face ends at 3.44 and the box, if
        // pushed all the way, near 3.94.
        w.move_kinematic(pusher, {-3 + i * 0.06f, 0.5f, 0}, Quat(1, 0, 0, 0));
        w.step(0.02f);
    }
    EXPECT_NEAR(w.body_position(pusher).y, 0.5f, 1e-5f);
    EXPECT_GT(w.body_position(box).x, 2.0f); // pushed along
    EXPECT_NEAR(w.body_position(box).y, 0.5f, 0.05f);

    // made kinematic it hangs in the air; made dynamic again it falls
    w.set_body_pose(box, {0, 5, 5}, Quat(1, 0, 0, 0));
    // The box must lose whatever speed the push gave it, or it would drift from y 5 during the
    // next second.
    w.set_kinematic(box, true);
    for (int i = 0; i < 50; ++i) w.step(0.02f);
    EXPECT_NEAR(w.body_position(box).y, 5.0f, 1e-5f);
    w.set_kinematic(box, false);
    for (int i = 0; i < 50; ++i) w.step(0.02f);
    // One second is enough to drop from 5 to the ground, where the centre rests at 0.5.
    EXPECT_LT(w.body_position(box).y, 1.0f);
}

TEST(PhysicsWorldBodies, FrictionOnSlopeSlidesOrHolds) {
    struct Case { float friction; bool slides; };
    for (Case c : {Case{0.0f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.friction);
        PhysicsWorld w;
        const Quat tilt = glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1));
        // The helper has no rotation argument, so a lambda called in place adds it to the
        // definition.
        w.create_shape([&] { ShapeDef d = box_def({0, 0, 0}, {10, 0.5f, 10}); d.rotation = tilt; return d; }());
        BodyDef bd;
        // 0.5 for the slab's half thickness plus 1.0 for half the capsule's height, measured along
        // the tilted normal, so the capsule starts touching the slope.
        bd.position = tilt * Vec3(0, 1.5f, 0);
        bd.rotation = tilt;
        // Without this the capsule could tip over or roll, and its movement would not tell sliding
        // from holding.
        bd.freeze = kFreezeRotation;
        BodyId b = w.create_body(bd);
        ShapeDef cap;
        cap.type = ShapeType::Capsule;
        cap.radius = 0.4f;
        cap.height = 2.0f;
        cap.material.dynamic_friction = c.friction;
        w.create_shape(cap, b);
        // settle, then watch
        for (int i = 0; i < 10; ++i) w.step(0.02f);
        // Taken after the settling steps, so small shifts on landing are not counted as sliding.
        const Vec3 start = w.body_position(b);
        for (int i = 0; i < 100; ++i) w.step(0.02f);
        // Without friction the pull along the slope is 9.81 * sin 30 = 4.9, which gives many units
        // in 2 s; holding needs a friction of at least tan 30, about 0.58.
        const float moved = glm::length(w.body_position(b) - start);
        if (c.slides) EXPECT_GT(moved, 1.0f);
        else EXPECT_LT(moved, 0.05f);
    }
}

TEST(PhysicsWorldBodies, ForceModes) {
    struct Case { ForceMode mode; Vec3 input; Vec3 dv; };
    const float m = 2.0f, dt = 0.02f;
    // With mass 2 and a 0.02 s step, a force of 100 adds 1 and an acceleration of 100 adds 2. An
    // impulse of 4 adds 4 / 2 = 2, and a velocity change is taken as it is, using neither mass nor
    // time.
    const Case cases[] = {
        {ForceMode::Force, {100, 0, 0}, {100 * dt / m, 0, 0}},
        {ForceMode::Acceleration, {100, 0, 0}, {100 * dt, 0, 0}},
        {ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}},
        {ForceMode::VelocityChange, {0, 0, 3}, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // No gravity, so the velocity read below comes from the push alone.
        PhysicsWorld w({.gravity = Vec3(0.0f)});
        BodyDef bd;
        bd.mass = m;
        bd.angular_drag = 0;
        BodyId b = w.create_body(bd);
        w.create_shape(sphere_def({0, 0, 0}, 0.5f), b);
        w.add_force(b, c.input, c.mode);
        w.step(dt);
        EXPECT_NEAR(glm::length(w.velocity(b) - c.dv), 0.0f, 1e-4f);
        w.step(dt); // forces do not carry over into the next step
        EXPECT_NEAR(glm::length(w.velocity(b) - c.dv), 0.0f, 1e-4f);
    }
}

TEST(PhysicsWorldBodies, DragSlowsLikeTheUsualFormula) {
    PhysicsWorld w({.gravity = Vec3(0.0f)});
    BodyDef bd;
    bd.velocity = {10, 0, 0};
    bd.drag = 6.5f;
    BodyId b = w.create_body(bd);
    w.create_shape(sphere_def({0, 0, 0}, 0.5f), b);
    for (int i = 0; i < 10; ++i) w.step(0.02f);
    // Each step divides the speed by 1 + 0.02 * 6.5 = 1.13, so ten steps leave about 2.95 of the
    // 10.
    const float expected = 10.0f * std::pow(1.0f / (1.0f + 0.02f * 6.5f), 10.0f);
    EXPECT_NEAR(w.velocity(b).x, expected, 0.01f * expected);
}

TEST(PhysicsWorldBodies, GravitySwitchAndFrozenRotation) {
    PhysicsWorld w;
    BodyDef bd;
    bd.gravity = false;
    bd.freeze = kFreezeRotation;
    BodyId b = w.create_body(bd);
    w.create_shape(box_def({0, 0, 0}, {0.5f, 0.5f, 0.5f}), b);
    w.add_torque(b, {0, 50, 0}, ForceMode::Impulse);
    // The push acts one unit off centre, so it would spin a free body; the frozen one may only be
    // moved along z, which the checks on height and rotation do not see.
    w.add_force_at_position(b, {0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
    for (int i = 0; i < 20; ++i) w.step(0.02f);
    EXPECT_NEAR(w.body_position(b).y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(w.angular_velocity(b)), 0.0f, 1e-5f);
    // The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(w.body_rotation(b).w), 1.0f, 1e-5f);
    w.set_gravity_enabled(b, true);
    for (int i = 0; i < 20; ++i) w.step(0.02f);
    // Twenty steps of gravity give about -3.9.
    EXPECT_LT(w.velocity(b).y, -3.0f);
}

TEST(PhysicsWorldBodies, ExplosionDirectionAndFallOff) {
    PhysicsWorld w({.gravity = Vec3(0.0f)});
    struct Probe { Vec3 pos; BodyId body; };
    // The distances to the nearest surface are 1.5, 3.5, 6 and 11.5, so the last body is outside
    // the radius of 10.
    std::vector<Probe> probes = {{{2, 0, 0}, {}}, {{0, 0, 4}, {}}, {{-6.5f, 0, 0}, {}}, {{0, 12, 0}, {}}};
    for (Probe& p : probes) {
        BodyDef bd;
        bd.position = p.pos;
        p.body = w.create_body(bd);
        w.create_shape(sphere_def({0, 0, 0}, 0.5f), p.body);
    }
    const float radius = 10, force = 100;
    for (Probe& p : probes) w.apply_explosion(p.body, force, Vec3(0.0f), radius, 0, ForceMode::Impulse);
    w.step(0.02f);
    for (Probe& p : probes) {
        SCOPED_TRACE(p.pos.x + p.pos.z);
        const Vec3 v = w.velocity(p.body);
        const float d = glm::length(p.pos) - 0.5f; // to the nearest point of the body's box
        if (d >= radius) {
            EXPECT_NEAR(glm::length(v), 0.0f, 1e-6f);
            // Leaves before the direction check, where normalizing a zero velocity would fail.
            continue;
        }
        EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(p.pos)), 1.0f, 1e-4f); // straight away
        // The push falls off linearly with distance: 85, 65 and 40 for the three bodies in range.
        // The formula has no mass in it, so it relies on the default body mass being 1.
        EXPECT_NEAR(glm::length(v), force * (1 - d / radius), 0.02f * force);
    }
    // the upward modifier lifts a body level with the blast
    BodyDef bd;
    bd.position = {30, 0, 0};
    BodyId side = w.create_body(bd);
    w.create_shape(sphere_def({0, 0, 0}, 0.5f), side);
    // The blast is 3 to the left of the body and the modifier lowers its origin by 3, so the push
    // runs along (3, 3) and both velocity parts must be equal.
    w.apply_explosion(side, 50, {27, 0, 0}, 10, 3, ForceMode::VelocityChange);
    w.step(0.02f);
    const Vec3 v = w.velocity(side);
    EXPECT_GT(v.x, 0);
    EXPECT_NEAR(v.y / v.x, 1.0f, 1e-3f); // the push comes from 3 below the centre
}

TEST(PhysicsWorldBodies, InterpolatedPoseBetweenSteps) {
    PhysicsWorld w({.gravity = Vec3(0.0f)});
    BodyDef bd;
    bd.velocity = {1, 0, 0};
    bd.drag = 0;
    BodyId b = w.create_body(bd);
    w.create_shape(sphere_def({0, 0, 0}, 0.5f), b);
    w.step(0.02f);
    w.step(0.02f);
    Vec3 p;
    Quat q;
    // After two steps the body went from x 0.02 to 0.04. The factor blends between these two
    // poses, so 0.5 gives 0.03 and 1 gives the latest pose.
    w.interpolated_pose(b, 0.5f, p, q);
    EXPECT_NEAR(p.x, 0.03f, 1e-5f);
    w.interpolated_pose(b, 1.0f, p, q);
    EXPECT_NEAR(p.x, 0.04f, 1e-5f);
}

TEST(PhysicsWorldBodies, JointsHoldAChainThatHangsAndSwings) {
    PhysicsWorld w;
    BodyDef anchor_def;
    anchor_def.kinematic = true;
    anchor_def.position = {0, 5, 0};
    BodyId anchor = w.create_body(anchor_def);
    w.create_shape(sphere_def({0, 0, 0}, 0.1f), anchor);
    // Each new link is joined to the one made before it, starting with the fixed anchor.
    BodyId prev = anchor;
    std::vector<BodyId> links;
    for (int i = 1; i <= 3; ++i) {
        BodyDef bd;
        bd.position = {static_cast<float>(i), 5, 0};
        bd.drag = 0.5f;
        bd.angular_drag = 0.5f;
        BodyId b = w.create_body(bd);
        w.create_shape(sphere_def({0, 0, 0}, 0.2f), b);
        JointDef jd;
        jd.type = i == 2 ? JointType::Hinge : JointType::ConeTwist;
        jd.body = b;
        jd.connected = prev;
        // The pivot is given in world space, half way between two neighbours: x 0.5, 1.5 and 2.5.
        jd.anchor = {i - 0.5f, 5, 0};
        // The hinge turns about z, which keeps the swing in the x-y plane in which the chain
        // falls.
        jd.axis = i == 2 ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        jd.swing_limit = 120;
        jd.low_limit = -180;
        jd.high_limit = 180;
        EXPECT_TRUE(w.valid(w.create_joint(jd)));
        links.push_back(b);
        prev = b;
    }
    for (int i = 0; i < 600; ++i) w.step(0.02f);
    // every joint still holds its pivot: half a unit along +x of the upper body, -x of the lower
    BodyId upper = anchor;
    for (BodyId b : links) {
        // The bodies were created unrotated and one unit apart, so each pivot was half a unit from
        // both centres. Turning those offsets by the current rotations must give the same world
        // point twice.
        const Vec3 from_upper = w.body_position(upper) + w.body_rotation(upper) * Vec3(0.5f, 0, 0);
        const Vec3 from_lower = w.body_position(b) + w.body_rotation(b) * Vec3(-0.5f, 0, 0);
        EXPECT_NEAR(glm::length(from_upper - from_lower), 0.0f, 0.05f);
        upper = b;
    }
    // Hanging straight down, the last link would be at 5 - 3 = 2, so 3.5 leaves room for a chain
    // that is still swinging.
    EXPECT_LT(w.body_position(links.back()).y, 3.5f); // it swung down from the horizontal
    // This is the middle link, so one joint to each neighbour goes. The steps that follow would
    // run into a joint left pointing at the destroyed body.
    w.destroy_body(links[1]); // takes its two joints with it
    for (int i = 0; i < 10; ++i) w.step(0.02f);
    // The anchor, the first link and the last one remain.
    EXPECT_EQ(w.body_count(), 3u);
}

} // namespace
} // namespace nt

namespace nt {
namespace {

TEST(PhysicsWorldCast, CapsuleRaysTable) {
    PhysicsWorld w;
    ShapeDef cap;
    cap.type = ShapeType::Capsule;
    cap.radius = 0.5f;
    // The height includes both caps, so the tips are at y 1.5 and -1.5.
    cap.height = 3.0f; // cap centres at y = +-1
    cap.position = {10, 0, 10};
    ShapeId c = w.create_shape(cap);
    // Copies radius and height, then changes the axis and position; this one runs along x from
    // -11.5 to -8.5.
    ShapeDef lying = cap;
    lying.axis = Axis::X;
    lying.position = {-10, 0, 0};
    ShapeId l = w.create_shape(lying);
    struct Case { const char* name; Vec3 origin, dir; bool hit; ShapeId id; float distance; Vec3 normal; };
    // In the third row the ray passes 0.2 above the cap's centre, so the surface is sqrt(0.25 -
    // 0.04) = 0.458 from the axis there and the distance is 1.542. At z 10.6 the ray is 0.6 from
    // the axis and misses. A ray starting inside the capsule reports nothing.
    const Case cases[] = {
        {"top cap", {10, 5, 10}, {0, -1, 0}, true, c, 3.5f, {0, 1, 0}},
        {"side", {8, 0, 10}, {1, 0, 0}, true, c, 1.5f, {-1, 0, 0}},
        {"upper cap from the side", {8, 1.2f, 10}, {1, 0, 0}, true, c, 2.0f - std::sqrt(0.25f - 0.04f), {}},
        {"beside", {8, 0, 10.6f}, {1, 0, 0}, false, {}, 0, {}},
        {"from inside", {10, 0, 10}, {1, 0, 0}, false, {}, 0, {}},
        {"lying, end cap", {-14, 0, 0}, {1, 0, 0}, true, l, 2.5f, {-1, 0, 0}},
        {"lying, from above", {-10.5f, 3, 0}, {0, -1, 0}, true, l, 2.5f, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto hit = w.raycast(k.origin, k.dir, 20);
        ASSERT_EQ(hit.has_value(), k.hit);
        if (!k.hit) continue;
        EXPECT_EQ(hit->shape, k.id);
        EXPECT_NEAR(hit->distance, k.distance, 1e-3f);
        // A zero normal in the table means that the row does not check it.
        if (k.normal != Vec3(0.0f)) {
            EXPECT_NEAR(glm::dot(hit->normal, k.normal), 1.0f, 1e-3f);
        }
    }
}

} // namespace
} // namespace nt
