// Game-like frames: workload W (a level, loose boxes, triggers, forty characters casting rays,
// timed calls) through the normal frame loop, headless; and the same world scaled up to 160
// characters or 2 000 loose boxes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/workload/workload_w.h"

namespace nt {

namespace {

using Wall = std::chrono::steady_clock;

constexpr int kRuns = 5; // workload runs in one benchmark iteration

// Frame times of a series of runs: pooled, and each frame's best over the runs.
struct Frames {
    std::vector<double> pooled, best, run;
    void add_run() {
        pooled.insert(pooled.end(), run.begin(), run.end());
        if (best.empty()) best = run;
        for (std::size_t i = 0; i < best.size() && i < run.size(); ++i) best[i] = std::min(best[i], run[i]);
    }
};

// One run of 1800 frames (building the world is not in the frame times), then the
// characters' probes of one frame timed on their own, 200 times.
void one_run(const workload::Layout& layout, Frames& frames, std::vector<double>& probe_us, workload::Counts& counts,
             int& asleep) {
    auto w = std::make_unique<workload::WorkloadW>(layout);
    frames.run.clear();
    w->run(workload::WorkloadW::kFrames, &frames.run);
    frames.add_run();
    counts = w->counts();
    asleep = w->boxes_asleep();
    workload::Counts scratch;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = Wall::now();
        w->probe_all(scratch);
        probe_us.push_back(std::chrono::duration<double, std::micro>(Wall::now() - t0).count());
    }
}

// Each iteration makes kRuns runs of `layout` (and, given `reference`, as many runs of it in
// turn with them, so both meet the same machine). Counters:
//  median_us, p99_us, p99_over_median: all frames of all runs pooled;
//  best_median_us, best_p99_us: each frame's best time over the runs, which leaves out most
//    of what other programs on the machine add;
//  rays, hits, trigger_events, ticks, boxes_asleep: of one run (they do not vary);
//  probes_us: the characters' probes of one frame (median);
//  added_us (with a reference): best_median_us less the reference's.
void run_workload(benchmark::State& state, const workload::Layout& layout, const workload::Layout* reference = nullptr) {
    Frames frames, reference_frames;
    std::vector<double> probe_us, reference_probes;
    workload::Counts counts, reference_counts;
    int asleep = 0, reference_asleep = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRuns; ++r) {
            one_run(layout, frames, probe_us, counts, asleep);
            if (reference) one_run(*reference, reference_frames, reference_probes, reference_counts, reference_asleep);
        }
    }
    const double median = workload::percentile(frames.pooled, 0.5);
    const double p99 = workload::percentile(frames.pooled, 0.99);
    const double best_median = workload::percentile(frames.best, 0.5);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["p99_over_median"] = median > 0 ? p99 / median : 0;
    state.counters["best_median_us"] = best_median;
    state.counters["best_p99_us"] = workload::percentile(frames.best, 0.99);
    state.counters["rays"] = static_cast<double>(counts.rays);
    state.counters["hits"] = static_cast<double>(counts.hits);
    state.counters["trigger_events"] = static_cast<double>(counts.trigger_events);
    state.counters["ticks"] = static_cast<double>(counts.ticks);
    state.counters["probes_us"] = workload::percentile(probe_us, 0.5);
    state.counters["boxes_asleep"] = asleep;
    if (reference) state.counters["added_us"] = best_median - workload::percentile(reference_frames.best, 0.5);
}

void WorkloadW(benchmark::State& state) { run_workload(state, {}); }

void WorkloadW160Characters(benchmark::State& state) {
    workload::Layout layout;
    layout.characters = 160;
    run_workload(state, layout);
}

// added_us: what the 1 500 boxes more (settled and asleep) add to a frame of workload W.
void WorkloadW2000Boxes(benchmark::State& state) {
    workload::Layout layout;
    layout.loose_boxes = 2000;
    const workload::Layout w;
    run_workload(state, layout, &w);
}

} // namespace

BENCHMARK(WorkloadW)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkloadW160Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkloadW2000Boxes)->Unit(benchmark::kMillisecond);

} // namespace nt

BENCHMARK_MAIN();
