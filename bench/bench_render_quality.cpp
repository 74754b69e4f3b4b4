// A world's frame at each quality profile, drawn in a window (xvfb-run or a desktop): the
// forest world with its hero standing at the start, the terrain detail set by the level's
// QualityScript for quality levels 0 (very low) to 3 (high), switched on the running level
// and measured in turns so that the machine's load falls on every profile alike.
// us_per_frame_quality_N is the median whole frame, game logic and drawing, waited for to the
// last pixel; cpu_us_per_frame_quality_N the process's processor time for it (all threads,
// the software rasteriser's too). With NT_QUALITY_SHOTS set to a folder, each profile also
// leaves a screenshot there (quality-N.png).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/setup.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/render/render_system.h"
#include "engine/services/services.h"
#include "game/frontend/quality_script.h"

namespace nt {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct WindowedRun {
    std::unique_ptr<Session> session;
    SceneManager* scenes = nullptr;
    RenderSystem* render = nullptr;
    bool ok = false;
    std::vector<std::uint8_t> pixels;

    WindowedRun() {
        WorldConfig config;
        config.headless = false;
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        config.log_to_stderr = false;
        session = std::make_unique<Session>(config, app::register_all_components);
        app::Options options;
        std::string error;
        ok = app::add_subsystems(world(), options, session->registry(), error);
        if (!ok) return;
        render = world().subsystem<RenderSystem>();
        render->set_vsync(false);
        scenes = &world().add_subsystem<SceneManager>(world(), session->content());
    }
    World& world() { return session->world(); }

    // One frame: wall and processor time in microseconds.
    std::pair<double, double> frame() {
        const double c0 = cpu_us();
        const auto t0 = std::chrono::steady_clock::now();
        world().step(kFrame);
        int w = 0, h = 0;
        render->read_last_frame(pixels, w, h); // waits for the picture
        return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count(), cpu_us() - c0};
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_RenderQualityFrames(benchmark::State& state) {
    WindowedRun run;
    if (!run.ok) {
        state.SkipWithError("cannot open a window");
        return;
    }
    auto* services = run.world().subsystem<Services>();
    if (!run.scenes->load_now("1_les")) {
        state.SkipWithError("cannot load 1_les");
        return;
    }
    // The hero lands and the camera settles behind it.
    for (int i = 0; i < 90; ++i) run.world().step(kFrame);
    auto* quality = run.world().find_component<game::QualityScript>();
    if (!quality) {
        state.SkipWithError("1_les has no QualityScript");
        return;
    }
    const char* shots = std::getenv("NT_QUALITY_SHOTS");
    std::vector<double> wall[4], cpu[4];
    RenderStats stats[4];
    for (auto _ : state) {
        for (int level = 0; level < 4; ++level) {
            services->set_quality_level(level);
            quality->Quality();
            for (int i = 0; i < 3; ++i) run.frame(); // details made, caches warm
            for (int i = 0; i < 5; ++i) {
                const auto [w, c] = run.frame();
                wall[level].push_back(w);
                cpu[level].push_back(c);
            }
            stats[level] = run.render->stats();
            if (shots) {
                state.PauseTiming();
                run.render->save_screenshot(std::string(shots) + "/quality-" + std::to_string(level) + ".png");
                state.ResumeTiming();
            }
        }
    }
    double us[4];
    for (int level = 0; level < 4; ++level) {
        const std::string n = std::to_string(level);
        us[level] = median(wall[level]);
        state.counters["us_per_frame_quality_" + n] = us[level];
        state.counters["cpu_us_per_frame_quality_" + n] = median(cpu[level]);
        state.counters["trees_" + n] = stats[level].trees;
        state.counters["billboards_" + n] = stats[level].billboards;
        state.counters["details_" + n] = stats[level].detail_objects;
        state.counters["ground_triangles_" + n] = static_cast<double>(stats[level].terrain_triangles);
    }
    std::printf("us per frame at quality 0..3: %.0f %.0f %.0f %.0f (processor: %.0f %.0f %.0f %.0f)\n", us[0], us[1],
                us[2], us[3], median(cpu[0]), median(cpu[1]), median(cpu[2]), median(cpu[3]));
    if (us[0] > 0.5 * us[3]) state.SkipWithError("the lowest profile costs more than half of the highest");
}

} // namespace

// Registered by bench_render's main when a display is there.
void register_quality_benchmarks() {
    if (!std::getenv("DISPLAY")) return;
    benchmark::RegisterBenchmark("BM_RenderQualityFrames", BM_RenderQualityFrames)
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
}

} // namespace nt
