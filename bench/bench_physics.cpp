// Physics: our step (components, sync, events) against stepping the same Bullet world by hand,
// and 10 000 rays per frame.
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both worlds get this many boxes and the same start positions, so their step times can be
// compared.
constexpr int kBoxes = 500;
constexpr int kSteps = 300; // one episode: the pile falls, collides and settles (6 s)
constexpr float kDt = 0.02f;

// Rows of 20 boxes along x from 50 to 69. Each next row is 0.6 higher and one unit further in z,
// and z starts again after 20 rows. Box 437 has column 17 and row 21, so it starts at x 67, y
// 13.6, z -9. No two of the 0.5 cubes overlap at the start.
nt::Vec3 box_position(int i) {
    return {static_cast<float>(i % 20) - 10 + 60, 1 + static_cast<float>(i / 20) * 0.6f,
            static_cast<float>((i / 20) % 20) - 10};
}
// A 10 by 10 grid, 12 apart, from -54 to 54 in x and z. With its centre at y 1.5, a wall 3 high
// stands on the ground's top at y 0.
nt::Vec3 wall_position(int i) { return {static_cast<float>(i % 10) * 12 - 54, 1.5f, static_cast<float>(i / 10) * 12 - 54}; }

// --- our world: scene objects with components ---

struct OurWorld {
    nt::World world{[] {
        nt::WorldConfig c;
        c.log_to_stderr = false;
        return c;
    }()};
    // Must stay declared after world, which its initialiser uses.
    nt::PhysicsSystem& phys = world.add_subsystem<nt::PhysicsSystem>(world);
    OurWorld() {
        nt::Object& g = world.create_object("ground");
        g.transform().set_position({0, -0.5f, 0});
        g.add<nt::CollisionBox>().size = {200, 1, 200};
        for (int i = 0; i < 100; ++i) {
            nt::Object& w = world.create_object("wall");
            w.transform().set_position(wall_position(i));
            w.add<nt::CollisionBox>().size = {2, 3, 0.5f};
        }
        for (int i = 0; i < kBoxes; ++i) {
            nt::Object& b = world.create_object("box");
            b.transform().set_position(box_position(i));
            b.add<nt::RigidBody>();
            b.add<nt::CollisionBox>().size = nt::Vec3(0.5f);
        }
        // Done in the constructor, so its cost falls outside the timed steps.
        phys.flush();
    }
    void step() { phys.physics_step(world, kDt); }
};

// --- the same world straight on Bullet ---

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Keeps pointers to the four members above, which must be declared first so that they outlive
    // it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents, so these three shapes are half the sizes given to the boxes in
    // OurWorld.
    btBoxShape ground_shape{btVector3(100, 0.5f, 100)};
    btBoxShape wall_shape{btVector3(1, 1.5f, 0.25f)};
    btBoxShape box_shape{btVector3(0.25f, 0.25f, 0.25f)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareWorld() {
        // Bullet then refreshes the bounds of active objects only, so sleeping boxes cost less.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        // friction 0.6 against 0.6 as our average gives it; Bullet multiplies
        const float friction = std::sqrt(0.6f);
        auto add_static = [&](btCollisionShape* s, const btVector3& p) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(s);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setFriction(friction);
            world.addCollisionObject(o.get());
            statics.push_back(std::move(o));
        };
        add_static(&ground_shape, btVector3(0, -0.5f, 0));
        for (int i = 0; i < 100; ++i) {
            const nt::Vec3 p = wall_position(i);
            add_static(&wall_shape, btVector3(p.x, p.y, p.z));
        }
        btVector3 inertia;
        // With zero inertia Bullet would not let the boxes turn.
        box_shape.calculateLocalInertia(1.0f, inertia);
        // Bullet multiplies the spin by (1 - damping)^dt in each step. This value, about 0.0488,
        // makes that factor 1 / (1 + kDt * 0.05), so a step divides the spin by 1.001.
        const float angular_damping = 1.0f - std::pow(1.0f + kDt * 0.05f, -1.0f / kDt);
        for (int i = 0; i < kBoxes; ++i) {
            const nt::Vec3 p = box_position(i);
            btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, &box_shape, inertia);
            ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            ci.m_friction = friction;
            ci.m_angularDamping = angular_damping;
            // Lower than Bullet's defaults (0.8 and 1.0), so a box must be nearly still before it
            // can sleep.
            ci.m_linearSleepingThreshold = 0.1f;
            ci.m_angularSleepingThreshold = 0.1f;
            auto b = std::make_unique<btRigidBody>(ci);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    // The vectors are destroyed before world, which holds raw pointers to their objects, so these
    // must be taken out first.
    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    // Zero substeps makes Bullet take exactly one step of kDt, with no time carried over.
    void step() { world.stepSimulation(kDt, 0, kDt); }
};

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void BM_PhysicsStep500(benchmark::State& state) {
    double ours = 0, bare = 0;
    long long steps = 0;
    for (auto _ : state) {
        auto our_world = std::make_unique<OurWorld>();
        auto bare_world = std::make_unique<BareWorld>();
        // interleave short runs so both see the same machine state
        double t_ours = 0, t_bare = 0;
        // Ten chunks of 30 steps for each world. kSteps must stay a multiple of 30, or the count
        // added to steps below would not match the steps run.
        for (int chunk = 0; chunk < kSteps / 30; ++chunk) {
            auto t0 = Clock::now();
            for (int i = 0; i < 30; ++i) our_world->step();
            t_ours += seconds_since(t0);
            t0 = Clock::now();
            for (int i = 0; i < 30; ++i) bare_world->step();
            t_bare += seconds_since(t0);
        }
        // Only our steps count as the benchmark's time; Bullet's go into the counters alone.
        state.SetIterationTime(t_ours);
        ours += t_ours;
        bare += t_bare;
        steps += kSteps;
    }
    state.counters["us_per_step"] = 1e6 * ours / static_cast<double>(steps);
    state.counters["bullet_us_per_step"] = 1e6 * bare / static_cast<double>(steps);
    state.counters["ratio_to_bullet"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_PhysicsStep500)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The 200 steps (4 s) before the loop are untimed, and the world then stays still, so every frame
// casts the same rays.
void BM_PhysicsRays10k(benchmark::State& state) {
    OurWorld w;
    for (int i = 0; i < 200; ++i) w.step();
    // a fixed fan of rays over the level: half down onto the ground and the pile, half level
    std::vector<nt::Vec3> origins, dirs;
    for (int i = 0; i < 10000; ++i) {
        // Ray 4250 starts at x 0.37, z -7.47 and, being even, points down from y 5, where the
        // ground is within its reach of 10.
        const float x = static_cast<float>(i % 100) - 50 + 0.37f;
        const float z = static_cast<float>(i / 100) - 50 + 0.53f;
        if (i % 2 == 0) {
            origins.push_back({x, 5, z});
            dirs.push_back({0, -1, 0});
        } else {
            origins.push_back({x, 1, z});
            const float a = 0.7f * static_cast<float>(i);
            dirs.push_back({std::cos(a), 0, std::sin(a)});
        }
    }
    nt::RaycastHit hit;
    long long hits = 0, frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) hits += w.phys.raycast(origins[i], dirs[i], 10, &hit);
        ++frames;
    }
    state.counters["rays_per_frame"] = 10000;
    // Rate and invert together give elapsed seconds per ray: 100 ns is stored as 1e-7.
    state.counters["ns_per_ray"] = benchmark::Counter(static_cast<double>(frames) * 10000,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hit_ratio"] = frames ? static_cast<double>(hits) / (frames * 10000.0) : 0;
}
BENCHMARK(BM_PhysicsRays10k)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
