/*
 * Replaces the global new and delete with malloc and free, so that each new passes through
 * note_allocation(), which adds to an atomic counter while a flag is up. Starting zeroes the
 * counter before raising the flag; stopping lowers the flag before reading the total.
 */
#include "tests/testkit/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted(std::size_t n) {
    nt::testkit::note_allocation();
    // malloc(0) may return null, which the next line would take for exhausted memory, so an empty
    // request asks for one byte.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

namespace nt::testkit {

void note_allocation() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void start_counting_allocations() {
    g_allocations = 0;
    g_counting = true;
}
long stop_counting_allocations() {
    g_counting = false;
    return g_allocations.load();
}

#ifndef __SANITIZE_ADDRESS__
bool counts_allocations() { return true; }
#else
bool counts_allocations() { return false; }
#endif

} // namespace nt::testkit

#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
