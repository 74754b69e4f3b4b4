/*
 * An arrow, met as a trigger contact or handed over by a flying projectile, makes the barrel spawn
 * its explosion and remove itself. The explosion does all its work once, at start: it chooses a
 * clip, gathers the colliders in its radius and, for each, sends the damage message before pushing
 * the body that carries it. Its clip and start time stay readable while it exists, so that the
 * next explosion can avoid the same sound.
 */
#include "game/combat/hazards_barrel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
// Scales power into the strength given to apply_explosion: the default 200 becomes 200 * 85 =
// 17000.
constexpr float kForceScale = 85;
constexpr float kUpward = 3;
}

NT_DESCRIBE(vybusnySud, nt::Component) {
    NT_FIELD(Partikly);
    NT_FIELD(bum);
}

void vybusnySud::on_trigger_enter(nt::Collider& other) {
    if (other.object().has_tag(tags::Arrow)) explode();
}

void vybusnySud::projectile_entered(nt::Object& projectile) {
    if (projectile.has_tag(tags::Arrow)) explode();
}

void vybusnySud::explode() {
    // Both arrow paths can report the same arrow; the flag keeps that to one explosion.
    if (bum) return;
    bum = true;
    nt::World& w = world();
    if (!Partikly.empty()) w.spawn(Partikly.view(), transform().position() + nt::Vec3(0, 1.5f, 0), nt::Quat(1, 0, 0, 0));
    w.destroy(object());
}

NT_DESCRIBE(explosionForce, nt::Component) {
    NT_FIELD(radius);
    NT_FIELD(power);
    NT_FIELD(waitTime);
    NT_FIELD(damage);
    NT_FIELD(Timeoff);
    NT_FIELD(explodeSounds);
    NT_STATE(explosionPos);
    NT_STATE(hit);
    NT_STATE(played);
}

// One of the clips but the last one played (kept at index 0), then the played one goes to 0.
void explosionForce::play_sound() {
    nt::AudioSource* src = myaudio.get();
    if (!src || explodeSounds.empty()) return;
    nt::World& w = world();
    // The explosion before this one (it may still be sounding) put its clip first.
    const explosionForce* last = nullptr;
    // Each explosion has its own clip list in its own order, so the last clip is looked up on the
    // other explosions in the world; the latest startedAt among those that have played wins.
    for (const explosionForce* e : w.find_all_components<explosionForce>())
        if (e != this && !e->played.empty() && (!last || e->startedAt > last->startedAt)) last = e;
    if (last)
        for (std::size_t i = 1; i < explodeSounds.size(); ++i)
            if (explodeSounds[i] == last->played) std::swap(explodeSounds[0], explodeSounds[i]);
    std::size_t pick = 0;
    // Index 0 stays out of the draw, so three clips leave a choice of 1 or 2. A single clip has no
    // alternative and repeats.
    if (explodeSounds.size() > 1)
        pick = static_cast<std::size_t>(w.random().range(1, static_cast<int>(explodeSounds.size()) - 1));
    src->clip = explodeSounds[pick];
    src->pitch = 0.9f + 0.1f * w.random().unit();
    src->play_one_shot(explodeSounds[pick]);
    played = explodeSounds[pick];
    std::swap(explodeSounds[0], explodeSounds[pick]);
}

void explosionForce::on_start() {
    nt::World& w = world();
    myaudio = object().get<nt::AudioSource>();
    startedAt = w.clock().time;
    // The delay gives the sound time to finish and lets a following explosion read which clip was
    // played.
    if (!Timeoff) w.destroy(object(), waitTime);
    play_sound();
    explosionPos = transform().position();
    nt::PhysicsSystem* phys = w.subsystem<nt::PhysicsSystem>();
    if (!phys) return;
    // Trigger colliders are included. A target with two colliders in range is sent the message
    // twice, each time with the full damage.
    const std::vector<nt::Collider*> colliders = phys->overlap_sphere(explosionPos, radius,
                                                                      nt::CastFilter(nt::kAllLayers, nt::TriggerHits::Report));
    // Receivers may remove what the later colliders sit on: hold them by handle.
    std::vector<nt::CompRef<nt::Collider>> found(colliders.begin(), colliders.end());
    for (const nt::CompRef<nt::Collider>& ref : found) {
        nt::Collider* c = ref.get();
        if (!c) continue;
        nt::Object& o = c->object();
        if (o.send_message_upwards("utok", damage)) ++hit;
        // The message may have destroyed this collider, so the pointer is fetched again before the
        // push.
        c = ref.get();
        if (!c) continue;
        nt::RigidBody* body = c->object().get_in_parents<nt::RigidBody>();
        // The hero takes the damage but is not thrown.
        if (body && !c->object().has_tag(tags::Player) && !body->kinematic())
            body->apply_explosion(power * kForceScale, explosionPos, radius, kUpward);
    }
}

} // namespace game
