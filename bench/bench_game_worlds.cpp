// The five world scenes as the game runs them headless: loading each scene up to the end of
// its first frame, when its start handlers (static batching, the hero) have run and its
// bodies are in the physics world (ms_load), and an idle frame of game logic with the hero
// standing in it (us_per_frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/headless_game.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"

namespace nt {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void load_world(benchmark::State& state, const std::string& scene) {
    double load_ms = 0;
    int loads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<HeadlessGame>();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = run->scenes->load_now(scene);
        if (ok) run->world().step(kFrame);
        load_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++loads;
        state.PauseTiming();
        if (!ok) state.SkipWithError(("cannot load " + scene).c_str());
        run.reset();
        state.ResumeTiming();
    }
    state.counters["ms_load"] = loads ? load_ms / loads : 0;
}

// Frames of a loaded scene after the hero has stood there for three seconds (he lands and
// settles, the batches are built, the first handlers have run), reported as `counter`. A
// mission above 0 is stored as "level" first, so its objective root comes up.
void timed_frames(benchmark::State& state, const std::string& scene, int mission, const char* counter) {
    HeadlessGame run;
    if (mission > 0) run.world().store().set_int("level", mission);
    if (!run.scenes->load_now(scene)) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    for (int i = 0; i < 180; ++i) run.world().step(kFrame);
    long long frames = 0;
    double us = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run.world().step(kFrame);
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    state.counters[counter] = frames ? us / static_cast<double>(frames) : 0;
}

void idle_frames(benchmark::State& state, const std::string& scene) {
    timed_frames(state, scene, 0, "us_per_frame");
}

// A frame of game logic in a world's busiest mission (its enemies near the hero's start and
// awake).
void mission_frames(benchmark::State& state, const std::string& scene, int mission) {
    timed_frames(state, scene, mission, "us_per_mission_frame");
}

} // namespace

#define NT_WORLD_CASES(id, scene)                                                              \
    static void WorldLoad_##id(benchmark::State& s) { load_world(s, scene); }                  \
    BENCHMARK(WorldLoad_##id)->Unit(benchmark::kMillisecond)->Iterations(8);                   \
    static void WorldFrame_##id(benchmark::State& s) { idle_frames(s, scene); }                \
    BENCHMARK(WorldFrame_##id)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

NT_WORLD_CASES(les, "1_les")
// The clearing's last stand: five enemies round the goal.
static void MissionFrame_les(benchmark::State& s) { mission_frames(s, "1_les", 7); }
BENCHMARK(MissionFrame_les)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
NT_WORLD_CASES(stroghold, "2_stroghold")
// Behind the keep: six of the keep's guard across the yard.
static void MissionFrame_stroghold(benchmark::State& s) { mission_frames(s, "2_stroghold", 14); }
BENCHMARK(MissionFrame_stroghold)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
NT_WORLD_CASES(farma, "3_farma")
// The pasture raid: six raiders across the pasture.
static void MissionFrame_farma(benchmark::State& s) { mission_frames(s, "3_farma", 20); }
BENCHMARK(MissionFrame_farma)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
NT_WORLD_CASES(skaly, "4_skaly")
// The high terrace battle: five raiders across the terrace.
static void MissionFrame_skaly(benchmark::State& s) { mission_frames(s, "4_skaly", 25); }
BENCHMARK(MissionFrame_skaly)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
NT_WORLD_CASES(zimni_hrad, "5_zimni hrad")
// The snowy courtyard: five guards between the gate and the tomb.
static void MissionFrame_zimni_hrad(benchmark::State& s) { mission_frames(s, "5_zimni hrad", 29); }
BENCHMARK(MissionFrame_zimni_hrad)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace nt
