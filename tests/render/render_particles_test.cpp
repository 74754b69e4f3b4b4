// Particle emitters: bursts and continuous emission from one pool, motion, size and colour
// over life, pausing, what a camera gathers for drawing, and the quads on screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_data.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/particle_frame.h"
#include "engine/render/render_system.h"
#include "tests/testkit/allocations.h"
#include "tests/testkit/display.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

// Drives particle emitters through a world stepped at a fixed sixtieth of a second, so times in
// the tests translate directly into frame counts. A test sets the emitter's fields, usually steps
// one frame so the new component is running, calls play, steps on and then reads the live count or
// the vertices. Lifetimes are given as ranges with equal ends, which takes chance out of the
// counts. One test passes several emitters through the camera's gathering step, and the last one
// opens a real window and reads pixels back.
constexpr float kDt = 1.0f / 60.0f;

// googletest builds a new fixture for each test, so worlds, emitters and clocks are not shared
// between them.
struct RenderParticles : testing::Test {
    World world{testkit::quiet_config()};
    // Declared after the world because its initialiser uses it: members are initialised in order
    // of declaration.
    RenderSystem& render = world.add_subsystem<RenderSystem>(world);

    ParticleEmitter& emitter(const Vec3& at = Vec3(0.0f), const std::string& name = "fx") {
        Object& o = world.create_object(name);
        o.transform().set_position(at);
        return o.add<ParticleEmitter>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    // append_vertices adds to the list it is given, so a new one is used for each reading.
    static std::vector<ParticleVertex> vertices(const ParticleEmitter& e) {
        std::vector<ParticleVertex> out;
        e.append_vertices(out);
        return out;
    }
};

TEST_F(RenderParticles, ABurstLivesItsLifetimeAndThenTheEmitterStopsPlaying) {
    ParticleEmitter& e = emitter();
    e.burst = 40;
    e.duration = 0.1f;
    e.lifetime = Vec2(0.5f, 0.5f);
    frames(1);
    EXPECT_FALSE(e.is_playing());
    e.play();
    EXPECT_EQ(e.live_count(), 40);
    EXPECT_TRUE(e.is_playing());
    // Twenty frames are 0.33 s: past the 0.1 s cycle but short of the 0.5 s lifetime. The 12
    // frames after that bring the total to 0.53 s, when the whole burst has expired.
    frames(20); // a third of a second
    EXPECT_EQ(e.live_count(), 40);
    EXPECT_FALSE(e.emitting()) << "the 0.1 s cycle is over and rate 0 bore nothing more";
    frames(12);
    EXPECT_EQ(e.live_count(), 0);
    EXPECT_FALSE(e.is_playing());
}

TEST_F(RenderParticles, TheRateEmitsForTheDurationAndLoopingKeepsItGoing) {
    struct Case {
        bool looping;
        int expect_born_in_2s;
    };
    for (const Case c : {Case{false, 50}, Case{true, 100}}) {
        ParticleEmitter& e = emitter();
        e.capacity = 500;
        e.rate = 50;
        e.duration = 1;
        e.looping = c.looping;
        // Nothing dies within the two seconds, so the live count equals the number born: 50 from
        // one cycle of a second, 100 when it loops. The tolerance of 2 absorbs births at the cycle
        // and frame edges.
        e.lifetime = Vec2(10.0f, 10.0f);
        e.play_on_start = true;
        frames(121);
        EXPECT_NEAR(e.live_count(), c.expect_born_in_2s, 2) << "looping " << c.looping;
        EXPECT_EQ(e.emitting(), c.looping);
        // Both rounds use the same world, so the first emitter is switched off before the second
        // is made.
        e.object().set_active(false);
    }
}

TEST_F(RenderParticles, ThePoolCapsTheLiveParticlesAndReplaysDoNotAllocate) {
    ParticleEmitter& e = emitter();
    e.capacity = 100;
    e.burst = 500;
    e.lifetime = Vec2(0.2f, 0.2f);
    frames(1);
    e.play();
    EXPECT_EQ(e.live_count(), 100);
    // Half a second outlasts the 0.2 s lifetime, so the loop below starts on a used but empty
    // pool.
    frames(30);
    if (!testkit::counts_allocations()) GTEST_SKIP() << "allocation counting is off under the sanitizers";
    testkit::start_counting_allocations();
    // Only emitter calls stand between starting and stopping the count, since other allocations
    // would be counted as well. The five steps take 0.083 s, less than a lifetime, so the pool is
    // still full afterwards.
    for (int i = 0; i < 5; ++i) {
        e.play();
        e.emit(20);
        e.simulate(kDt);
    }
    EXPECT_EQ(testkit::stop_counting_allocations(), 0);
    EXPECT_EQ(e.live_count(), 100);
}

TEST_F(RenderParticles, GravityDragSizeAndColourFollowTheirLife) {
    ParticleEmitter& e = emitter(Vec3(0, 10, 0));
    e.speed = Vec2(0.0f, 0.0f);
    e.gravity = 1;
    e.burst = 1;
    e.lifetime = Vec2(2.0f, 2.0f);
    e.size = Vec2(1.0f, 0.0f);
    e.size_jitter = 0;
    e.color_start = {1, 0, 0, 1};
    e.color_end = {0, 0, 1, 0};
    frames(1);
    e.play();
    // Sixty frames are half of the 2 s life, so size and alpha, both going from 1 to 0, should
    // read 0.5.
    frames(60);
    std::vector<ParticleVertex> v = vertices(e);
    ASSERT_EQ(v.size(), 1u);
    // After a second of free fall from rest: about 4.9 down (stepwise: a little more).
    EXPECT_NEAR(v[0].position.y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(v[0].velocity.y, -9.81f, 0.05f);
    EXPECT_NEAR(v[0].size, 0.5f, 0.01f);
    EXPECT_NEAR(v[0].color.a, 0.5f, 0.01f);
    EXPECT_GT(v[0].color.r, 0.2f);
    EXPECT_GT(v[0].color.b, 0.2f);

    // Drag brings a fast particle almost to rest.
    ParticleEmitter& slow = emitter(Vec3(0.0f), "slow");
    slow.speed = Vec2(10.0f, 10.0f);
    // Decay at a rate of 3 per second leaves 10·e^-6 ≈ 0.025 of the speed after two seconds, and
    // the whole path tends to 10/3 ≈ 3.3 units. The limits below leave some room above both.
    slow.drag = 3;
    slow.burst = 1;
    slow.lifetime = Vec2(5.0f, 5.0f);
    frames(1);
    slow.play();
    frames(120);
    v = vertices(slow);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_LT(glm::length(v[0].velocity), 0.1f);
    EXPECT_LT(glm::length(v[0].position), 4.0f);
}

TEST_F(RenderParticles, ParticlesLeaveInsideTheConeAroundTheForwardAxis) {
    ParticleEmitter& e = emitter();
    e.object().transform().set_rotation(euler_degrees(Vec3(-90, 0, 0))); // forward points up
    e.capacity = 200;
    e.burst = 200;
    e.spread = 20;
    e.speed = Vec2(5.0f, 5.0f);
    frames(1);
    e.play();
    for (const ParticleVertex& p : vertices(e)) {
        const Vec3 d = glm::normalize(p.velocity);
        // The spread is the angle from the axis to the edge of the cone, so the upward part of a
        // unit direction is at least cos 20° ≈ 0.94. Reading right after play, with no step
        // between, means gravity and drag have not yet bent the velocities.
        EXPECT_GE(d.y, std::cos(glm::radians(20.0f)) - 1e-3f);
    }
}

TEST_F(RenderParticles, PausedTimeFreezesThemAndStopClearsOnRequest) {
    ParticleEmitter& e = emitter();
    e.burst = 10;
    e.lifetime = Vec2(0.5f, 0.5f);
    frames(1);
    e.play();
    world.clock().time_scale = 0;
    // Two seconds of frames, four times the lifetime, would have emptied the pool if the particles
    // aged by unscaled time.
    frames(120);
    EXPECT_EQ(e.live_count(), 10);
    world.clock().time_scale = 1;
    e.stop();
    EXPECT_EQ(e.live_count(), 10) << "stopping ends the emission; the live ones fly on";
    e.stop(true);
    EXPECT_EQ(e.live_count(), 0);
    EXPECT_FALSE(e.is_playing());
}

TEST_F(RenderParticles, AnEffectThatAsksForItRemovesItselfOnceItsParticlesAreGone) {
    ParticleEmitter& e = emitter(Vec3(0.0f), "spark burst");
    e.burst = 5;
    e.duration = 0.05f;
    e.lifetime = Vec2(0.3f, 0.3f);
    e.destroy_when_done = true;
    e.play_on_start = true;
    frames(10);
    // Ten frames are 0.17 s, within the 0.3 s lifetime; thirty are 0.5 s, past it. The object is
    // looked up by name because the reference to its emitter is no longer valid once it has
    // removed itself.
    EXPECT_NE(world.find_by_name("spark burst"), nullptr);
    frames(20);
    EXPECT_EQ(world.find_by_name("spark burst"), nullptr);
}

TEST_F(RenderParticles, TheCameraGathersEmittersInViewFarthestFirst) {
    Object& cam = world.create_object("camera");
    auto& camera = cam.add<Camera>();
    ParticleEmitter& near = emitter(Vec3(0, 0, 5), "near");
    ParticleEmitter& far = emitter(Vec3(0, 0, 40), "far");
    ParticleEmitter& behind = emitter(Vec3(0, 0, -20), "behind");
    ParticleEmitter& hidden = emitter(Vec3(0, 0, 10), "hidden");
    for (ParticleEmitter* e : {&near, &far, &behind, &hidden}) {
        e->burst = 5;
        e->speed = Vec2(0.0f, 0.0f);
        e->lifetime = Vec2(5.0f, 5.0f);
    }
    // Different burst sizes let the runs be told apart by count: 5 for the far emitter plus 3 for
    // the near one make the 8 particles expected.
    near.burst = 3;
    far.blend = ParticleEmitter::Blend::Additive;
    frames(1);
    for (ParticleEmitter* e : {&near, &far, &behind, &hidden}) e->play();
    frames(1);
    // Switched off after it has live particles, so it is left out for being inactive and not for
    // being empty.
    hidden.object().set_active(false);
    FrameData f;
    ParticleOrder order;
    std::uint32_t begin = 0, end = 0;
    const Frustum frustum(camera.projection_matrix() * camera.view_matrix());
    std::vector<ParticleEmitter*> all{&near, &far, &behind, &hidden};
    // begin and end mark this camera's runs within the frame's list. Blending depends on order, so
    // the farthest emitter has to be drawn first.
    collect_particles(all, frustum, cam.transform().position(), order, f, begin, end);
    ASSERT_EQ(end - begin, 2u);
    EXPECT_EQ(f.particles.size(), 8u);
    EXPECT_TRUE(f.particle_runs[begin].additive) << "the far emitter comes first";
    EXPECT_EQ(f.particle_runs[begin].count, 5u);
    EXPECT_EQ(f.particle_runs[begin + 1].count, 3u);
}

TEST(RenderParticlesWindow, AnAdditiveBurstBrightensTheScreenWhereItIs) {
    NT_NEEDS_DISPLAY();
    WorldConfig wc = testkit::quiet_config();
    wc.headless = false;
    World world(wc);
    RenderConfig rc;
    rc.own_event_loop = true;
    rc.vsync = false;
    rc.width = 320;
    rc.height = 240;
    auto& render = world.add_subsystem<RenderSystem>(world, rc);
    ASSERT_TRUE(render.window_open());
    Object& cam = world.create_object("camera");
    auto& camera = cam.add<Camera>();
    camera.clear = Camera::Clear::Color;
    camera.background = {0, 0, 0, 1};
    Object& fx = world.create_object("sparks");
    // Placed left of the view axis so that the mirrored point at x = +1.5 can serve as the unlit
    // reference in the same frame.
    fx.transform().set_position(Vec3(-1.5f, 0, 6));
    auto& e = fx.add<ParticleEmitter>();
    e.capacity = 400;
    e.burst = 400;
    // At no more than 0.3 units per second the particles barely drift in the three frames before
    // the reading, so the burst still covers its centre.
    e.speed = Vec2(0.0f, 0.3f);
    e.spread = 180;
    e.radius = 0.3f;
    e.size = Vec2(0.4f, 0.4f);
    e.lifetime = Vec2(5.0f, 5.0f);
    e.color_start = e.color_end = {1.0f, 0.6f, 0.2f, 1};
    e.blend = ParticleEmitter::Blend::Additive;
    for (int i = 0; i < 2; ++i) world.step(kDt);
    e.play();
    for (int i = 0; i < 3; ++i) world.step(kDt);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(render.read_last_frame(rgba, w, h));
    auto at = [&](const Vec3& world_point) {
        const Vec3 s = camera.world_to_screen(world_point);
        // Clamping keeps the pixel index inside the image even if a point projects onto or past
        // the edge.
        const auto x = static_cast<std::size_t>(std::clamp(static_cast<int>(s.x), 0, w - 1));
        const auto y = static_cast<std::size_t>(std::clamp(static_cast<int>(s.y), 0, h - 1));
        const std::uint8_t* p = &rgba[(y * static_cast<std::size_t>(w) + x) * 4];
        return Vec3(p[0], p[1], p[2]);
    };
    const Vec3 lit = at(Vec3(-1.5f, 0, 6));
    const Vec3 dark = at(Vec3(1.5f, 0, 6));
    EXPECT_GT(lit.r, 120) << "the burst glows orange";
    // The colour has five times as much red as blue, so red should stay ahead even where many
    // overlapping particles add up.
    EXPECT_GT(lit.r, lit.b);
    EXPECT_LT(dark.r + dark.g + dark.b, 10) << "beside it the background stays black";
}

} // namespace
} // namespace nt
