// CPU side of the renderer in a headless world: bounds, culling and the visibility handlers
// for a level-sized set of models, and static batch merging.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/particle_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch_root.h"

namespace {

using namespace nt;

WorldConfig quiet() {
    WorldConfig c;
    c.headless = true;
    c.log_to_stderr = false;
    return c;
}

// A grid of models, a quarter of them moving each frame, one camera seeing about half.
void BM_RenderVisibility(benchmark::State& state) {
    World world(quiet());
    world.add_subsystem<RenderSystem>(world);
    const int n = static_cast<int>(state.range(0));
    std::vector<Object*> movers;
    for (int i = 0; i < n; ++i) {
        Object& o = world.create_object("m");
        o.transform().set_position(Vec3(static_cast<float>(i % 50) * 4 - 100, 0, static_cast<float>(i / 50) * 4 - 100));
        auto& m = o.add<Model>();
        m.shape = static_cast<Model::Shape>(i % 6);
        if (i % 4 == 0) movers.push_back(&o);
    }
    Object& cam = world.create_object("camera");
    cam.transform().set_position(Vec3(0, 10, -130));
    cam.add<Camera>().far_clip = 150;
    auto* render = world.subsystem<RenderSystem>();
    world.step(1.0f / 60.0f);
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        for (Object* o : movers) o->transform().set_position(o->transform().position() + Vec3(0, std::sin(t) * 0.01f, 0));
        render->update_visibility();
    }
    state.counters["models"] = static_cast<double>(n);
    state.counters["in_view"] = render->stats().visible_models;
}
BENCHMARK(BM_RenderVisibility)->Arg(500)->Arg(2000)->Arg(8000);

void BM_RenderStaticBatching(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world(quiet());
        world.add_subsystem<RenderSystem>(world);
        Object& root = world.create_object("level");
        for (int i = 0; i < n; ++i) {
            Object& o = world.create_object("m", &root.transform());
            o.transform().set_position(Vec3(static_cast<float>(i % 40) * 3, 0, static_cast<float>(i / 40) * 3));
            auto& m = o.add<Model>();
            m.color = {0.2f * static_cast<float>(i % 5), 0.5f, 0.5f, 1};
        }
        auto* render = world.subsystem<RenderSystem>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(render->combine_static(root));
    }
    state.counters["models"] = static_cast<double>(n);
}
BENCHMARK(BM_RenderStaticBatching)->Arg(1000)->Unit(benchmark::kMillisecond);

// 20 000 live particles in 20 looping emitters (sparks, dust and blood alike): each frame
// simulates them in the emitters' frame handlers and gathers what one camera sees for drawing.
void BM_RenderParticles(benchmark::State& state) {
    World world(quiet());
    world.add_subsystem<RenderSystem>(world);
    constexpr int kEmitters = 20, kEach = 1000;
    std::vector<ParticleEmitter*> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        Object& o = world.create_object("fx");
        o.transform().set_position(Vec3(static_cast<float>(i % 5) * 4 - 8, 1, static_cast<float>(i / 5) * 4));
        o.transform().set_rotation(euler_degrees(Vec3(-90, 0, 0)));
        auto& e = o.add<ParticleEmitter>();
        e.capacity = kEach;
        e.looping = true;
        e.duration = 1;
        e.rate = 800;     // more than the pool takes at a 2 s life: it stays full
        e.lifetime = Vec2(2.0f, 2.0f);
        e.speed = Vec2(1.0f, 4.0f);
        e.spread = 40;
        e.gravity = 0.5f;
        e.drag = 0.2f;
        e.size = Vec2(0.1f, 0.02f);
        e.stretch = i % 2 ? 0.05f : 0.0f;
        e.blend = i % 2 ? ParticleEmitter::Blend::Additive : ParticleEmitter::Blend::Alpha;
        e.play_on_start = true;
        emitters.push_back(&e);
    }
    Object& cam = world.create_object("camera");
    cam.transform().set_position(Vec3(0, 4, -14));
    auto& camera = cam.add<Camera>();
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 180; ++i) world.step(dt);
    FrameData frame;
    ParticleOrder order;
    std::uint32_t begin = 0, end = 0;
    double total_us = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step(dt);
        frame.clear();
        const Frustum frustum(camera.projection_matrix() * camera.view_matrix());
        collect_particles(emitters, frustum, cam.transform().position(), order, frame, begin, end);
        benchmark::DoNotOptimize(frame.particles.data());
        total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    int live = 0;
    for (const ParticleEmitter* e : emitters) live += e->live_count();
    state.counters["live_particles"] = live;
    state.counters["drawn_particles"] = static_cast<double>(frame.particles.size());
    state.counters["us_per_frame_20k_particles"] = total_us / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderParticles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
