// Physics: 20 humanoid ragdolls let go at once over rolling ground (a heightfield), from the
// moment they go limp until every bone has come to rest. s_to_rest: every pelvis slower than
// 0.1 for a quarter of a second (when the hero would get up); s_all_bones_still: every bone.
// us_per_step_20_ragdolls: the mean processor time of a step in the first 3 s.
#include <chrono>
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>
#include <time.h>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/physics/physics.h"

namespace {

// The step's own processor time: on a shared machine the wall clock also counts the waits for
// a core (the program reports both).
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}
using Clock = std::chrono::steady_clock;
constexpr int kRagdolls = 20;
constexpr int kBoneLayer = 10;
constexpr float kDt = 0.02f;
constexpr int kMaxSteps = 500; // 10 s
constexpr float kRestSpeed = 0.1f;
constexpr int kTimedSteps = 150; // the steps timed: the first 3 s, in which they fall and settle

struct RagdollWorld {
    nt::ComponentRegistry registry;
    nt::World world{[] {
        nt::WorldConfig c;
        c.log_to_stderr = false;
        return c;
    }()};
    nt::PhysicsSystem& phys = world.add_subsystem<nt::PhysicsSystem>(world);
    std::vector<nt::Object*> figures;
    std::vector<nt::RigidBody*> bodies;

    RagdollWorld() {
        nt::register_physics_components(registry);
        nt::Object& ground = world.create_object("terrain");
        ground.transform().set_position({-20, -1, -20});
        auto& hf = ground.add<nt::CollisionHeightfield>();
        hf.size = {40, 2, 40};
        constexpr int n = 41;
        std::vector<float> heights(n * n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                heights[r * n + c] = 0.5f + 0.15f * std::sin(c * 0.45f) * std::cos(r * 0.35f);
        hf.set_heights(n, n, heights);
        phys.physics_world().set_layer_collision(kBoneLayer, kBoneLayer, false);
        for (int i = 0; i < kRagdolls; ++i) {
            nt::Object& f = world.create_object("figure");
            const float x = static_cast<float>(i % 5) * 3.0f - 6.0f, z = static_cast<float>(i / 5) * 3.0f - 4.5f;
            f.transform().set_position({x, 1.5f + 0.1f * static_cast<float>(i % 3), z});
            f.transform().set_rotation(nt::euler_degrees({0, 37.0f * static_cast<float>(i), 0}));
            nt::build_humanoid(f, nt::plain_look(), nullptr, false, false);
            nt::build_humanoid_ragdoll(f, registry, 20, kBoneLayer);
            figures.push_back(&f);
        }
        phys.flush();
        for (nt::Object* f : figures)
            for (nt::RigidBody* b : f->get_all_in_children<nt::RigidBody>(true)) bodies.push_back(b);
        // limp all at once, each with a little of a run's momentum
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const float a = 0.9f * static_cast<float>(i);
            nt::set_ragdoll_dynamic(*figures[i], true, nullptr, {2 * std::cos(a), -3, 2 * std::sin(a)});
        }
    }
    // every bone slower than the rest speed, or (pelvis_only) every pelvis: the hero's get-up rule
    bool at_rest(bool pelvis_only) const {
        for (const nt::RigidBody* b : bodies)
            if ((!pelvis_only || b->object().has_tag("RootBone")) && glm::length(b->velocity()) > kRestSpeed) return false;
        return true;
    }
};

void BM_PhysicsRagdolls20(benchmark::State& state) {
    double stepping = 0, wall = 0, rest_time = 0, all_still_time = 0;
    long long steps = 0, episodes = 0;
    for (auto _ : state) {
        auto w = std::make_unique<RagdollWorld>();
        double t = 0, cpu = 0;
        int step = 0, still = 0, pelvis_still = 0;
        float rest_at = kMaxSteps * kDt, pelvis_rest_at = kMaxSteps * kDt;
        // at rest once it has stayed slow for a quarter of a second
        auto settle = [&](bool slow, int& count, float& at) {
            count = slow ? count + 1 : 0;
            if (count == 13 && at >= kMaxSteps * kDt) at = static_cast<float>(step + 1 - 12) * kDt;
        };
        for (; step < kMaxSteps && (step < kTimedSteps || rest_at >= kMaxSteps * kDt); ++step) {
            const auto t0 = Clock::now();
            const double c0 = thread_seconds();
            w->phys.physics_step(w->world, kDt);
            if (step < kTimedSteps) {
                t += std::chrono::duration<double>(Clock::now() - t0).count();
                cpu += thread_seconds() - c0;
            }
            settle(w->at_rest(true), pelvis_still, pelvis_rest_at);
            settle(w->at_rest(false), still, rest_at);
        }
        state.SetIterationTime(t);
        stepping += cpu;
        wall += t;
        steps += kTimedSteps;
        rest_time += pelvis_rest_at;
        all_still_time += rest_at;
        ++episodes;
    }
    state.counters["us_per_step_20_ragdolls"] = steps ? 1e6 * stepping / static_cast<double>(steps) : 0;
    state.counters["wall_us_per_step"] = steps ? 1e6 * wall / static_cast<double>(steps) : 0;
    state.counters["s_to_rest"] = episodes ? rest_time / static_cast<double>(episodes) : 0;
    state.counters["s_all_bones_still"] = episodes ? all_still_time / static_cast<double>(episodes) : 0;
    state.counters["bodies"] = kRagdolls * static_cast<double>(nt::humanoid_ragdoll_bodies().size());
}
BENCHMARK(BM_PhysicsRagdolls20)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
