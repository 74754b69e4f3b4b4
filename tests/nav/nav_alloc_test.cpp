// Steady-state crowd updates and mesh queries do not touch the heap: counted through the
// global allocation functions and the navigation library's own allocator hook.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <recastnavigation/DetourAlloc.h>

#include "tests/nav/nav_level.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* detour_alloc(std::size_t n, dtAllocHint) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void detour_free(void* p) { std::free(p); }
} // namespace

#ifndef __SANITIZE_ADDRESS__
#define NT_COUNT_ALLOCATIONS 1
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace nt {
namespace {

using namespace navtest;

TEST(NavAllocation, SteadyChaseFramesAndQueriesAllocateNothing) {
#ifndef NT_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocation counting is off in sanitizer builds";
#endif
    dtAllocSetCustom(detour_alloc, detour_free);
    {
        World w(testkit::quiet_config());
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
        NavPath path;
        NavPoint p;
        NavRaycastHit hit;
        int found = 0;
        auto frame = [&] {
            t += 1.0f / 60;
            target.transform().set_position(Vec3(8 * std::cos(0.25f * t), 0, 8 + 4 * std::sin(0.25f * t)));
            for (NavigationAgent* a : agents) a->set_destination(target.transform().position());
            nav.update_agents(1.0f / 60);
            found += nav.mesh().find_path(Vec3(-10, 0, -10), target.transform().position(), path) == NavStatus::Complete;
            found += nav.mesh().nearest_point(target.transform().position(), &p);
            found += nav.mesh().raycast(Vec3(-10, 0, -10), target.transform().position(), &hit);
        };
        for (int i = 0; i < 900; ++i) frame();
        g_allocations = 0;
        g_counting = true;
        for (int i = 0; i < 240; ++i) frame();
        g_counting = false;
        EXPECT_EQ(g_allocations.load(), 0);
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
