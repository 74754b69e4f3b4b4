#pragma once
// A particle emitter: camera-facing quads born around the object (inside a sphere of
// `radius`) that fly out in a cone about its forward axis (+Z), fall with `gravity`, slow with
// `drag` and change size and colour over their life. Continuous emission (`rate` per second
// for `duration` seconds, once or looping) and bursts share one pool of `capacity` particles
// made with the component, so playing and bursting never allocate.
//
//   auto& sparks = object.add<nt::ParticleEmitter>();
//   sparks.burst = 40;
//   sparks.blend = nt::ParticleEmitter::Blend::Additive;
//   sparks.play();               // a burst of 40, then nothing (rate 0)
//   if (!sparks.is_playing()) ... // all 40 have died
//
// Particles live in world space: moving the emitter leaves the ones already born behind.
// They advance in the emitter's frame handler with the game clock, so they freeze while the
// game is paused and while the object is inactive.
#include <cstdint>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

class RenderSystem;
struct ParticleVertex;

class ParticleEmitter : public Component {
    NT_COMPONENT(ParticleEmitter)
public:
    enum class Blend : std::uint8_t { Alpha, Additive };

    // --- scene fields ---
    int capacity = 128;          // live particles at most (the pool)
    bool play_on_start = false;
    bool looping = false;
    float duration = 1;          // seconds of emission per cycle
    float rate = 0;              // particles per second while a cycle runs
    int burst = 0;               // particles born at once when a cycle starts
    Vec2 lifetime{0.5f, 1.0f};   // seconds, random in [x, y]
    Vec2 speed{1.0f, 2.0f};      // units per second, random in [x, y]
    float spread = 30;           // half angle of the cone around +Z, degrees (180: all round)
    float radius = 0;            // birth sphere
    Vec2 size{0.1f, 0.0f};       // quad size at birth and at death
    float size_jitter = 0.3f;    // a particle's size is scaled by a random factor in [1 - j, 1]
    Color color_start{1, 1, 1, 1};
    Color color_end{1, 1, 1, 0};
    float intensity = 1;         // colour multiplier (above 1 glows with bloom)
    float gravity = 0;           // multiples of 9.81 units/s² downwards
    float drag = 0;              // share of the speed lost per second
    float stretch = 0;           // quads stretch along their motion by this many seconds of travel
    Blend blend = Blend::Alpha;
    bool destroy_when_done = false; // remove the object once a played cycle (and those of the
                                    // emitters below it) has died out

    // --- control ---
    // Starts a cycle (its burst at once, then `rate` for `duration`); restarts a running one.
    void play();
    // Ends emission; `clear` also removes the live particles.
    void stop(bool clear = false);
    // Emitting, or particles still alive.
    bool is_playing() const { return emitting_ || live_ > 0; }
    bool emitting() const { return emitting_; }
    // Births `count` particles now (as many as the pool has room for).
    void emit(int count);
    int live_count() const { return live_; }
    // Advances by `dt` game seconds; the frame handler calls it.
    void simulate(float dt);
    // World bounds of the live particles (with their size); empty without particles.
    const Bounds& bounds() const { return bounds_; }

    // Appends one vertex per live particle (the render system's frame builder).
    void append_vertices(std::vector<ParticleVertex>& out) const;

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_destroy() override;

private:
    friend class RenderSystem;
    struct Particle {
        Vec3 position;
        float age;
        Vec3 velocity;
        float life;
        float size;
    };
    float random01();
    void birth(Particle& p, const Vec3& origin, const Quat& rot, float cos_min);

    std::vector<Particle> pool_; // [0, live_) alive
    int live_ = 0;
    bool emitting_ = false;
    bool played_ = false;
    float cycle_time_ = 0;
    float owed_ = 0;             // particles due from the rate, not yet born
    std::uint32_t seed_ = 1;
    Bounds bounds_;
    RenderSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

} // namespace nt
