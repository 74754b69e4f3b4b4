// Enemies in the gym as the game runs them headless: the hero with 40 awake enemies around him
// (navigation, state machines, animation, their rays: us_per_frame_40_enemies), and what 100
// enemies asleep beyond the wake distance add to a frame (us_per_100_sleeping).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/headless_game.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "game/hero/hero_ctrl.h"

namespace nt {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const char* const kKinds[] = {"Barbarian", "Archer", "Elf", "Barbarian"};

struct GymRun : HeadlessGame {
    game::HeroCtrl* hero = nullptr;

    GymRun() {
        if (!scenes->load_now("gym")) return;
        world().step(kFrame);
        if (Object* h = world().find_with_tag("Player")) hero = h->get<game::HeroCtrl>();
    }
    bool ok() const { return hero != nullptr; }
    // Enemies on a ring around (cx, cz), radius r0..r1.
    void spawn(int n, float cx, float cz, float r0, float r1) {
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            const float r = r0 + (r1 - r0) * static_cast<float>(i % 5) / 4.0f;
            world().spawn(kKinds[i % 4], Vec3(cx + r * std::sin(a), 0, cz + r * std::cos(a)),
                          euler_degrees(Vec3(0, glm::degrees(a) + 180, 0)));
        }
    }
    // The hero fights on: the enemies' blows do not end the run.
    void keep_hero_alive() {
        hero->zivoty = 1000000;
        hero->dead = false;
    }
    double frame_us() {
        keep_hero_alive();
        const auto t0 = std::chrono::steady_clock::now();
        world().step(kFrame);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_FortyAwakeEnemies(benchmark::State& state) {
    GymRun run;
    if (!run.ok()) {
        state.SkipWithError("cannot load the gym");
        return;
    }
    const Vec3 at = run.hero->transform().position();
    run.spawn(40, at.x, at.z + 14, 6, 16);
    // They wake at their first check (2 s), close in and fight.
    for (int i = 0; i < 300; ++i) {
        run.keep_hero_alive();
        run.world().step(kFrame);
    }
    double us = 0;
    long long frames = 0;
    for (auto _ : state) {
        us += run.frame_us();
        ++frames;
    }
    state.counters["us_per_frame_40_enemies"] = frames ? us / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FortyAwakeEnemies)->Unit(benchmark::kMicrosecond)->Iterations(600);

// Median frame time of `frames` frames.
double median_frames(GymRun& run, int frames) {
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) t.push_back(run.frame_us());
    std::nth_element(t.begin(), t.begin() + frames / 2, t.end());
    return t[static_cast<std::size_t>(frames / 2)];
}

void BM_HundredSleepingEnemies(benchmark::State& state) {
    GymRun base, sleepers;
    if (!base.ok() || !sleepers.ok()) {
        state.SkipWithError("cannot load the gym");
        return;
    }
    // Far beyond the wake distance: in the arena's far corner and past it.
    sleepers.spawn(100, 66, 20, 4, 9);
    for (int i = 0; i < 240; ++i) {
        base.frame_us();
        sleepers.frame_us();
    }
    double added = 0;
    int rounds = 0;
    for (auto _ : state) {
        const double a = median_frames(base, 120);
        const double b = median_frames(sleepers, 120);
        added += b - a;
        ++rounds;
    }
    state.counters["us_per_100_sleeping"] = rounds ? added / rounds : 0;
}
BENCHMARK(BM_HundredSleepingEnemies)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

} // namespace nt
