// A batch of rays answers as each ray alone would, and trigger overlaps of primitive shapes are
// exact to the centimetre.
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/physics/physics_world.h"

namespace nt {
namespace {

// Fills in the sizes for box, sphere and capsule at once; the type decides which of them count.
// Callers override what they need.
ShapeDef shape(ShapeType type, Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
    ShapeDef d;
    d.type = type;
    d.position = pos;
    d.rotation = rot;
    d.half_extents = {0.6f, 0.4f, 0.3f};
    d.radius = 0.35f;
    d.height = 1.6f;
    return d;
}

// Every kind of collider the rays may meet: level boxes, a large ground, a mesh, a heightfield,
// triggers, a layer, awake, kinematic and resting bodies.
class PhysicsBatchTest : public ::testing::Test {
public:
    void SetUp() override {
        ShapeDef ground = shape(ShapeType::Box, {0, -0.5f, 0});
        ground.half_extents = {60, 0.5f, 60};
        // Created without a body, so the shape is static and its position is in world space.
        w.create_shape(ground);
        // A fixed seed gives the same scene on every run, so a failing ray can be found again by
        // its round and index.
        Random rng(7);
        const ShapeType kinds[] = {ShapeType::Box, ShapeType::Sphere, ShapeType::Capsule};
        for (int i = 0; i < 40; ++i) {
            const Vec3 p(rng.range(-8.0f, 8.0f), rng.range(0.3f, 2.5f), rng.range(-8.0f, 8.0f));
            const Quat q = glm::normalize(Quat(rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f),
                                               rng.range(-1.0f, 1.0f)));
            ShapeDef d = shape(kinds[i % 3], p, q);
            // The moduli 7, 5, 4 and 8 mix the properties: i = 0 is a trigger on layer 3 with a
            // kinematic body, i = 4 has a plain dynamic one, i = 5 is static on layer 3.
            d.trigger = i % 7 == 0;
            d.layer = i % 5 == 0 ? 3 : 0;
            if (i % 4 == 0) {
                BodyDef bd;
                bd.position = p;
                bd.rotation = q;
                bd.kinematic = i % 8 == 0;
                // Without gravity these bodies do not drop to the floor, so the rays meet moving
                // bodies at different heights.
                bd.gravity = false;
                // A shape on a body is placed relative to that body, which already carries p and
                // q. Keeping them here as well would apply the pose twice.
                d.position = Vec3(0.0f);
                d.rotation = Quat(1, 0, 0, 0);
                w.create_shape(d, w.create_body(bd));
            } else {
                w.create_shape(d);
            }
        }
        // a few boxes that come to rest on the ground
        for (int i = 0; i < 4; ++i) {
            BodyDef bd;
            // Half extents of 0.3 at height 0.3 put the boxes right on the ground, at x = -4,
            // -1.5, 1 and 3.5.
            bd.position = {-4.0f + i * 2.5f, 0.3f, 5.5f};
            ShapeDef d = shape(ShapeType::Box, Vec3(0.0f));
            d.half_extents = Vec3(0.3f);
            w.create_shape(d, w.create_body(bd));
        }
        // The definition refers to these arrays instead of holding its own copy; static storage
        // keeps them valid beyond this function.
        static const Vec3 tri[] = {{-3, 0.2f, -3}, {3, 0.2f, -3}, {0, 1.5f, 3}};
        static const std::uint32_t idx[] = {0, 1, 2};
        ShapeDef mesh = shape(ShapeType::Mesh, {10, 0, 0});
        mesh.vertices = tri;
        mesh.indices = idx;
        w.create_shape(mesh);
        static const float heights[] = {0, 1, 0.5f, 1.5f, 0.2f, 0.8f, 1, 0, 2};
        ShapeDef field = shape(ShapeType::Heightfield, {-14, 0, -2});
        field.columns = field.rows = 3;
        field.heights = heights;
        // Three samples each way make two cells of 2, so the field covers 4 by 4 from its corner
        // at (-14, -2).
        field.cell = {2, 2};
        w.create_shape(field);
        // Four seconds of simulation let the boxes come to rest. The test needs resting bodies as
        // well as awake ones.
        for (int i = 0; i < 200; ++i) w.step(0.02f);
    }
    PhysicsWorld w;
};

TEST_F(PhysicsBatchTest, SameHitsAsSingleRays) {
    Random rng(11);
    const QueryFilter filters[] = {
        {},
        {kAllLayers, TriggerHits::Report},
        {~layer_bit(3), TriggerHits::Ignore},
    };
    int hits = 0, resting_hits = 0;
    for (const QueryFilter& f : filters) {
        for (int round = 0; round < 60; ++round) {
            // a character's probes: short rays from one place, and now and then a long one
            const Vec3 at(rng.range(-12.0f, 12.0f), rng.range(0.2f, 2.0f), rng.range(-9.0f, 9.0f));
            std::vector<RayQuery> rays;
            for (int k = 0; k < 9; ++k) {
                const Vec3 dir(rng.range(-1.0f, 1.0f), rng.range(-1.0f, 0.5f), rng.range(-1.0f, 1.0f));
                // The origins climb by 0.2 from ray to ray, up to 1.6 for the long one. The
                // directions are not normalised, so both kinds of query have to cope with any
                // length in the same way.
                rays.push_back({at + Vec3(0, 0.2f * k, 0), dir, k == 8 ? 40.0f : rng.range(0.3f, 3.0f)});
            }
            rays.push_back({at, Vec3(0.0f), 2.0f}); // no direction: no hit
            std::vector<std::optional<ShapeHit>> out(rays.size());
            // The answers go into out at the index of their ray, empty for a miss, and the return
            // value is the number of hits.
            const int n = w.raycast_batch(rays, out, f);
            int counted = 0;
            for (std::size_t i = 0; i < rays.size(); ++i) {
                const auto single = w.raycast(rays[i].origin, rays[i].direction, rays[i].max_distance, f);
                // Has to stop the test on a mismatch, because the lines below read out[i] whenever
                // the single ray hit.
                ASSERT_EQ(single.has_value(), out[i].has_value()) << "round " << round << " ray " << i;
                if (!single) continue;
                ++counted;
                EXPECT_EQ(single->shape, out[i]->shape);
                // Compared for equality on purpose, without a tolerance: batching must not change
                // even the last bit of a result.
                EXPECT_EQ(single->distance, out[i]->distance);
                EXPECT_EQ(single->normal, out[i]->normal);
                // Hits on static shapes carry no body, so that is tested before asking whether it
                // rests.
                if (single->body && w.resting(single->body)) ++resting_hits;
            }
            EXPECT_EQ(n, counted);
            hits += counted;
        }
    }
    // There are 3 * 60 * 10 = 1800 rays, 180 of them without direction. This floor keeps the test
    // from passing on misses alone.
    EXPECT_GT(hits, 300) << "the rays should meet the scene often";
    EXPECT_GT(resting_hits, 0) << "and the resting boxes now and then";
}

// --- trigger overlaps ---

struct OverlapCase {
    const char* name;
    ShapeDef trigger;
    ShapeDef mover; // on a kinematic body at the origin
    Vec3 touching;  // body positions where the shapes just touch (inside by 1 cm) ...
    Vec3 apart;     // ... and where they are 1 cm apart
};

// Makes a trigger box around the origin. One case also uses it as the mover, which makes that pair
// trigger against trigger.
ShapeDef trigger_box(Vec3 half, Quat rot = Quat(1, 0, 0, 0)) {
    ShapeDef d;
    d.type = ShapeType::Box;
    d.half_extents = half;
    d.rotation = rot;
    d.trigger = true;
    return d;
}

// Height is the full length of a capsule with its round ends, so the default of 2 reaches 1 from
// the centre. Spheres do not use it.
ShapeDef solid(ShapeType type, float radius, float height = 2.0f) {
    ShapeDef d;
    d.type = type;
    d.radius = radius;
    d.height = height;
    return d;
}

// Builds a fresh world for one pair, steps it once and looks for the enter event, so no earlier
// contact can influence the answer.
bool entered(const OverlapCase& c, Vec3 at) {
    PhysicsWorld w;
    const ShapeId t = w.create_shape(c.trigger);
    BodyDef bd;
    // A dynamic body would fall about 9.81 * 0.02 * 0.02 = 4 mm during the step, close to half of
    // the 1 cm being tested.
    bd.kinematic = true;
    bd.position = at;
    w.create_shape(c.mover, w.create_body(bd));
    w.step(0.02f);
    // The order of the two shapes in an event is left open, so the trigger is accepted on either
    // side.
    for (const ContactEvent& e : w.contact_events())
        if (e.kind == ContactKind::TriggerEnter && (e.a == t || e.b == t)) return true;
    return false;
}

class PhysicsTriggerOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PhysicsTriggerOverlap, ExactAtTheSurface) {
    EXPECT_TRUE(entered(GetParam(), GetParam().touching));
    EXPECT_FALSE(entered(GetParam(), GetParam().apart));
}

// Turning the box brings a vertical edge onto the x axis, at 1.414 instead of the face at 1. A
// test against its unturned or enclosing box would give a different answer.
const Quat kTurned = glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0));
const float kDiagonal = std::sqrt(2.0f); // corner of a unit box turned 45 degrees about y

// The positions are the sum of both reaches, less or plus 0.01: 1 + 0.4 gives 1.39 and 1.41 beside
// the box. At the box edge the gap runs diagonally, so 0.41 becomes 0.29 on each axis. Merely
// widening the box by 0.4 would wrongly count that as touching.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsTriggerOverlap,
    ::testing::Values(
        // capsule (radius 0.4, 2 tall) beside a box face, and above it end first
        OverlapCase{"CapsuleBesideBox", trigger_box(Vec3(1)), solid(ShapeType::Capsule, 0.4f), {1.39f, 0, 0}, {1.41f, 0, 0}},
        OverlapCase{"CapsuleAboveBox", trigger_box(Vec3(1)), solid(ShapeType::Capsule, 0.4f), {0, 1.99f, 0}, {0, 2.01f, 0}},
        // capsule near the box's corner edge: the rounded side decides
        OverlapCase{"CapsuleAtBoxEdge", trigger_box(Vec3(1)), solid(ShapeType::Capsule, 0.4f),
                    {1 + 0.39f / std::sqrt(2.0f), 0, 1 + 0.39f / std::sqrt(2.0f)},
                    {1 + 0.41f / std::sqrt(2.0f), 0, 1 + 0.41f / std::sqrt(2.0f)}},
        OverlapCase{"SphereAtTurnedBoxCorner", trigger_box(Vec3(1), kTurned), solid(ShapeType::Sphere, 0.5f),
                    {kDiagonal + 0.49f, 0, 0}, {kDiagonal + 0.51f, 0, 0}},
        OverlapCase{"BoxAtTurnedBoxCorner", trigger_box(Vec3(1), kTurned), trigger_box(Vec3(0.5f)),
                    {kDiagonal + 0.49f, 0, 0}, {kDiagonal + 0.51f, 0, 0}},
        OverlapCase{"CapsuleEndToCapsuleSide", [] {
                        // This capsule lies along x, so its top is at its radius of 0.3. The
                        // upright one reaches 1 below its centre, and they meet at a height of
                        // 1.3.
                        ShapeDef d = solid(ShapeType::Capsule, 0.3f);
                        d.axis = Axis::X;
                        d.trigger = true;
                        return d;
                    }(),
                    solid(ShapeType::Capsule, 0.4f), {0, 1.0f + 0.29f, 0}, {0, 1.0f + 0.31f, 0}},
        OverlapCase{"SphereToSphere", [] {
                        // The radii add up to 1.5, so the centres are placed 1.49 and 1.51 apart.
                        ShapeDef d = solid(ShapeType::Sphere, 1.0f);
                        d.trigger = true;
                        return d;
                    }(),
                    solid(ShapeType::Sphere, 0.5f), {0, 0, 1.49f}, {0, 0, 1.51f}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace nt
