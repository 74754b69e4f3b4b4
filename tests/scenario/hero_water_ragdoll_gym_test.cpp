// Swimming and the ragdoll in the real executable, headless on the gym scene, driven by
// replays: a run into the pool that swims across and climbs out at its wall, and a run up the
// high drop's stairs and off its platform into a ragdoll that gets up again.
#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/gym_run.h"

namespace nt {
namespace {

using WaterGymRun = testkit::GymRun;
std::string controller(const WaterGymRun& r) { return r.component("_Ninja", "Animator").value("controller", ""); }

TEST(HeroScenario, AJumpIntoThePoolSwimsAcrossAndClimbsOutAtItsWall) {
    // 40 degrees left of the spawn point: over the pool's east edge (x -16) into the water,
    // across it under the camera's heading and out over its north wall (z 4).
    const std::string run = "5 axis HorizontalFreeLook -1\n15 axis HorizontalFreeLook 0\n20 axis Vertical 1\n";
    const WaterGymRun in("in", run, 240);
    EXPECT_EQ(in.hero()["baseState"], "Swim");
    EXPECT_EQ(controller(in), "swim");
    EXPECT_NEAR(in.hero()["distY"].get<double>(), -0.4, 1e-3) << "the surface of the gym's pool";
    EXPECT_TRUE(in.object("Splash")) << "a splash where he went in";

    const WaterGymRun swimming("swimming", run, 330);
    EXPECT_EQ(swimming.hero()["baseState"], "Swim");
    EXPECT_EQ(swimming.hero()["Swim"], true);
    EXPECT_LT(swimming.pos("_Ninja", 1), -1.2) << "down in the water";
    EXPECT_GT(swimming.pos("_Ninja", 1), -2.5) << "above the pool's floor";
    EXPECT_EQ(swimming.component("_Ninja", "RigidBody")["gravity_enabled"], false);

    const WaterGymRun out("out", run, 500);
    EXPECT_EQ(out.hero()["baseState"], "Base");
    EXPECT_EQ(controller(out), "baseC");
    EXPECT_EQ(out.hero()["grounded"], true);
    EXPECT_NEAR(out.pos("_Ninja", 1), 0.0, 0.1) << "on the bank";
    EXPECT_GT(out.pos("_Ninja", 2), 4.0) << "beyond the north wall";
    EXPECT_EQ(out.hero()["distY"], 0.0);
    EXPECT_EQ(out.component("_Ninja", "RigidBody")["gravity_enabled"], true);
}

TEST(HeroScenario, OffTheHighDropIntoARagdollThatGetsUpAgain) {
    // 26 degrees left to the foot of the stairs (x -16, z 12), north up them with a jump every
    // quarter of a second, across the platform (6 high) and off its far end.
    std::string run = "5 axis HorizontalFreeLook -0.5\n18 axis HorizontalFreeLook 0\n20 axis Vertical 1\n"
                      "275 axis HorizontalFreeLook 1\n286 axis HorizontalFreeLook 0\n545 axis Vertical 0\n";
    for (int f = 290; f <= 480; f += 15) run += std::to_string(f) + " press Jump\n";
    const WaterGymRun top("top", run, 460);
    EXPECT_NEAR(top.pos("_Ninja", 1), 6.0, 0.1) << "up on the platform";

    const WaterGymRun limp("limp", run, 600);
    EXPECT_EQ(limp.hero()["baseState"], "PhysX");
    EXPECT_EQ(limp.component("_Ninja/root", "RigidBody")["kinematic_mode"], false) << "the bones carry him";
    EXPECT_LT(limp.pos("_Ninja/root", 1), 1.0) << "down on the ground";
    EXPECT_EQ(limp.component("_Ninja", "Animator")["enabled"], false);

    const WaterGymRun lying("lying", run, 700);
    EXPECT_EQ(lying.hero()["baseState"], "Base");
    EXPECT_EQ(lying.hero()["standingUp"], true);
    // he came down face first: the lying pose turns over with him before he gets up
    EXPECT_EQ(lying.state(), "stand_up_front_static");
    EXPECT_EQ(lying.component("_Ninja/root", "RigidBody")["kinematic_mode"], true);

    const WaterGymRun up("up", run, 880);
    EXPECT_EQ(up.hero()["baseState"], "Base");
    EXPECT_EQ(up.hero()["standingUp"], false);
    EXPECT_EQ(up.state(), "Locomotion");
    EXPECT_EQ(up.component("_Ninja", "Animator")["enabled"], true);
    EXPECT_NEAR(up.pos("_Ninja", 1), 0.0, 0.05);
    EXPECT_NEAR(up.pos("_Ninja/root", 1), 0.97, 0.1) << "standing";
    EXPECT_EQ(up.component("_Ninja", "RigidBody")["kinematic_mode"], false);
    EXPECT_EQ(up.hero()["zivoty"], 100) << "a drop of 6 lasts less than four fall cycles";
}

} // namespace
} // namespace nt
