/*
 * Simulates a pool of particles on the CPU and writes them out as vertices for drawing. The first
 * live_ slots of the pool are the living ones; births append at that end and a death moves the
 * last one into the gap, so particles do not keep their order. on_frame drives simulate, which
 * ages and moves the living, then emits what the rate and burst call for, then stores the bounds.
 * append_vertices only reads that state.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/frame_data.h"
#include "engine/render/render_system.h"

namespace nt {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr int kMaxCapacity = 1 << 16;
} // namespace

NT_DESCRIBE(ParticleEmitter, Component) {
    NT_FIELD(capacity);
    NT_FIELD(play_on_start);
    NT_FIELD(looping);
    NT_FIELD(duration);
    NT_FIELD(rate);
    NT_FIELD(burst);
    NT_FIELD(lifetime);
    NT_FIELD(speed);
    NT_FIELD(spread);
    NT_FIELD(radius);
    NT_FIELD(size);
    NT_FIELD(size_jitter);
    NT_FIELD(color_start);
    NT_FIELD(color_end);
    NT_FIELD(intensity);
    NT_FIELD(gravity);
    NT_FIELD(drag);
    NT_FIELD(stretch);
    NT_ENUM(blend, {"Alpha", "Additive"});
    NT_FIELD(destroy_when_done);
    b.state("live", &ParticleEmitter::live_);
    b.state("emitting", &ParticleEmitter::emitting_);
    b.method("Play", &ParticleEmitter::play);
    b.method("Stop", &ParticleEmitter::stop);
}

// The lower seed limit of 1 matters: from a zero state random01 would return 0 for ever.
void ParticleEmitter::on_create() {
    // Each emitter draws from its own sequence, seeded from the world's (--seed).
    seed_ = static_cast<std::uint32_t>(world().random().range(1, 0x7fffffff));
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void ParticleEmitter::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

void ParticleEmitter::on_start() {
    pool_.resize(static_cast<std::size_t>(std::clamp(capacity, 0, kMaxCapacity)));
    if (play_on_start) play();
}

void ParticleEmitter::on_frame() {
    simulate(world().clock().delta);
    // played_ keeps an emitter that has not been started yet from removing its object at once;
    // clearing it below makes the request go out once.
    if (destroy_when_done && played_ && !is_playing()) {
        // An effect of several emitters goes once the last of them below this one is done.
        for (const ParticleEmitter* e : object().get_all_in_children<ParticleEmitter>())
            if (e != this && e->is_playing()) return;
        played_ = false;
        world().destroy(object());
    }
}

float ParticleEmitter::random01() {
    // xorshift32: cheap and good enough for scattering sparks
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::play() {
    if (pool_.size() != static_cast<std::size_t>(std::clamp(capacity, 0, kMaxCapacity)))
        pool_.resize(static_cast<std::size_t>(std::clamp(capacity, 0, kMaxCapacity)));
    emitting_ = true;
    played_ = true;
    cycle_time_ = 0;
    owed_ = 0;
    if (burst > 0) emit(burst);
}

void ParticleEmitter::stop(bool clear) {
    emitting_ = false;
    owed_ = 0;
    if (clear) {
        live_ = 0;
        bounds_ = Bounds{};
    }
}

// A uniform cosine spreads directions evenly over the cap of the sphere instead of crowding them
// at the axis. A spread of 60 degrees gives cos_min 0.5, so c lies between 0.5 and 1; the cone
// opens along local +z before `rot` turns it.
void ParticleEmitter::birth(Particle& p, const Vec3& origin, const Quat& rot, float cos_min) {
    // A direction inside the cone: cos(theta) uniform between cos(spread) and 1.
    const float c = 1.0f - random01() * (1.0f - cos_min);
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    const float phi = random01() * 6.2831853f;
    const Vec3 local(s * std::cos(phi), s * std::sin(phi), c);
    const Vec3 dir = rot * local;
    Vec3 offset(0.0f);
    if (radius > 0) {
        const Vec3 r(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
        offset = r * radius;
    }
    p.position = origin + offset;
    p.velocity = dir * (speed.x + (speed.y - speed.x) * random01());
    p.age = 0;
    // The floor of 0.01 s keeps the age / life division in append_vertices finite.
    p.life = std::max(0.01f, lifetime.x + (lifetime.y - lifetime.x) * random01());
    p.size = 1.0f - std::clamp(size_jitter, 0.0f, 1.0f) * random01();
}

void ParticleEmitter::emit(int count) {
    if (pool_.empty() && capacity > 0) pool_.resize(static_cast<std::size_t>(std::clamp(capacity, 0, kMaxCapacity)));
    // A full pool takes no more births: with 100 slots and 90 alive, a request for 25 yields 10
    // and the rest is lost, not owed.
    const int room = static_cast<int>(pool_.size()) - live_;
    const int n = std::min(count, room);
    if (n <= 0) return;
    // Where they are born and the cone they fly in, once for all of them.
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    const float cos_min = std::cos(std::clamp(spread, 0.0f, 180.0f) * kDegToRad);
    for (int i = 0; i < n; ++i) birth(pool_[static_cast<std::size_t>(live_++)], origin, rot, cos_min);
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0) return;
    // The living age and move first; then the cycle's newborns join them where they are born.
    const Vec3 fall(0.0f, -gravity * kGravity * dt, 0.0f);
    // Clamped at 0 so a long step stops a particle instead of reversing it: drag 2 over 0.1 s
    // keeps 0.8 of the speed, over 1 s none.
    const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    const bool coasting = gravity == 0 && keep == 1.0f; // the velocity stays as it is
    Bounds b;
    for (int i = 0; i < live_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // The last living particle fills the gap and `i` stays put, so that particle is still
            // aged in this same step.
            p = pool_[static_cast<std::size_t>(--live_)];
            continue;
        }
        if (!coasting) p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * dt;
        b.grow(p.position);
        ++i;
    }
    const int aged = live_;
    if (emitting_) {
        cycle_time_ += dt;
        if (rate > 0) {
            owed_ += rate * dt;
            // Whole particles are emitted and the fraction is carried over, so low rates still add
            // up: rate 30 at 0.05 s owes 1.5 and emits 1, then owes 2.0 and emits 2.
            const int due = static_cast<int>(owed_);
            owed_ -= static_cast<float>(due);
            emit(due);
        }
        if (cycle_time_ >= duration) {
            if (looping && duration > 0) {
                // The overshoot carries into the next cycle: 2.05 s of a 2 s duration leaves 0.05.
                // A step spanning several cycles still fires one burst.
                cycle_time_ = std::fmod(cycle_time_, duration);
                if (burst > 0) emit(burst);
            } else {
                emitting_ = false;
            }
        }
    }
    for (int i = aged; i < live_; ++i) b.grow(pool_[static_cast<std::size_t>(i)].position);
    if (!b.empty()) {
        const float grow = std::max(size.x, size.y) * 0.5f;
        b.min -= Vec3(grow);
        b.max += Vec3(grow);
    }
    bounds_ = b;
}

void ParticleEmitter::append_vertices(std::vector<ParticleVertex>& out) const {
    // Colours blend in linear space, as the scene is lit.
    auto linear = [this](const Color& c) {
        // Negative channels are cut to 0 because pow of a negative base with this exponent is not
        // a number. Alpha passes through without the curve or `intensity`.
        const Vec3 rgb = glm::pow(glm::max(Vec3(c.r, c.g, c.b), Vec3(0.0f)), Vec3(2.2f)) * intensity;
        return Vec4(rgb, c.a);
    };
    const Vec4 c0 = linear(color_start);
    const Vec4 dc = linear(color_end) - c0;
    const float s0 = size.x, ds = size.y - size.x;
    const std::size_t first = out.size();
    out.resize(first + static_cast<std::size_t>(live_));
    ParticleVertex* v = out.data() + first;
    for (int i = 0; i < live_; ++i, ++v) {
        const Particle& p = pool_[static_cast<std::size_t>(i)];
        const float t = p.age / p.life;
        v->position = p.position;
        v->size = (s0 + ds * t) * p.size;
        v->color = c0 + dc * t;
        v->velocity = p.velocity;
        v->stretch = stretch;
    }
}

} // namespace nt
