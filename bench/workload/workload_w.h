#pragma once
// Workload W: a fixed game-like world (a level of static boxes, a pile of loose boxes, trigger
// volumes and forty characters probing with rays), built from scene objects and components
// the way game code builds them, and run through the normal frame loop.
//
//   nt::workload::WorkloadW w;          // builds the world
//   std::vector<double> us;
//   w.run(1800, &us);                    // frame times in microseconds
//   w.counts().rays ...
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace nt::workload {

struct Counts {
    std::int64_t rays = 0;
    std::int64_t hits = 0;
    std::int64_t hits_by_probe[8] = {}; // the eight rays in the order they are cast
    std::int64_t trigger_events = 0; // enters and exits seen by the characters
    std::int64_t ticks = 0;          // repeating timed calls of the characters
};

// Shape of the world; the defaults are the workload's.
struct Layout {
    int walls = 100;
    // Loose boxes come in piles of 500; further piles stand beside the first, in a row of
    // two along x (22 m apart) and rows 25 m apart along z.
    int loose_boxes = 500;
    int triggers = 20;
    int characters = 40;
    float gravity = 9.8f;
};

class CircleWalker;

class WorkloadW {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kFrames = 1800;
    static constexpr int kFirstTimedFrame = 300;

    explicit WorkloadW(const Layout& layout = {});
    ~WorkloadW();

    World& world() { return *world_; }
    const Counts& counts() const { return counts_; }

    // Runs `frames` frames of 1/60 s. If `frame_us` is given, appends the wall time of every
    // frame from kFirstTimedFrame on, in microseconds.
    void run(int frames, std::vector<double>* frame_us = nullptr);
    // One frame.
    void step() { world_->step(kFrame); ++frame_; }
    int frame() const { return frame_; }

    // Every character's probes of one frame, outside the frame loop, counted into `counts`.
    void probe_all(Counts& counts);
    // Loose boxes at rest (asleep) now.
    int boxes_asleep() const;

private:
    void untimed_frames(int frames);
    // The timed part of a run, in a function of its own so a profiler can single it out.
    void timed_frames(int frames, std::vector<double>* frame_us);

    std::unique_ptr<World> world_;
    Counts counts_;
    std::vector<CircleWalker*> walkers_;
    int frame_ = 0;
};

// The value below which a fraction `q` (0..1) of the samples lie (nearest rank); sorts `v`.
double percentile(std::vector<double>& v, double q);

} // namespace nt::workload
