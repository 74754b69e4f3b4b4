/*
 * Checks the easing curves on their own, then tweens that move objects in a running World, then
 * the waypoint marker. A tween test creates an object, starts move_to through the Services
 * subsystem, runs frames and reads the object's position. The marker is tried on an object in a
 * world and again as a component built from the registry, with its fields loaded from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/field_json.h"
#include "engine/services/services.h"
#include "engine/services/waypoint_marker.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

TEST(ServicesTween, EasingCurvesStartAtZeroEndAtOneAndRise) {
    for (Ease e : {Ease::Linear, Ease::ExponentialIn, Ease::ExponentialOut, Ease::ExponentialInOut}) {
        // Compared exactly: a bare 2^(10(t-1)) is about 0.001 at t = 0 and would fail here.
        EXPECT_EQ(ease(e, 0.0f), 0.0f);
        EXPECT_EQ(ease(e, 1.0f), 1.0f);
        EXPECT_EQ(ease(e, -1.0f), 0.0f);
        EXPECT_EQ(ease(e, 2.0f), 1.0f);
        float last = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float v = ease(e, i / 100.0f);
            EXPECT_GE(v, last) << static_cast<int>(e) << " at " << i;
            last = v;
        }
    }
    EXPECT_NEAR(ease(Ease::ExponentialInOut, 0.5f), 0.5f, 1e-6f);
    // 1 - 2^(-10 * 0.1) = 1 - 1/2; ExponentialIn below is the mirror image, 2^(10 * (0.9 - 1)).
    EXPECT_NEAR(ease(Ease::ExponentialOut, 0.1f), 0.5f, 1e-6f);   // half the way in a tenth of the time
    EXPECT_NEAR(ease(Ease::ExponentialIn, 0.9f), 0.5f, 1e-6f);
    EXPECT_LT(ease(Ease::ExponentialInOut, 0.1f), 0.01f);          // slow start
    EXPECT_GT(ease(Ease::ExponentialInOut, 0.9f), 0.99f);          // slow end
}

class ServicesTweenWorld : public ::testing::Test {
protected:
    // world has to be declared before services: members are built in that order, and services
    // refers to a subsystem added to world.
    ServicesTweenWorld() : world(testkit::quiet_config()), services(world.add_subsystem<Services>(world)) {}
    World world;
    Services& services;
};

TEST_F(ServicesTweenWorld, MovesToTheTargetInTheGivenGameTime) {
    Object& o = world.create_object("reward");
    o.transform().set_position(Vec3(0, 0, 0));
    TweenId id = services.tweens().move_to(o, Vec3(10, 20, 0), 1.0f);
    testkit::run_frames(world, 30, 1.0f / 60.0f);
    EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-3f); // halfway at half time (in-out)
    EXPECT_NEAR(o.transform().position().y, 10.0f, 1e-3f);
    EXPECT_TRUE(services.tweens().active(id));

    world.clock().time_scale = 0.0f; // frozen with the game
    testkit::run_frames(world, 100);
    EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-3f);
    world.clock().time_scale = 1.0f;

    // Half a second is left, 30 frames at 1/60 s; the extra frame keeps rounding from leaving the
    // tween just short of its end.
    testkit::run_frames(world, 31);
    EXPECT_EQ(o.transform().position(), Vec3(10, 20, 0)); // exactly on the target
    EXPECT_FALSE(services.tweens().active(id));
}

TEST_F(ServicesTweenWorld, NewMoveReplacesTheOldAndCancelStops) {
    Object& o = world.create_object("a");
    TweenId first = services.tweens().move_to(o, Vec3(10, 0, 0), 1.0f, Ease::Linear);
    testkit::run_frames(world, 30);
    // The new move starts where the object is, at x = 5 after half of the first. Another 15 frames
    // are half of its 0.5 s, so x = 2.5.
    TweenId second = services.tweens().move_to(o, Vec3(0, 0, 0), 0.5f, Ease::Linear);
    EXPECT_FALSE(services.tweens().active(first));
    testkit::run_frames(world, 15);
    EXPECT_NEAR(o.transform().position().x, 2.5f, 1e-3f);
    services.tweens().cancel(second);
    // Cancelling leaves the object where it stands, neither at the target nor back at the start.
    testkit::run_frames(world, 30);
    EXPECT_NEAR(o.transform().position().x, 2.5f, 1e-3f);

    services.tweens().move_to(o, Vec3(7, 7, 7), 0.0f); // no time: there at once
    EXPECT_EQ(o.transform().position(), Vec3(7, 7, 7));
    EXPECT_EQ(services.tweens().active_count(), 0u);
}

TEST_F(ServicesTweenWorld, ObjectDestroyedMidwayEndsItsTween) {
    Object& o = world.create_object("a");
    TweenId id = services.tweens().move_to(o, Vec3(10, 0, 0), 1.0f);
    testkit::run_frames(world, 10);
    world.destroy(o);
    // These frames would write through the destroyed object if its tween were still running.
    testkit::run_frames(world, 10);
    EXPECT_FALSE(services.tweens().active(id));
    // The slot is reused by a new object without touching the old one.
    Object& b = world.create_object("b");
    services.tweens().move_to(b, Vec3(1, 0, 0), 0.5f);
    testkit::run_frames(world, 40);
    EXPECT_EQ(b.transform().position(), Vec3(1, 0, 0));
}

TEST(ServicesWaypoint, TimerTextAndRemoval) {
    struct Case { float seconds; const char* text; };
    // Seconds round up, so 0:00 shows only when the time is out: 0.2 gives 0:01 and 119.2 gives
    // 2:00. Negative times read as zero. Minutes are not split into hours: 3725 = 62 * 60 + 5.
    const Case cases[] = {{120.0f, "2:00"}, {119.2f, "2:00"}, {59.0f, "0:59"}, {9.5f, "0:10"},
                          {0.2f, "0:01"}, {0.0f, "0:00"}, {-3.0f, "0:00"}, {3725.0f, "62:05"}};
    for (const Case& c : cases) EXPECT_EQ(WaypointMarker::format_timer(c.seconds), c.text) << c.seconds;

    World world(testkit::quiet_config());
    Object& o = world.create_object("checkpoint");
    o.transform().set_position(Vec3(1, 0, 1));
    auto& m = o.add<WaypointMarker>();
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(m.visible());
    // The marker stands 2 units above its object.
    EXPECT_EQ(m.world_position(), Vec3(1, 2, 1));
    m.set_timer(10.0f);
    m.set_timer_color(Color{1, 0, 0, 1});
    EXPECT_TRUE(m.show_timer);
    EXPECT_EQ(m.timer_text, "0:10");
    m.set_style(WaypointMarker::Style::Off);
    EXPECT_FALSE(m.visible());
    m.set_style(WaypointMarker::Style::Pulsing);
    EXPECT_TRUE(m.visible());

    m.remove();
    EXPECT_TRUE(m.removed);
    EXPECT_FALSE(m.visible());
    // remove hides the marker at once, but the component itself goes during the next step, so m
    // must not be used after it.
    world.step(1.0f / 60.0f);
    EXPECT_EQ(o.get<WaypointMarker>(), nullptr);
}

TEST(ServicesWaypoint, SceneFields) {
    ComponentRegistry registry;
    register_services_components(registry);
    const ClassInfo* info = registry.find("WaypointMarker");
    ASSERT_NE(info, nullptr);
    auto c = info->create();
    auto& m = static_cast<WaypointMarker&>(*c);
    FieldLoadContext ctx;
    ASSERT_TRUE(load_field(*info->find_field("style"), m, "Pulsing", ctx));
    EXPECT_EQ(m.style, WaypointMarker::Style::Pulsing);
    EXPECT_FALSE(load_field(*info->find_field("style"), m, 7, ctx)); // out of range is refused
    ASSERT_TRUE(load_field(*info->find_field("timer_color"), m, nlohmann::json::array({1, 0, 0, 1}), ctx));
    EXPECT_EQ(m.timer_color, (Color{1, 0, 0, 1}));
    ASSERT_TRUE(load_field(*info->find_field("label"), m, "Gate", ctx));
    EXPECT_EQ(m.label, "Gate");
}

} // namespace
} // namespace nt
