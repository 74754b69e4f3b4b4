// The pose library: poses by name as a game adds them, sampled through the kit.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/pose_kit.h"
#include "engine/anim/pose_library.h"

namespace nt {
namespace {

// Raises the right arm with time and walks forward at one unit a second.
void reach(float t, PoseKit& k) {
    using namespace posing;
    arm(k, R, 90 * t, 0, 0);
    k.vel.z = 1;
}
void nod(float t, PoseKit& k) { posing::head(k, 20 * posing::wave(t)); }

TEST(AnimPoseLibrary, PosesAreAddedOnceByNameAndStayPut) {
    PoseLibrary lib;
    EXPECT_TRUE(lib.add("reach", reach, 1.5f, false));
    const PoseDef* first = lib.find("reach");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "reach");
    EXPECT_FLOAT_EQ(first->length, 1.5f);
    EXPECT_FALSE(first->loop);
    EXPECT_FALSE(lib.add("reach", nod, 1, true)); // taken
    EXPECT_FALSE(lib.add("", nod, 1, true));
    EXPECT_FALSE(lib.add("none", nullptr, 1, true));
    EXPECT_FALSE(lib.add("still", nod, 0, true)); // no length
    EXPECT_EQ(lib.find("nope"), nullptr);
    // Controllers keep pointers: adding many more moves nothing.
    for (int i = 0; i < 500; ++i) lib.add("nod" + std::to_string(i), nod, 1, true);
    EXPECT_EQ(lib.find("reach"), first);
    EXPECT_EQ(lib.size(), 501u);
    const PoseEntry table[] = {{"a", nod, 1, true}, {"reach", nod, 1, true}, {"b", reach, 2, false}};
    EXPECT_EQ(lib.add(table), 2);
}

TEST(AnimPoseLibrary, SamplesWrapLoopsAndHoldMovesAtTheirEnds) {
    PoseLibrary lib;
    lib.add("reach", reach, 1, false);
    lib.add("nod", nod, 1, true);
    PoseSample at_end, past_end, start;
    sample_pose(*lib.find("reach"), 1.0f, at_end);
    sample_pose(*lib.find("reach"), 3.0f, past_end);
    sample_pose(*lib.find("reach"), 0.0f, start);
    EXPECT_EQ(at_end.pose[Bone::UpperArmR], past_end.pose[Bone::UpperArmR]); // held
    EXPECT_LT(std::abs(glm::dot(at_end.pose[Bone::UpperArmR], start.pose[Bone::UpperArmR])), 0.99f);
    EXPECT_EQ(start.pose[Bone::Head], Quat(1, 0, 0, 0)); // bones the pose leaves alone
    EXPECT_FLOAT_EQ(at_end.velocity.z, 1.0f);
    PoseSample quarter, next_quarter;
    sample_pose(*lib.find("nod"), 0.25f, quarter);
    sample_pose(*lib.find("nod"), 1.25f, next_quarter);
    EXPECT_EQ(quarter.pose[Bone::Head], next_quarter.pose[Bone::Head]); // wrapped
}

} // namespace
} // namespace nt
