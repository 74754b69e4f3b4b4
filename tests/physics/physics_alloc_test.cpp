// Steady-state physics steps and casts do not touch the heap: counted through the global
// allocation functions and the physics library's own allocator hook.
#include <cmath>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "tests/testkit/allocations.h"
#include "tests/testkit/testkit.h"

namespace {
void* bullet_alloc(std::size_t n) {
    nt::testkit::note_allocation();
    return std::malloc(n);
}
void bullet_free(void* p) { std::free(p); }
} // namespace


namespace nt {
namespace {

class Counter : public Component {
    NT_COMPONENT(Counter)
public:
    int events = 0;
    void on_trigger_enter(Collider&) override { ++events; }
    void on_trigger_exit(Collider&) override { ++events; }
    void on_collision_enter(const Collision&) override { ++events; }
};
} // namespace
} // namespace nt

#include "engine/core/describe.h"
namespace nt {
namespace {
NT_DESCRIBE(Counter, Component) {}

TEST(PhysicsAllocation, SteadyStepsAndCastsAllocateNothing) {
    if (!testkit::counts_allocations())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    btAlignedAllocSetCustom(bullet_alloc, bullet_free);
    // The movers and the volumes they cross stand on a circle clear of the pile, whose towers
    // scatter boxes up to about 14 m when they fall: a box knocked about is not a steady step.
    constexpr float kPath = 25;
    {
        World world(testkit::quiet_config());
        PhysicsSystem& phys = world.add_subsystem<PhysicsSystem>(world);
        Object& ground = world.create_object("ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add<CollisionBox>().size = {200, 1, 200};
        std::vector<RigidBody*> boxes;
        for (int i = 0; i < 100; ++i) {
            Object& b = world.create_object("box");
            b.transform().set_position({static_cast<float>(i % 10) - 5, 1 + (i / 10) * 0.6f, 0});
            boxes.push_back(&b.add<RigidBody>());
            b.add<CollisionBox>().size = Vec3(0.5f);
            b.add<Counter>();
        }
        for (int i = 0; i < 10; ++i) {
            Object& t = world.create_object("volume");
            t.transform().set_position({std::cos(i * 0.628f) * kPath, 1, std::sin(i * 0.628f) * kPath});
            auto& c = t.add<CollisionBox>();
            c.size = Vec3(2.0f);
            c.trigger = true;
            t.add<Counter>();
        }
        std::vector<Object*> movers;
        for (int i = 0; i < 10; ++i) {
            Object& m = world.create_object("mover");
            m.add<RigidBody>().kinematic_mode = true;
            m.add<CollisionCapsule>().radius = 0.4f;
            m.add<Counter>();
            movers.push_back(&m);
        }
        float phase = 0;
        RaycastHit hit;
        RaycastHit all[8];
        Collider* near[16];
        int hits = 0;
        auto frame = [&] {
            phase += 0.02f;
            for (std::size_t i = 0; i < movers.size(); ++i) {
                const float a = phase * 0.3f + i * 0.628f;
                movers[i]->transform().set_position({std::cos(a) * kPath, 1, std::sin(a) * kPath});
            }
            phys.physics_step(world, 0.02f);
            phys.after_physics(world);
            for (Object* m : movers) {
                const Vec3 p = m->transform().position();
                CastFilter own;
                own.ignore_body = m->get<RigidBody>();
                for (int r = 0; r < 8; ++r) hits += phys.raycast(p + Vec3(0, 1, 0), Vec3(std::cos(r), -1, std::sin(r)), 2, &hit, own);
                hits += phys.sphere_cast(p, 0.3f, {1, 0, 0}, 2, &hit, own);
                hits += phys.capsule_cast(p, p + Vec3(0, 1, 0), 0.3f, {0, 0, 1}, 2, &hit, own);
                hits += phys.raycast_all(p + Vec3(0, 3, 0), {0, -1, 0}, 5, all, own);
                hits += phys.overlap_sphere(p, 1.5f, near, own);
                hits += phys.linecast(p, p + Vec3(0, -3, 0), &hit);
            }
        };
        // The solver's pools grow to the largest island seen (amortised); once the pile has
        // settled under the movers nothing may allocate. Falling asleep is not steady (the
        // broadphase moves a sleeper's leaf): wait until every box sleeps.
        auto settled = [&] {
            for (RigidBody* b : boxes)
                if (!b->sleeping()) return false;
            return true;
        };
        for (int i = 0; i < 3000 && (i < 1000 || !settled()); ++i) frame();
        ASSERT_TRUE(settled());
        for (int i = 0; i < 50; ++i) frame();
        testkit::start_counting_allocations();
        for (int i = 0; i < 200; ++i) frame();
        EXPECT_EQ(testkit::stop_counting_allocations(), 0);
        EXPECT_GT(hits, 0);
        int events = 0;
        for (Counter* c : world.find_all_components<Counter>()) events += c->events;
        EXPECT_GT(events, 0);
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
}

} // namespace
} // namespace nt
