// Steady-state crowd updates and mesh queries do not touch the heap: counted through the
// global allocation functions and the navigation library's own allocator hook.
#include <cmath>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <recastnavigation/DetourAlloc.h>

#include "tests/testkit/allocations.h"
#include "tests/nav/nav_level.h"

namespace {
// Detour allocates through this hook, and malloc does not pass through operator new, so the hook
// has to note each allocation itself or the library's share would go uncounted.
void* detour_alloc(std::size_t n, dtAllocHint) {
    nt::testkit::note_allocation();
    return std::malloc(n);
}
void detour_free(void* p) { std::free(p); }
} // namespace


namespace nt {
namespace {

using namespace navtest;

TEST(NavAllocation, SteadyChaseFramesAndQueriesAllocateNothing) {
    if (!testkit::counts_allocations())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    // Installed before the world exists, so that memory Detour takes for the mesh and crowd is
    // later released by the matching function. The inner scope destroys the world before the
    // default allocator returns.
    dtAllocSetCustom(detour_alloc, detour_free);
    {
        World w(testkit::quiet_config());
        testkit::install<PhysicsSystem, NavigationSystem>(w);
        floor(w, 40);
        wall_with_gap(w);
        NavigationSystem& nav = navigation(w);
        ASSERT_TRUE(nav.build_from_scene());
        std::vector<NavigationAgent*> agents;
        for (int i = 0; i < 20; ++i) {
            auto& a = agent(w, "a", Vec3(-15 + (i % 5) * 3.0f, 0, -15 + (i / 5) * 2.0f));
            a.stopping_distance = 1;
            agents.push_back(&a);
        }
        Object& target = w.create_object("target");
        w.step(1.0f / 60);
        float t = 0;
        // Declared outside the frame lambda so that the path's corner storage can be reused from
        // one frame to the next.
        NavPath path;
        NavPoint p;
        NavRaycastHit hit;
        int found = 0;
        auto frame = [&] {
            t += 1.0f / 60;
            // The target circles at x -8 to 8 and z 4 to 12, beyond the wall from the agents'
            // start, at no more than 2 units a second.
            target.transform().set_position(Vec3(8 * std::cos(0.25f * t), 0, 8 + 4 * std::sin(0.25f * t)));
            for (NavigationAgent* a : agents) a->set_destination(target.transform().position());
            // Called directly instead of stepping the world, which keeps other systems' work out
            // of the count.
            nav.update_agents(1.0f / 60);
            found += nav.mesh().find_path(Vec3(-10, 0, -10), target.transform().position(), path) == NavStatus::Complete;
            found += nav.mesh().nearest_point(target.transform().position(), &p);
            found += nav.mesh().raycast(Vec3(-10, 0, -10), target.transform().position(), &hit);
        };
        // Fifteen simulated seconds let buffers reach their working size before counting starts.
        for (int i = 0; i < 900; ++i) frame();
        testkit::start_counting_allocations();
        for (int i = 0; i < 240; ++i) frame();
        EXPECT_EQ(testkit::stop_counting_allocations(), 0);
        // Proves that the queries did succeed, since failing ones could pass the zero check
        // without doing the work.
        EXPECT_GT(found, 0);
        EXPECT_EQ(nav.agents_on_mesh(), 20);
        // They caught up with the target.
        int close = 0;
        for (NavigationAgent* a : agents)
            close += glm::length(a->transform().position() - target.transform().position()) < 6;
        EXPECT_GT(close, 10);
    }
    dtAllocSetCustom(nullptr, nullptr);
}

} // namespace
} // namespace nt
