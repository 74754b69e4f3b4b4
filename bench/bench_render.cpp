// CPU side of the renderer in a headless world: bounds, culling and the visibility handlers
// for a level-sized set of models, and static batch merging.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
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

} // namespace

BENCHMARK_MAIN();
