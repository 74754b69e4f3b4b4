// Projectiles in flight: 300 arrows, red arrows and shurikens from the game's templates fly out
// from the middle of a ring of 40 training targets over open ground, headless, through the
// normal frame loop. Those that stick (in a target or the ground) are replaced between frames,
// so every timed frame has 300 in the air. The same world without projectiles is timed too.
//   us_per_frame_300_projectiles: median frame with them less the median frame without
//   us_per_frame_total, us_per_frame_without: the two medians
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/headless_game.h"
#include "bench/workload/workload_w.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/combat/move.h"

namespace nt {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCharacters = 40, kProjectiles = 300;
constexpr float kRing = 15;

struct Range {
    HeadlessGame headless;
    Random rng{11};
    std::vector<CompRef<game::move>> flying;

    Range() {
        World& w = world();
        Object& ground = w.create_object("Ground");
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add<CollisionBox>().set_size(Vec3(1200, 1, 1200));
        Object& cam = w.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position(Vec3(0, 1.6f, 0));
        cam.add<Camera>();
        for (int i = 0; i < kCharacters; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kCharacters;
            w.spawn("TrainingDummy", Vec3(std::sin(a) * kRing, 0, std::cos(a) * kRing),
                    glm::angleAxis(a + 3.14159f, Vec3(0, 1, 0)));
        }
        for (int i = 0; i < 30; ++i) w.step(kFrame);
    }
    World& world() { return headless.world(); }

    // (An arrow leaves its leader point at the start, and a timed removal is pending from then.)
    static bool in_flight(const CompRef<game::move>& r) {
        const game::move* m = r.get();
        return m && !m->stop && !m->stop1 && !m->stop2;
    }

    // One projectile of the mix (6 arrows : 2 red arrows : 2 shurikens), out from the middle.
    void launch(int i) {
        World& w = world();
        const float yaw = rng.range(0.0f, 6.2831853f);
        const float pitch = rng.range(-0.02f, 0.06f);
        const Quat q = glm::angleAxis(yaw, Vec3(0, 1, 0)) * glm::angleAxis(-pitch, Vec3(1, 0, 0));
        const Vec3 at(rng.range(-1.0f, 1.0f), 1.4f, rng.range(-1.0f, 1.0f));
        const char* kind = i % 10 < 6 ? "Arrow" : i % 10 < 8 ? "ArrowRed" : "Shuriken";
        if (Object* p = w.spawn(kind, at, q))
            if (game::move* m = p->get_in_children<game::move>(true)) flying.emplace_back(m);
    }

    void refill() {
        std::erase_if(flying, [&](const CompRef<game::move>& r) { return !in_flight(r); });
        for (int i = static_cast<int>(flying.size()); i < kProjectiles; ++i) launch(i);
    }
};

double frame_us(World& w) {
    const auto t0 = std::chrono::steady_clock::now();
    w.step(kFrame);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void Projectiles300(benchmark::State& state) {
    Range with, without;
    // Settle: the first wave starts, shurikens drop, the aim tests decide.
    for (int i = 0; i < 120; ++i) {
        with.refill();
        with.world().step(kFrame);
        without.world().step(kFrame);
    }
    std::vector<double> a, b;
    int in_air = 0, frames = 0;
    for (auto _ : state) {
        with.refill();
        with.world().step(0); // the new ones start, untimed
        in_air += static_cast<int>(with.flying.size());
        ++frames;
        a.push_back(frame_us(with.world()));
        b.push_back(frame_us(without.world()));
    }
    const double ma = workload::percentile(a, 0.5), mb = workload::percentile(b, 0.5);
    state.counters["us_per_frame_300_projectiles"] = ma - mb;
    state.counters["us_per_frame_total"] = ma;
    state.counters["us_per_frame_without"] = mb;
    state.counters["p99_us_total"] = workload::percentile(a, 0.99);
    state.counters["in_flight"] = frames ? static_cast<double>(in_air) / frames : 0;
}

} // namespace

BENCHMARK(Projectiles300)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace nt
