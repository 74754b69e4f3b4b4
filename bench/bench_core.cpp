// Core costs: handler dispatch, scheduling a timed call, a store read, loading a scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/scenes.h"

namespace nt {

// A component with almost no work of its own, so the timings show the engine's cost around it.
// on_frame serves the dispatch test and Ping is the target of timed calls.
class Spinner : public Component {
    NT_COMPONENT(Spinner)
public:
    float angle = 0;
    float speed = 1;
    int counter = 0;
    void on_frame() override { angle += speed; }
    void Ping() { ++counter; }
};

// These names are the link to text: SceneLoad's JSON sets "speed", and invoke() finds "Ping".
// `angle` and `counter` are not described, as nothing refers to them by name.
NT_DESCRIBE(Spinner, Component) {
    NT_FIELD(speed);
    b.method("Ping", &Spinner::Ping);
}

using Wall = std::chrono::steady_clock;
static double elapsed_ns(Wall::time_point since) {
    return std::chrono::duration<double, std::nano>(Wall::now() - since).count();
}

static WorldConfig quiet() {
    WorldConfig c;
    c.log_to_stderr = false;
    return c;
}

static void HandlerDispatch(benchmark::State& state) {
    World world(quiet());
    constexpr int kComponents = 10000;
    for (int i = 0; i < kComponents; ++i) world.create_object("s").add<Spinner>();
    world.step(0.016f); // start handlers
    const auto t0 = Wall::now();
    for (auto _ : state) world.step(0.016f);
    // The whole step is divided by the 10000 components, so the fixed cost of a step is spread
    // over them too.
    state.counters["ns_per_handler"] = elapsed_ns(t0) / (static_cast<double>(state.iterations()) * kComponents);
}

static void ScheduleTimedCall(benchmark::State& state) {
    World world(quiet());
    auto& s = world.create_object("s").add<Spinner>();
    int n = 0;
    double paused_ns = 0;
    const auto t0 = Wall::now();
    for (auto _ : state) {
        // Delays run from 1000 to 2023 seconds, so calls land at differing times and none comes
        // due while scheduling is measured.
        s.invoke("Ping", 1000.0f + static_cast<float>(n & 1023));
        if (++n % 4096 == 0) {
            state.PauseTiming();
            // PauseTiming stops the library's clock but not the one started at t0, so the cleanup
            // is timed separately and subtracted at the end.
            const auto p0 = Wall::now();
            // Cancelled before the clock moves, so Ping is not run 4096 times. The jump of 5000 is
            // beyond the longest delay of 2023, which makes the whole batch come due in one step.
            s.cancel_invoke();
            world.clock().time += 5000; // the cancelled calls come due and return to the pool
            world.step(0.016f);
            paused_ns += elapsed_ns(p0);
            state.ResumeTiming();
        }
    }
    state.counters["ns_per_schedule"] = (elapsed_ns(t0) - paused_ns) / static_cast<double>(state.iterations());
}

static void StoreRead(benchmark::State& state) {
    PreferenceStore store;
    // Filler keys, so that the lookup of "arrows" has others to tell it from.
    for (int i = 0; i < 200; ++i) store.set_int("key" + std::to_string(i), i);
    store.set_int("arrows", 30);
    int sum = 0;
    const auto t0 = Wall::now();
    for (auto _ : state) {
        sum += store.get_int("arrows");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_store_read"] = elapsed_ns(t0) / static_cast<double>(state.iterations());
}

// A store of 10 000 keys, one of them changed each frame, written at the end of the frame
// as the world does: the time the frame thread spends in the flush.
static void StoreFlush(benchmark::State& state) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/nt-bench-store";
    std::filesystem::create_directories(dir);
    {
        // The inner scope destroys the store before its folder is removed below.
        PreferenceStore store(dir + "/prefs.json");
        for (int i = 0; i < 10000; ++i) {
            const std::string key = "key" + std::to_string(i);
            if (i % 3 == 0) store.set_int(key, i);
            else if (i % 3 == 1) store.set_float(key, static_cast<float>(i) * 0.37f);
            else store.set_text(key, "text value " + std::to_string(i));
        }
        // Writes the 10000 new keys before the loop, so the first measured flush does not carry
        // them all.
        store.flush(true);
        int frame = 0;
        double flush_ns = 0;
        for (auto _ : state) {
            // Picks multiples of 3 from 0 to 9999, which are the keys filled with integers above.
            // The store therefore never grows and no key changes type; frame 3334 starts over at
            // key0.
            store.set_int("key" + std::to_string((frame % 3334) * 3), frame);
            ++frame;
            // Covers the flush alone; building the key and setting the value stay out of the
            // counter, though the library's own time includes them.
            const auto t0 = Wall::now();
            if (!store.flush()) state.SkipWithError("the store could not be written");
            flush_ns += elapsed_ns(t0);
        }
        state.counters["us_per_flush_10k_keys"] = flush_ns / 1000.0 / static_cast<double>(state.iterations());
        store.flush(true);
    }
    std::filesystem::remove_all(dir);
}

static void SceneLoad(benchmark::State& state) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/nt-bench-content";
    std::filesystem::create_directories(dir + "/scenes");
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
        // Parents take the odd ids and children the even ones: 1 and 2 for i = 0, 1999 and 2000
        // for i = 999. So the 2000 ids do not collide.
        objects.push_back({{"id", i * 2 + 1}, {"name", "obj" + std::to_string(i)}, {"position", {i, 0, 0}},
                           {"components", {{{"type", "Spinner"}, {"speed", 2.0}}}},
                           {"children", {{{"id", i * 2 + 2}, {"name", "child"}, {"rotation", {0, 90, 0}}}}}});
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first load.
    std::ofstream(dir + "/scenes/big.json") << nlohmann::json{{"objects", objects}}.dump();
    ComponentRegistry registry;
    // Has to be done before loading, as the scene names this type in its components.
    registry.add<Spinner>();
    double total_ms = 0;
    for (auto _ : state) {
        // Built anew in each pass, so no load profits from content or objects of the one before.
        // Building and destroying them lies outside the span timed for the counter.
        Content content(registry, dir);
        World world(quiet());
        SceneManager scenes(world, content);
        const auto t0 = std::chrono::steady_clock::now();
        scenes.load_now("big"); // reads, parses and makes 2000 objects
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ms_scene_load"] = total_ms / static_cast<double>(state.iterations());
    std::filesystem::remove_all(dir);
}

} // namespace nt

BENCHMARK(nt::HandlerDispatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(nt::ScheduleTimedCall);
BENCHMARK(nt::StoreRead);
BENCHMARK(nt::StoreFlush)->Unit(benchmark::kMicrosecond);
// Fixed at five passes, so ms_scene_load is the mean of five loads.
BENCHMARK(nt::SceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
