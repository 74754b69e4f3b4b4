// CPU side of the renderer in a headless world: bounds, culling and the visibility handlers
// for a level-sized set of models, and static batch merging. With a display (xvfb-run), the
// cost of drawing water against the rest of the frame; the program exits with status 1 when
// a run reports an error, such as water costing more than everything else in the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/particle_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch_root.h"
#include "engine/render/water_surface.h"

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

// A training ground with a sunken pool, lit by a shadowing sun: ground slabs around the pool
// hole, a few walls and a figure, and a water surface much larger than the pool (it reaches
// under the ground on every side), as a level lays one out.
struct PoolScene {
    World world;
    RenderSystem* render = nullptr;
    WaterSurface* water = nullptr;
    Object* camera = nullptr;

    PoolScene(int width, int height) : world(windowed()) {
        RenderConfig rc;
        rc.width = width;
        rc.height = height;
        rc.vsync = false;
        rc.own_event_loop = true;
        render = &world.add_subsystem<RenderSystem>(world, rc);
        if (!render->window_open()) return;
        world.create_object("environment").add<Environment>();
        Object& sun = world.create_object("sun");
        sun.transform().set_euler_angles(Vec3(50, -30, 0));
        auto& light = sun.add<Light>();
        light.kind = Light::Kind::Directional;
        light.shadows = true;
        Object& level = world.create_object("level");
        auto slab = [&](Vec3 at, Vec3 size, TextureKind texture) {
            Object& o = world.create_object("slab", &level.transform());
            o.transform().set_position(at);
            auto& m = o.add<Model>();
            m.size = size;
            m.texture = texture;
            m.texture_scale = 0.5f;
        };
        // Ground with an 8 x 8 hole at (-20, 0), the pool floor 3 below.
        slab(Vec3(0, -1.5f, 22), Vec3(80, 3, 36), TextureKind::Ground);
        slab(Vec3(0, -1.5f, -22), Vec3(80, 3, 36), TextureKind::Ground);
        slab(Vec3(12, -1.5f, 0), Vec3(56, 3, 8), TextureKind::Ground);
        slab(Vec3(-32, -1.5f, 0), Vec3(16, 3, 8), TextureKind::Ground);
        slab(Vec3(-20, -3, 0), Vec3(8, 1, 8), TextureKind::Stone);
        slab(Vec3(-4, 2, 8), Vec3(4, 4, 0.4f), TextureKind::Stone);
        slab(Vec3(-13, 2, -21.75f), Vec3(20, 4, 0.5f), TextureKind::Stone);
        level.add<StaticBatchRoot>();
        Object& figure = world.create_object("figure");
        figure.transform().set_position(Vec3(-18, 0.5f, -2));
        auto& body = figure.add<Model>();
        body.shape = Model::Shape::Capsule;
        body.size = Vec3(0.8f, 1.8f, 0.8f);
        Object& pool = world.create_object("pool water");
        pool.transform().set_position(Vec3(-20, -0.4f, 0));
        pool.transform().set_local_scale(Vec3(8, 1, 8));
        water = &pool.add<WaterSurface>();
        camera = &world.create_object("camera");
        camera->set_tag("MainCamera");
        camera->add<Camera>();
        world.step(1.0f / 60.0f);
    }

    static WorldConfig windowed() {
        WorldConfig c;
        c.headless = false;
        c.log_to_stderr = false;
        return c;
    }

    // One presented frame, waited for to the last pixel.
    double frame_ms(std::vector<std::uint8_t>& pixels) {
        const auto start = std::chrono::steady_clock::now();
        world.step(1.0f / 60.0f);
        int w = 0, h = 0;
        render->read_last_frame(pixels, w, h);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

// Frames of the pool drawn with and without its water surface. Arguments: window width, and
// the camera: 0 at the surface looking across the pool, 1 above it looking down, the water
// filling the view, 2 just above the open water beside the ground, looking along its edge to
// the horizon. water_ms is what the water adds to a frame, rest_ms the frame without it.
void BM_RenderWaterFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    PoolScene scene(width, width * 9 / 16);
    if (!scene.render->window_open()) {
        state.SkipWithError("cannot open a window");
        return;
    }
    Transform& eye = scene.camera->transform();
    if (state.range(1) == 0) {
        eye.set_position(Vec3(-23.5f, -0.3f, -3.5f));
        eye.look_at(Vec3(-16, -0.3f, 4));
    } else if (state.range(1) == 1) {
        eye.set_position(Vec3(-20, 3, -4.5f));
        eye.look_at(Vec3(-20, -0.4f, 0));
    } else {
        eye.set_position(Vec3(-42, 0.3f, -40));
        eye.look_at(Vec3(-42, 0.3f, 40));
    }
    std::vector<std::uint8_t> pixels;
    scene.frame_ms(pixels); // first frame: uploads and shader variants
    double with = 0, without = 0;
    for (auto _ : state) {
        scene.water->set_enabled(true);
        with += scene.frame_ms(pixels);
        scene.water->set_enabled(false);
        without += scene.frame_ms(pixels);
    }
    const double n = static_cast<double>(state.iterations());
    const double water_ms = (with - without) / n, rest_ms = without / n;
    state.counters["water_ms"] = water_ms;
    state.counters["rest_ms"] = rest_ms;
    if (water_ms > rest_ms) {
        char text[160];
        std::snprintf(text, sizeof text, "water costs %.1f ms, more than the rest of the frame (%.1f ms)", water_ms, rest_ms);
        state.SkipWithError(text);
    }
}

// The console report, remembering whether any run ended in an error.
struct ErrorAwareReporter : benchmark::ConsoleReporter {
    bool errors = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) errors = errors || r.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

namespace nt {
void register_quality_benchmarks(); // bench_render_quality.cpp
}

int main(int argc, char** argv) {
    // Water frames need a window: under xvfb-run, or on a desktop.
    if (std::getenv("DISPLAY")) {
        for (const auto& [width, view] : {std::pair{160, 0}, {160, 2}, {640, 0}, {640, 1}, {640, 2}})
            benchmark::RegisterBenchmark("BM_RenderWaterFrame", BM_RenderWaterFrame)
                ->Args({width, view})
                ->Iterations(6)
                ->Unit(benchmark::kMillisecond);
    }
    nt::register_quality_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorAwareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.errors ? 1 : 0;
}
