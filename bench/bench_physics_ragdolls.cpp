// Physics: 20 humanoid ragdolls let go at once over rolling ground (a heightfield), from the
// moment they go limp until every bone has come to rest.
#include <chrono>
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/physics/physics.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRagdolls = 20;
constexpr int kBoneLayer = 10;
constexpr float kDt = 0.02f;
constexpr int kMaxSteps = 500; // 10 s
constexpr float kRestSpeed = 0.1f;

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
    bool at_rest() const {
        for (const nt::RigidBody* b : bodies)
            if (glm::length(b->velocity()) > kRestSpeed) return false;
        return true;
    }
};

void BM_PhysicsRagdolls20(benchmark::State& state) {
    double stepping = 0, rest_time = 0;
    long long steps = 0, episodes = 0;
    for (auto _ : state) {
        auto w = std::make_unique<RagdollWorld>();
        double t = 0;
        int step = 0, still = 0;
        float rest_at = kMaxSteps * kDt;
        for (; step < kMaxSteps; ++step) {
            const auto t0 = Clock::now();
            w->phys.physics_step(w->world, kDt);
            t += std::chrono::duration<double>(Clock::now() - t0).count();
            // at rest once every bone has stayed slow for a quarter of a second
            if (w->at_rest()) {
                if (++still == 13) {
                    rest_at = static_cast<float>(step + 1 - 12) * kDt;
                    ++step;
                    break;
                }
            } else {
                still = 0;
            }
        }
        state.SetIterationTime(t);
        stepping += t;
        steps += step;
        rest_time += rest_at;
        ++episodes;
    }
    state.counters["us_per_step_20_ragdolls"] = steps ? 1e6 * stepping / static_cast<double>(steps) : 0;
    state.counters["s_to_rest"] = episodes ? rest_time / static_cast<double>(episodes) : 0;
    state.counters["bodies"] = kRagdolls * static_cast<double>(nt::humanoid_ragdoll_bodies().size());
}
BENCHMARK(BM_PhysicsRagdolls20)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
