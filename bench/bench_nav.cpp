// Crowd cost: 10 to 160 agents chasing a target that walks a loop on a 100 x 100 level with
// walls. Each frame every agent is given the target's position again (as a chase does) and the
// crowd plans, steers and moves them. Reports, for N agents, us_per_frame_N_agents (the mean
// of that frame) and worst_over_mean_N_agents; also the build time of the level's mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics.h"

using namespace nt;

namespace {

void box(World& w, const Vec3& c, const Vec3& size) {
    Object& o = w.create_object("box");
    o.transform().set_position(c);
    o.add<CollisionBox>().size = size;
}

// A 100 x 100 floor with rows of wall segments (gaps between them) and a few pillars.
void build_level(World& w) {
    box(w, Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
    for (int row = -3; row <= 3; ++row)
        for (int seg = -4; seg <= 4; ++seg) {
            if ((seg + row) % 3 == 0) continue;  // gaps
            box(w, Vec3(seg * 11.0f, 1.5f, row * 13.0f + 6), Vec3(8, 3, 1));
        }
    for (int i = 0; i < 12; ++i)
        box(w, Vec3(-40 + i * 7.3f, 1.5f, -44 + (i % 4) * 2.5f), Vec3(1.5f, 3, 1.5f));
}

// Agent i's start on the floor: 16 to a row, two rows in each of the five lanes between the
// rows of walls (the lanes run along x at z = -26.5, -13.5, -0.5, 12.5 and 25.5).
Vec3 start(int i) {
    const int column = i % 16, row = (i / 16) % 10;
    const float lane = -26.5f + static_cast<float>(row / 2) * 13.0f;
    return Vec3(-45.0f + static_cast<float>(column) * 6.0f, 0, lane + (row % 2 ? 2.0f : -2.0f));
}

struct Chase {
    std::unique_ptr<World> world;
    NavigationSystem* nav = nullptr;
    std::vector<NavigationAgent*> agents;
    Object* target = nullptr;
    float t = 0;

    explicit Chase(int n) {
        WorldConfig c;
        c.headless = true;
        c.log_to_stderr = false;
        world = std::make_unique<World>(c);
        world->add_subsystem<PhysicsSystem>(*world);
        nav = &world->add_subsystem<NavigationSystem>(*world);
        build_level(*world);
        nav->build_from_scene();
        target = &world->create_object("hero");
        for (int i = 0; i < n; ++i) {
            Object& o = world->create_object("enemy");
            o.transform().set_position(start(i));
            auto& a = o.add<NavigationAgent>();
            a.stopping_distance = 1.5f;
            agents.push_back(&a);
        }
        world->step(1.0f / 60);  // start handlers: the agents join the crowd
        for (int i = 0; i < 120; ++i) frame();  // past the first plans
    }

    void frame() {
        t += 1.0f / 60;
        target->transform().set_position(Vec3(30 * std::cos(t * 0.2f), 0, 30 * std::sin(t * 0.2f)));
        const Vec3 p = target->transform().position();
        for (NavigationAgent* a : agents) a->set_destination(p);
        nav->update_agents(1.0f / 60);
    }
};

// One iteration: kRuns chases of kFrames timed frames each (after 120 untimed), each in a
// fresh world, so that every run sees the same frames. Counters for N agents:
//  us_per_frame_N_agents: the mean over the frames of each frame's best time over the runs,
//    which leaves out most of what other programs on the machine add;
//  worst_over_mean_N_agents: the slowest of those best times over that mean;
//  raw_us_per_frame, raw_worst_us: every frame of every run as measured.
constexpr int kRuns = 3;
constexpr int kFrames = 600;

void BM_CrowdChase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> best(kFrames, 1e30);
    double raw_total = 0, raw_worst = 0;
    long long raw_frames = 0;
    int on_mesh = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRuns; ++r) {
            Chase chase(n);
            on_mesh = chase.nav->agents_on_mesh();
            if (on_mesh != n) {
                state.SkipWithError("agents off the mesh");
                return;
            }
            for (int f = 0; f < kFrames; ++f) {
                const auto t0 = std::chrono::steady_clock::now();
                chase.frame();
                const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                best[f] = std::min(best[f], us);
                raw_total += us;
                raw_worst = std::max(raw_worst, us);
                ++raw_frames;
            }
        }
    }
    double sum = 0, worst = 0;
    for (double us : best) {
        sum += us;
        worst = std::max(worst, us);
    }
    const double mean = sum / kFrames;
    const std::string agents = std::to_string(n) + "_agents";
    state.counters["us_per_frame_" + agents] = mean;
    state.counters["worst_over_mean_" + agents] = mean > 0 ? worst / mean : 0;
    state.counters["raw_us_per_frame"] = raw_frames ? raw_total / static_cast<double>(raw_frames) : 0;
    state.counters["raw_worst_us"] = raw_worst;
    state.counters["agents_on_mesh"] = on_mesh;
}
BENCHMARK(BM_CrowdChase)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_BuildLevelMesh(benchmark::State& state) {
    WorldConfig c;
    c.headless = true;
    c.log_to_stderr = false;
    World w(c);
    w.add_subsystem<PhysicsSystem>(w);
    NavigationSystem& nav = w.add_subsystem<NavigationSystem>(w);
    build_level(w);
    for (auto _ : state) benchmark::DoNotOptimize(nav.build_from_scene());
    state.counters["polygons"] = nav.mesh().polygon_count();
    state.counters["tiles"] = nav.mesh().tile_count();
}
BENCHMARK(BM_BuildLevelMesh)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
