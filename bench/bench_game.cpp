// Game-like frames: workload W (a level, loose boxes, triggers, forty characters casting rays,
// timed calls) through the normal frame loop, headless.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/workload/workload_w.h"

namespace nt {

// One iteration is the whole run; building the world is not timed. Frame times of every
// iteration are pooled for the median and the 99th percentile; the counts are per run.
static void WorkloadW(benchmark::State& state) {
    std::vector<double> frame_us;
    workload::Counts counts;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<workload::WorkloadW>();
        state.ResumeTiming();
        w->run(workload::WorkloadW::kFrames, &frame_us);
        state.PauseTiming();
        counts = w->counts();
        w.reset();
        state.ResumeTiming();
    }
    const double median = workload::percentile(frame_us, 0.5);
    const double p99 = workload::percentile(frame_us, 0.99);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["rays"] = static_cast<double>(counts.rays);
    state.counters["hits"] = static_cast<double>(counts.hits);
    state.counters["trigger_events"] = static_cast<double>(counts.trigger_events);
    state.counters["ticks"] = static_cast<double>(counts.ticks);
}
BENCHMARK(WorkloadW)->Unit(benchmark::kMillisecond);

} // namespace nt

BENCHMARK_MAIN();
