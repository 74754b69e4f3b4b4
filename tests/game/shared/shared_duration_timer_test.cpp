// The duration timer against the game clock and the fixed-step clock.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "game/shared/duration_timer.h"

namespace game {
namespace {

TEST(SharedDurationTimer, RunsAgainstTheClockItWasGiven) {
    nt::Clock clock;
    clock.time = 10;
    DurationTimer t(clock);
    EXPECT_FALSE(t.Running());
    EXPECT_FLOAT_EQ(t.GetProgress(), 0);
    t.Run(0.3f);
    EXPECT_TRUE(t.Running());
    EXPECT_TRUE(t.InProgress());
    EXPECT_FALSE(t.Done());
    clock.time = 10.15;
    EXPECT_NEAR(t.GetProgress(), 0.5f, 1e-4f);
    clock.time = 10.3;
    EXPECT_TRUE(t.Done());
    EXPECT_FALSE(t.InProgress());
    clock.time = 11;
    EXPECT_FLOAT_EQ(t.GetProgress(), 1);
    t.Stop();
    EXPECT_FALSE(t.Running());
    EXPECT_FALSE(t.Done());
    EXPECT_FLOAT_EQ(t.GetProgress(), 0);
    t.FakeDone(2);
    EXPECT_TRUE(t.Done());
    EXPECT_FLOAT_EQ(t.startedAt, 9);
    EXPECT_FLOAT_EQ(t.GetProgress(), 1);
}

TEST(SharedDurationTimer, FixedTimeFollowsThePhysicsClock) {
    nt::Clock clock;
    clock.time = 5;
    clock.fixed_time = 1;
    DurationTimer t(clock, true);
    t.Run(1);
    EXPECT_FLOAT_EQ(t.doneAt, 2);
    clock.time = 100; // game time alone does not finish it
    EXPECT_TRUE(t.InProgress());
    clock.fixed_time = 2;
    EXPECT_TRUE(t.Done());
    // A zero-length run is done at once and never divides by zero.
    t.Run(0);
    EXPECT_TRUE(t.Done());
    EXPECT_FLOAT_EQ(t.GetProgress(), 1);
}

} // namespace
} // namespace game
