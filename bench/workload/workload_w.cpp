/*
 * Builds a physics scene in a headless world and steps it at a fixed frame time, so runs can be
 * timed and their ray, trigger and tick totals compared. The constructor lays out the scene and
 * points every walker at one shared tally. Each step then lets the walkers advance in the physics
 * step and cast their rays in the frame handler. A run splits its frames into an untimed warm-up
 * and a timed rest, and the percentile helper condenses the collected times.
 */
#include "bench/workload/workload_w.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/core/describe.h"
#include "engine/physics/physics.h"

namespace nt::workload {

// A character walking a circle around the origin on a kinematic capsule. It moves in the
// physics step, probes its surroundings with eight rays each frame (one batch), counts the
// trigger volumes it enters and leaves, and ticks twice a second.
class CircleWalker : public Component {
    NT_COMPONENT(CircleWalker)
public:
    float path_radius = 10;
    float phase = 0;      // radians
    float speed = 3;      // along the circle, units per second
    // Not owned. While null, the frame handler casts no rays, and trigger events and ticks go
    // uncounted.
    Counts* counts = nullptr;

    Vec3 path_point() const { return Vec3(std::cos(phase) * path_radius, 1.0f, std::sin(phase) * path_radius); }

    void on_start() override {
        body_ = object().get<RigidBody>();
        // Until this is set, probe returns without casting or counting.
        physics_ = &physics(world());
        invoke_repeating("Tick", 0.5f, 0.5f);
    }

    void on_physics_step() override {
        // Dividing by the radius turns path speed into an angle: 3 units/s on radius 10 is 0.3
        // rad/s, or 0.006 rad in a 0.02 s step. The radius must not be zero.
        phase += speed / path_radius * world().clock().current_delta();
        if (body_) body_->drive_to_position(path_point());
        else transform().set_position(path_point());
    }

    void on_frame() override {
        if (counts) probe(*counts);
    }

    void probe(Counts& c) {
        if (!physics_) return;
        const Vec3 p = transform().position();
        // f is tangent to the circle and r points outward from the origin. Both are unit length,
        // but the slanted mixes of the two are about 1.03 long and need normalizing.
        const Vec3 f(std::sin(phase), 0.0f, -std::cos(phase));
        const Vec3 r(std::cos(phase), 0.0f, std::sin(phase));
        const Vec3 u(0.0f, 1.0f, 0.0f);
        const RayQuery probes[8] = {
            {p + u, -u, 1.5f},
            {p + 1.8f * u, f, 0.64f},
            {p + 1.0f * u, f, 0.64f},
            {p + 0.6f * u, f, 0.64f},
            {p + u, glm::normalize(-r + f * 0.25f), 0.6f},
            {p + u, glm::normalize(r + f * 0.25f), 0.6f},
            {p + u, f, 0.6f},
            {p + 0.5f * u, f, 2.0f},
        };
        CastFilter filter;
        // The rays start within the walker's own capsule, so its body has to be left out of the
        // results.
        filter.ignore_body = body_;
        // the eight rays share one walk of the query trees
        RaycastHit hits[8];
        physics_->raycast_batch(probes, hits, filter);
        for (int i = 0; i < 8; ++i) {
            ++c.rays;
            if (hits[i].collider) {
                ++c.hits;
                // The index is the ray's place in the array above, so reordering the rays changes
                // what each slot means.
                ++c.hits_by_probe[i];
            }
        }
    }

    void on_trigger_enter(Collider&) override {
        if (counts) ++counts->trigger_events;
    }
    void on_trigger_exit(Collider&) override {
        if (counts) ++counts->trigger_events;
    }

    void Tick() {
        if (counts) ++counts->ticks;
    }

private:
    RigidBody* body_ = nullptr;
    PhysicsSystem* physics_ = nullptr;
};

NT_DESCRIBE(CircleWalker, Component) {
    NT_FIELD(path_radius);
    NT_FIELD(phase);
    NT_FIELD(speed);
    // on_start passes this same string to invoke_repeating, so rename both together.
    b.method("Tick", &CircleWalker::Tick);
}

namespace {

WorldConfig quiet_headless() {
    WorldConfig c;
    c.headless = true;
    c.log_to_stderr = false;
    return c;
}

// Takes half extents, doubled below because the collider wants its full size.
Object& static_box(World& w, const char* name, const Vec3& center, const Vec3& half, bool trigger = false) {
    Object& o = w.create_object(name);
    o.transform().set_position(center);
    auto& box = o.add<CollisionBox>();
    box.size = half * 2.0f;
    box.trigger = trigger;
    return o;
}

} // namespace

WorkloadW::WorkloadW(const Layout& layout) : world_(std::make_unique<World>(quiet_headless())) {
    World& w = *world_;
    w.clock().fixed_step = kFixedStep;
    w.add_subsystem<PhysicsSystem>(w);
    physics(w).set_gravity(Vec3(0.0f, -layout.gravity, 0.0f));

    static_box(w, "Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(100.0f, 0.5f, 100.0f));
    for (int i = 0; i < layout.walls; ++i)
        static_box(w, "Wall", Vec3(float(i % 10) * 12 - 54, 1.5f, float(i / 10) * 12 - 54), Vec3(1.0f, 1.5f, 0.25f));
    // Each pile has rows of 20 along x, and every further row is 0.6 higher and 1 further along z.
    // Box 45 is column 5, row 2: (55, 2.2, -8). Rows 20 to 24 start again at z = -10, above the
    // first ones.
    for (int n = 0; n < layout.loose_boxes; ++n) {
        const int pile = n / 500, i = n % 500;
        const Vec3 offset(float(pile % 2) * 22, 0, float(pile / 2) * 25);
        Object& o = w.create_object("Box");
        o.transform().set_position(
            offset + Vec3(float(i % 20) - 10 + 60, 1.0f + float(i / 20) * 0.6f, float((i / 20) % 20) - 10));
        o.add<CollisionBox>().size = Vec3(0.5f);
        o.add<RigidBody>().mass = 1.0f;
    }
    // Spacing is fixed at a twentieth of a turn, so triggers past 20 land on earlier ones. Only
    // the walkers on the radius 20 path pass through them.
    for (int i = 0; i < layout.triggers; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / 20.0f;
        static_box(w, "Trigger", Vec3(std::cos(a) * 20, 1.0f, std::sin(a) * 20), Vec3(1.0f), true);
    }
    for (int i = 0; i < layout.characters; ++i) {
        Object& o = w.create_object("Character");
        auto& walker = o.add<CircleWalker>();
        // Radii cycle through 10, 15, 20, 25 and 30.
        walker.path_radius = 10.0f + float(i % 5) * 5.0f;
        walker.phase = 0.7f * float(i);
        walker.counts = &counts_;
        walkers_.push_back(&walker);
        o.transform().set_position(walker.path_point());
        auto& capsule = o.add<CollisionCapsule>();
        capsule.radius = 0.4f;
        capsule.height = 2.0f;
        auto& body = o.add<RigidBody>();
        body.kinematic_mode = true;
        body.gravity_enabled = false;
    }
}

WorkloadW::~WorkloadW() = default;

void WorkloadW::run(int frames, std::vector<double>* frame_us) {
    // The warm-up counts frames since construction, not per run: a fresh run of 1800 gives 300
    // untimed and 1500 timed, a second run times all of its frames. The inner max keeps the
    // clamp's bounds in order for a negative count.
    const int warm = std::clamp(kFirstTimedFrame - frame_, 0, std::max(frames, 0));
    untimed_frames(warm);
    timed_frames(frames - warm, frame_us);
}

void WorkloadW::untimed_frames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

[[gnu::noinline]] void WorkloadW::timed_frames(int frames, std::vector<double>* frame_us) {
    using Wall = std::chrono::steady_clock;
    // Reserving up front keeps the vector from reallocating between timed frames.
    if (frame_us) frame_us->reserve(frame_us->size() + std::max(0, frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Wall::now();
        step();
        const auto t1 = Wall::now();
        if (frame_us) frame_us->push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
}

// Neither steps the world nor touches the workload's own tally, unless that is what the caller
// passes.
void WorkloadW::probe_all(Counts& counts) {
    for (CircleWalker* w : walkers_) w->probe(counts);
}

int WorkloadW::boxes_asleep() const {
    int n = 0;
    // Characters have bodies too, but kinematic ones, so they are filtered out.
    for (RigidBody* b : world_->find_all_components<RigidBody>())
        if (!b->kinematic() && b->sleeping()) ++n;
    return n;
}

double percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Ranks count from 1: for four samples and q = 0.5 the rank is 2, index 1. A q of 0 gives rank
    // 0, which maps to the smallest sample.
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * double(v.size()));
    const std::size_t i = rank < 1 ? 0 : std::size_t(rank) - 1;
    return v[std::min(i, v.size() - 1)];
}

} // namespace nt::workload
