/*
 * Steps a World through frames of a chosen length and checks that timed calls, routines and
 * physics steps follow its scaled game clock, not real time. Ticker is the probe: its methods are
 * called by name or run as routines, and they leave counts, a time stamp and a trail of words that
 * the tests read back once the frames have run. Tests that need a world build their own, so game
 * time starts at zero and no pending call carries over. The last two tests check random numbers
 * and input without a world.
 */
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "tests/testkit/testkit.h"

namespace nt {

class Ticker : public Component {
    NT_COMPONENT(Ticker)
public:
    int ticks = 0;
    int steps = 0;
    double fired_at = -1;
    std::vector<std::string> trail;
    void Tick() { ++ticks; fired_at = world().clock().time; }
    // Cancels its own name while that very call is running, so the caller must cope with its entry
    // going away under it.
    void SelfCancel() { ++ticks; cancel_invoke("SelfCancel"); }
    void on_physics_step() override { ++steps; }

    Routine waits(double seconds) {
        trail.push_back("begin");
        co_await wait_seconds(seconds);
        trail.push_back("after");
        co_await next_frame();
        trail.push_back("next");
    }
    // The lambda keeps the pointer, not the value, so it sees a later change; the bool must
    // outlive the routine.
    Routine waits_until(bool* flag) {
        co_await wait_until([flag] { return *flag; });
        trail.push_back("flag");
    }
    // Stopping from inside does not cut the body short: it runs on to its next co_await and is not
    // resumed there, so the last push is not reached.
    Routine stops_itself() {
        trail.push_back("a");
        co_await next_frame();
        stop_all_routines();
        trail.push_back("still running until the next wait");
        co_await next_frame();
        trail.push_back("never");
    }
};

NT_DESCRIBE(Ticker, Component) {
    // invoke looks methods up by this text, so it must match the name used in the tests and in
    // SelfCancel's own cancel_invoke; a name that is not described is logged and not scheduled.
    b.method("Tick", &Ticker::Tick);
    b.method("SelfCancel", &Ticker::SelfCancel);
}

namespace {

using testkit::quiet_config;
using testkit::run_frames;

struct ScaleCase { float scale; int frames_until_one_second; };

class CoreTimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CoreTimeScale, TimedCallsAndRoutinesCountGameTime) {
    const auto param = GetParam();
    World world(quiet_config());
    world.clock().time_scale = param.scale;
    auto& t = world.create_object("t").add<Ticker>();
    t.invoke("Tick", 1.0f);
    t.start_routine(t.waits(1.0));
    EXPECT_EQ(t.trail, (std::vector<std::string>{"begin"})); // runs to its first wait at once
    const float dt = 0.1f;
    // 200 frames of 0.1 are 20 s of real time, which is 8 s of game time at scale 0.4, so the
    // one-second mark is well past.
    run_frames(world, 200, dt);
    if (param.frames_until_one_second < 0) {
        EXPECT_EQ(t.ticks, 0);
        EXPECT_EQ(t.trail.size(), 1u);
        EXPECT_EQ(t.steps, 0);
        return;
    }
    EXPECT_EQ(t.ticks, 1);
    EXPECT_EQ(t.trail.size(), 3u);
    EXPECT_NEAR(t.fired_at, 1.0, dt * param.scale + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scales, CoreTimeScale,
                         ::testing::Values(ScaleCase{0.0f, -1}, ScaleCase{0.4f, 25}, ScaleCase{1.0f, 10}));

TEST(CoreTimeHold, AHeldClockStandsStillAndKeepsItsTimeScale) {
    World world(quiet_config());
    world.clock().time_scale = 0.4f;
    auto& t = world.create_object("t").add<Ticker>();
    t.invoke("Tick", 0.2f);
    world.clock().held = true;
    run_frames(world, 50, 0.1f);
    EXPECT_EQ(t.ticks, 0);
    EXPECT_EQ(t.steps, 0);
    EXPECT_DOUBLE_EQ(world.clock().time, 0.0);
    EXPECT_NEAR(world.clock().unscaled_time, 5.0, 1e-4) << "real time goes on";
    EXPECT_FLOAT_EQ(world.clock().time_scale, 0.4f);
    world.clock().held = false;
    // 10 frames * 0.1 * 0.4 give 0.4 s of game time, past the 0.2 s at which Tick is due. The 50
    // held frames add nothing to that wait.
    run_frames(world, 10, 0.1f);
    EXPECT_EQ(t.ticks, 1);
    EXPECT_NEAR(world.clock().time, 0.4, 1e-4) << "at the time scale set before the hold";
}

TEST(CoreTimedCalls, RepeatingCallsAndCancelByName) {
    World world(quiet_config());
    auto& t = world.create_object("t").add<Ticker>();
    t.invoke_repeating("Tick", 0.5f, 0.5f);
    EXPECT_TRUE(t.is_invoking("Tick"));
    EXPECT_FALSE(t.is_invoking("SelfCancel"));
    run_frames(world, 100, 0.02f); // 2 s: ticks at 0.5, 1.0, 1.5, 2.0
    EXPECT_EQ(t.ticks, 4);
    t.cancel_invoke("Tick");
    EXPECT_FALSE(t.is_invoking("Tick"));
    run_frames(world, 100, 0.02f);
    EXPECT_EQ(t.ticks, 4);
}

TEST(CoreTimedCalls, RepeatingCallCanCancelItself) {
    World world(quiet_config());
    auto& t = world.create_object("t").add<Ticker>();
    t.invoke_repeating("SelfCancel", 0.1f, 0.1f);
    // 1.2 s would leave room for about twelve calls; the count stays at one because the first
    // cancels the rest.
    run_frames(world, 60, 0.02f);
    EXPECT_EQ(t.ticks, 1);
}

TEST(CoreTimedCalls, DestroyedTargetNeverFires) {
    World world(quiet_config());
    Object& o = world.create_object("t");
    auto& t = o.add<Ticker>();
    t.invoke("Tick", 0.2f);
    world.destroy(o);
    run_frames(world, 30, 0.02f);
    // A later object reusing the storage must not receive it either.
    auto& t2 = world.create_object("u").add<Ticker>();
    run_frames(world, 30, 0.02f);
    EXPECT_EQ(t2.ticks, 0);
}

TEST(CoreTimedCalls, PendingCallsOfADestroyedComponentOutliveItSafely) {
    World world(quiet_config());
    Object& o = world.create_object("t");
    o.add<Ticker>().invoke("Tick", 5.0f); // due long after the component is freed
    world.destroy(o);
    world.step(0.02f);
    for (int i = 0; i < 5; ++i) {
        world.destroy(world.create_object("churn")); // more end-of-frame clean-ups
        world.step(0.02f);
    }
    // Together with the six steps above this is 6.12 s, past the 5 s at which the call was due.
    run_frames(world, 300, 0.02f);
    EXPECT_FALSE(world.find_component<Ticker>());
}

TEST(CoreTimedCalls, UnknownMethodIsLoggedNotScheduled) {
    World world(quiet_config());
    auto& t = world.create_object("t").add<Ticker>();
    t.invoke("Nope", 0.1f);
    EXPECT_FALSE(t.is_invoking("Nope"));
    EXPECT_TRUE(world.log().contains("No method"));
}

TEST(CoreRoutines, WaitUntilAndStopByHandle) {
    World world(quiet_config());
    auto& t = world.create_object("t").add<Ticker>();
    bool flag = false;
    t.start_routine(t.waits_until(&flag));
    auto h = t.start_routine(t.waits(0.1));
    run_frames(world, 3);
    EXPECT_TRUE(t.trail.empty() || t.trail == std::vector<std::string>{"begin"});
    t.stop_routine(h);
    run_frames(world, 20);
    EXPECT_EQ(t.trail, (std::vector<std::string>{"begin"}));
    flag = true;
    run_frames(world, 1);
    EXPECT_EQ(t.trail.back(), "flag");
}

TEST(CoreRoutines, StopAllFromInsideARoutine) {
    World world(quiet_config());
    auto& t = world.create_object("t").add<Ticker>();
    t.start_routine(t.stops_itself());
    run_frames(world, 5);
    EXPECT_EQ(t.trail, (std::vector<std::string>{"a", "still running until the next wait"}));
    EXPECT_EQ(world.routine_count(), 0u);
}

TEST(CoreRoutines, DeactivationAndDestructionStopRoutines) {
    World world(quiet_config());
    Object& o = world.create_object("t");
    auto& t = o.add<Ticker>();
    t.start_routine(t.waits(0.05));
    // No frame runs between this call and the count, so deactivation has to stop the routine at
    // once. Destruction below is given one step first.
    o.set_active(false);
    EXPECT_EQ(world.routine_count(), 0u);
    o.set_active(true);
    t.start_routine(t.waits(0.05));
    world.destroy(o);
    world.step(0.02f);
    EXPECT_EQ(world.routine_count(), 0u);
}

TEST(CorePhysicsClock, FixedStepsFollowScaledTime) {
    World world(quiet_config());
    auto& t = world.create_object("t").add<Ticker>();
    run_frames(world, 60, 1.0f / 60.0f); // 1 s → 50 steps of 0.02
    EXPECT_NEAR(t.steps, 50, 1);
    world.clock().time_scale = 0.4f;
    t.steps = 0;
    // 1 s at scale 0.4 is 0.4 s of game time, or 20 steps of 0.02; the tolerance of one allows for
    // rounding in the summed frame times.
    run_frames(world, 60, 1.0f / 60.0f);
    EXPECT_NEAR(t.steps, 20, 1);
}

TEST(CoreRandom, InclusiveIntegerRangeAndClosedFloatRange) {
    Random r(7);
    bool saw_lo = false, saw_hi = false;
    // 5000 draws over 24 values make missing either end all but impossible, and the fixed seed
    // gives the same draws on each run.
    for (int i = 0; i < 5000; ++i) {
        const int v = r.range(0, 23);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 23);
        saw_lo |= v == 0;
        saw_hi |= v == 23;
        const float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(saw_lo && saw_hi);
    Random a(42), b(42);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

TEST(CoreInput, PressedAndReleasedLastOneFrame) {
    InputState in;
    in.begin_frame();
    in.set_button("Jump", true, InputSource::Replay);
    EXPECT_TRUE(in.button("Jump").pressed);
    in.begin_frame();
    EXPECT_TRUE(in.button("Jump").held);
    EXPECT_FALSE(in.button("Jump").pressed);
    in.set_button("Jump", true, InputSource::Keyboard); // second source: no second press
    // A button stays held while one source still holds it; released comes when the last one lets
    // go.
    in.set_button("Jump", false, InputSource::Replay);
    EXPECT_TRUE(in.button("Jump").held);
    in.set_button("Jump", false, InputSource::Keyboard);
    EXPECT_TRUE(in.button("Jump").released);
    in.begin_frame();
    // A tap is held for the current frame and lets go by itself at the next begin_frame, which
    // also sets released for that one frame.
    in.tap_button("Attack");
    EXPECT_TRUE(in.button("Attack").pressed);
    in.begin_frame();
    EXPECT_FALSE(in.button("Attack").held);
    EXPECT_TRUE(in.button("Attack").released);
    in.begin_frame();
    EXPECT_FALSE(in.button("Attack").released);
    in.set_axis("Vertical", 0.3f, InputSource::Keyboard);
    in.set_axis("Vertical", -0.8f, InputSource::Screen);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -0.8f);
    EXPECT_EQ(key_from_name("LeftShift"), Key::LeftShift);
    EXPECT_EQ(key_name(Key::Num0), "0");
}

} // namespace
} // namespace nt
