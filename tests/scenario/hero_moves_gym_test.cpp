// The hero's ground moves in the real executable, headless on the gym scene, driven by replays:
// the vault over the medium wall, no vault at the high wall, pushing the box, and the wall run
// along the run wall west of the spawn point. The look pad aims the camera while the hero stands
// (4 degrees a frame at full deflection); once he moves he takes the camera's heading.
#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/gym_run.h"

namespace nt {
namespace {

using nlohmann::json;
using testkit::GymRun;

TEST(HeroScenario, RunningIntoTheMediumWallVaultsOverIt) {
    // Straight ahead of the spawn point: the medium wall, 1.6 high, its faces at z 7.8 and 8.2.
    const std::string run = "0 axis Vertical 1\n";
    const GymRun before("vault-before", run, 215);
    EXPECT_LT(before.pos("_Ninja", 2), 7.5);
    EXPECT_EQ(before.state(), "Locomotion");
    // The main camera carries the underwater tint, off while it is out of the water.
    ASSERT_TRUE(before.object("CameraRig/Main Camera"));
    EXPECT_EQ(before.object("CameraRig/Main Camera")->value("layer", -1), 4);
    EXPECT_EQ(before.component("CameraRig/Main Camera", "DesaturationEffect").value("enabled", true), false);
    EXPECT_TRUE(before.component("CameraRig/Main Camera", "UnderWaterFX").contains("gE"));

    const GymRun mid("vault-mid", run, 240);
    EXPECT_EQ(mid.state(), "LedgeJump");
    EXPECT_GT(mid.pos("_Ninja", 1), 1.0) << "lifted along the wall";
    EXPECT_EQ(mid.hero()["canDrawHolster"], false) << "no weapon swap during the vault";

    const GymRun after("vault-after", run, 320);
    EXPECT_GT(after.pos("_Ninja", 2), 8.6) << "landed beyond the wall";
    EXPECT_NEAR(after.pos("_Ninja", 1), 0.0, 0.1);
    EXPECT_NEAR(after.pos("_Ninja", 0), 0.0, 0.2);
    EXPECT_EQ(after.hero()["grounded"], true);
    EXPECT_EQ(after.hero()["canDrawHolster"], true) << "the vault state gave the swap back when it ended";
    EXPECT_EQ(after.hero()["baseState"], "Base");
    EXPECT_EQ(after.log().find("unknown behaviour"), std::string::npos) << after.log();
}

TEST(HeroScenario, TheHighWallStopsTheHeroWithoutAVault) {
    // 8 degrees left of the spawn point's heading: the middle of the high wall (x -6 to -2, 4 high).
    const GymRun s("high", "5 axis HorizontalFreeLook -0.25\n13 axis HorizontalFreeLook 0\n20 axis Vertical 1\n", 280);
    const double x = s.pos("_Ninja", 0), y = s.pos("_Ninja", 1), z = s.pos("_Ninja", 2);
    EXPECT_GT(x, -6.0);
    EXPECT_LT(x, -2.0);
    EXPECT_GT(z, 6.9) << "the hero reached the wall";
    EXPECT_LT(z, 7.8) << "and did not pass through it";
    EXPECT_NEAR(y, 0.0, 0.1) << "nor over it";
    EXPECT_EQ(s.hero()["wallHigh"], true);
    EXPECT_EQ(s.hero()["wallMedium"], false);
    EXPECT_EQ(s.hero()["wallLow"], false);
    EXPECT_EQ(s.state(), "Locomotion");
}

TEST(HeroScenario, ThePushButtonAttachesTheBoxAndWalkingPushesIt) {
    // Aim 32 degrees left at the box (-6, 0.6, -10), walk into its volume, attach, push for two
    // seconds, stand, and let go.
    const std::string walk_up =
        "5 axis HorizontalFreeLook -0.25\n36 axis HorizontalFreeLook 0\n40 axis Vertical 1\n128 axis Vertical 0\n";
    const std::string attach = walk_up + "160 press PushButton\n170 axis Vertical 1\n";

    const GymRun near("push-near", walk_up, 158);
    EXPECT_EQ(near.hero()["Push"], true) << "inside the box's volume";
    EXPECT_EQ(near.hero()["PushObject"], "PushBox");
    EXPECT_EQ(near.hero()["PushObjectBool"], false);
    const double bx = near.pos("PushBox", 0), bz = near.pos("PushBox", 2);
    EXPECT_NEAR(bx, -6.0, 1e-3);
    EXPECT_NEAR(bz, -10.0, 1e-3);

    const GymRun pushing("push-moving", attach, 290);
    ASSERT_TRUE(pushing.object("_Ninja/PushBox")) << "the box rides with the hero";
    EXPECT_EQ(pushing.object("_Ninja/PushBox")->value("layer", -1), 8);
    EXPECT_EQ(pushing.hero()["PushObjectBool"], true);
    EXPECT_EQ(pushing.hero()["doWalk"], true);
    EXPECT_EQ(pushing.state(), "WalkTree.PushTree");
    const double moved_x = pushing.pos("_Ninja/PushBox", 0) - bx, moved_z = pushing.pos("_Ninja/PushBox", 2) - bz;
    EXPECT_GT(moved_x * moved_x + moved_z * moved_z, 1.0) << "pushed more than a metre";
    EXPECT_GT(moved_z, 0.5) << "away from the hero, the way he faces";
    EXPECT_FALSE(pushing.object("PushBox")) << "no free box left behind";
    const json& sound = pushing.component("_Ninja", "AudioSource");
    EXPECT_EQ(sound["clip"], "push_loop");
    EXPECT_EQ(sound["sounding"], true) << "the pushing loop plays while he moves";
    EXPECT_EQ(pushing.component("VirtualControls/Kick", "TouchButton")["shown"], false) << "no kicks while pushing";
    EXPECT_EQ(pushing.component("VirtualControls/Attack", "TouchButton")["shown"], false);

    const GymRun stood("push-stood", attach + "290 axis Vertical 0\n", 320);
    EXPECT_EQ(stood.component("_Ninja", "AudioSource")["sounding"], false) << "and stops when he stands";

    const GymRun released("push-released", attach + "290 axis Vertical 0\n330 press PushButton\n", 340);
    ASSERT_TRUE(released.object("PushBox")) << "let go, the box stands on its own";
    EXPECT_EQ(released.object("PushBox")->value("layer", -1), 13);
    EXPECT_EQ(released.hero()["PushObjectBool"], false);
    EXPECT_EQ(released.hero()["doWalk"], false);
    EXPECT_EQ(released.hero()["Push"], true) << "still beside it";
    EXPECT_NEAR(released.pos("PushBox", 1), 0.6, 0.05) << "it stays where it was pushed";
    EXPECT_GT(released.pos("PushBox", 2) - bz, 0.5);
    EXPECT_EQ(released.component("VirtualControls/Kick", "TouchButton")["shown"], true);
    EXPECT_EQ(released.component("VirtualControls/Attack", "TouchButton")["shown"], true);
}

TEST(HeroScenario, TheWallRunAlongTheRunWallEndsWithinHalfASecond) {
    // Aim 104 degrees left: up the ramp and along the deck beside the run wall (its face at
    // z -21.5), off the deck's end at x -13 (about frame 158) into the air beside the wall.
    const std::string run = "5 axis HorizontalFreeLook -1\n31 axis HorizontalFreeLook 0\n40 axis Vertical 1\n";
    const GymRun deck("wallrun-deck", run, 150);
    EXPECT_EQ(deck.hero()["grounded"], true);
    EXPECT_EQ(deck.hero()["canWallRun"], true);
    const double deck_x = deck.pos("_Ninja", 0);

    const GymRun running("wallrun-running", run, 175);
    EXPECT_EQ(running.state(), "WallRun.RunL") << "the wall is on his left";
    EXPECT_EQ(running.hero()["grounded"], false);
    EXPECT_EQ(running.hero()["canWallRun"], true);
    EXPECT_GT(running.pos("_Ninja", 1), 1.9) << "running up above the deck";
    EXPECT_LT(running.pos("_Ninja", 0), deck_x - 2.0) << "and along the wall";
    EXPECT_NEAR(running.pos("_Ninja", 2), -21.15, 0.1) << "beside it";

    const GymRun ended("wallrun-ended", run, 192);
    EXPECT_EQ(ended.hero()["canWallRun"], false) << "half a second after the run began the cool-down ends it";

    const GymRun dropped("wallrun-dropped", run, 205);
    EXPECT_EQ(dropped.state(), "WallRun.Drop");
    EXPECT_EQ(dropped.hero()["canWallRun"], false);

    const GymRun landed("wallrun-landed", run, 270);
    EXPECT_EQ(landed.hero()["grounded"], true);
    EXPECT_NEAR(landed.pos("_Ninja", 1), 0.0, 0.1);
    EXPECT_EQ(landed.hero()["baseState"], "Base") << "a wall run's drop does not knock the hero down";
}

} // namespace
} // namespace nt
