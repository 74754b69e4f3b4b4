#pragma once
// Counts heap allocations made while counting is on, through the global allocation functions
// (replaced in any test binary that uses this header) and through libraries' own allocator
// hooks, which call note_allocation(). The sanitizers bring their own allocator: there the
// count is not taken and counts_allocations() is false.
namespace nt::testkit {

bool counts_allocations();
void start_counting_allocations();
// Stops counting and returns how many allocations were made since the start.
long stop_counting_allocations();
// For allocator hooks of libraries that do not use the global functions.
void note_allocation();

} // namespace nt::testkit
