// Workload W comes out with the counts its world implies. The reference figures were worked out
// from the geometry alone (circle paths against axis-aligned boxes, sampled at every physics
// step and frame), independently of the physics library.
#include <gtest/gtest.h>

#include <algorithm>

#include "bench/workload/workload_w.h"
#include "engine/physics/physics.h"

namespace nt::workload {
namespace {

TEST(GameWorkloadW, FullRunCounts) {
    WorkloadW w;
    w.run(WorkloadW::kFrames);
    const Counts& c = w.counts();
    EXPECT_EQ(c.rays, 40 * 8 * 1800);
    // 59 ticks each: due at 0.5 s after the first frame's start handlers, then every 0.5 s
    // up to 30 s of game time.
    EXPECT_EQ(c.ticks, 40 * 59);
    // Only the eight characters on the 20 m circle pass the trigger boxes: 233 enters and exits.
    EXPECT_NEAR(static_cast<double>(c.trigger_events), 233, 2);
    // Every hit is a wall; 5045 when rays are exact. A ray test that counts near misses within
    // a centimetre gives about 5740, one that reports colliders around its origin about 8540.
    EXPECT_NEAR(static_cast<double>(c.hits), 5045, 25);
    // The downward probe ends half a metre above the ground and only ever starts inside a wall
    // or its own capsule, neither of which it may report.
    EXPECT_EQ(c.hits_by_probe[0], 0);
    // The long forward probe at knee height hits most often.
    for (int i = 1; i < 7; ++i) EXPECT_LT(c.hits_by_probe[i], c.hits_by_probe[7]) << "probe " << i;
}

TEST(GameWorkloadW, LooseBoxesSettleOnTheGround) {
    WorkloadW w;
    w.run(WorkloadW::kFirstTimedFrame);
    int boxes = 0, awake = 0;
    float highest = 0;
    for (RigidBody* b : w.world().find_all_components<RigidBody>()) {
        if (b->kinematic()) continue;
        ++boxes;
        if (!b->sleeping()) ++awake;
        highest = std::max(highest, b->position().y);
        EXPECT_GT(b->position().y, 0.2f); // none fell through the ground
    }
    EXPECT_EQ(boxes, 500);
    // 25 rows of 20 fall in 20 strips, five of them two boxes high; the strips at z = -6 and 6
    // cross the walls at x = 54, whose tops (3 m) carry a box or two.
    EXPECT_LT(highest, 4.0f);
    EXPECT_LT(awake, 100) << "the pile should be mostly at rest after five seconds";
}

} // namespace
} // namespace nt::workload
