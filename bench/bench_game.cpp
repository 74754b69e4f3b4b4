// Game-like frames: workload W (a level, loose boxes, triggers, forty characters casting rays,
// timed calls) through the normal frame loop, headless; and the same world scaled up to 160
// characters or 2 000 loose boxes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/workload/workload_w.h"

namespace nt {

namespace {

// One iteration is the whole run; building the world is not timed. Frame times of every
// iteration are pooled for the median and the 99th percentile; the counts are per run.
// After each run the characters' probes of one frame are timed on their own (probes_us,
// the median of 200 rounds).
void run_workload(benchmark::State& state, const workload::Layout& layout) {
    using Wall = std::chrono::steady_clock;
    std::vector<double> frame_us, probe_us;
    workload::Counts counts;
    int asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<workload::WorkloadW>(layout);
        state.ResumeTiming();
        w->run(workload::WorkloadW::kFrames, &frame_us);
        state.PauseTiming();
        counts = w->counts();
        asleep = w->boxes_asleep();
        workload::Counts scratch;
        for (int i = 0; i < 200; ++i) {
            const auto t0 = Wall::now();
            w->probe_all(scratch);
            probe_us.push_back(std::chrono::duration<double, std::micro>(Wall::now() - t0).count());
        }
        w.reset();
        state.ResumeTiming();
    }
    const double median = workload::percentile(frame_us, 0.5);
    const double p99 = workload::percentile(frame_us, 0.99);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["p99_over_median"] = median > 0 ? p99 / median : 0;
    state.counters["rays"] = static_cast<double>(counts.rays);
    state.counters["hits"] = static_cast<double>(counts.hits);
    state.counters["trigger_events"] = static_cast<double>(counts.trigger_events);
    state.counters["ticks"] = static_cast<double>(counts.ticks);
    state.counters["probes_us"] = workload::percentile(probe_us, 0.5);
    state.counters["boxes_asleep"] = asleep;
}

void WorkloadW(benchmark::State& state) { run_workload(state, {}); }

void WorkloadW160Characters(benchmark::State& state) {
    workload::Layout layout;
    layout.characters = 160;
    run_workload(state, layout);
}

void WorkloadW2000Boxes(benchmark::State& state) {
    workload::Layout layout;
    layout.loose_boxes = 2000;
    run_workload(state, layout);
}

} // namespace

BENCHMARK(WorkloadW)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkloadW160Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkloadW2000Boxes)->Unit(benchmark::kMillisecond);

} // namespace nt

BENCHMARK_MAIN();
