// The cost of making the game's sounds at start-up (every world that plays sound makes them once).
#include <benchmark/benchmark.h>

#include "game/shared/sounds.h"

namespace game {

static void BM_AudioSynthesiseClips(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(make_sound_bank());
}
BENCHMARK(BM_AudioSynthesiseClips)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace game

BENCHMARK_MAIN();
