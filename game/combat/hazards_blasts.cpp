/*
 * Applies blasts and releases bodies at start, when the hero walks in, or on a tap. The
 * radius-based blasts share one query, which also reports trigger colliders, and one helper that
 * finds the body behind a collider. ExplosionDamage runs as a routine because it may wait before
 * scheduling its removal, and it finishes damaging everything before it pushes anything. The other
 * components act at once and keep no progress of their own.
 */
#include "game/combat/hazards_blasts.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_emitter.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
constexpr float kUpward = 3;

// A collider may sit on a child of the object that carries the body, so the search climbs; it
// gives null for scenery without one.
nt::RigidBody* body_of(nt::Collider& c) { return c.object().get_in_parents<nt::RigidBody>(); }

nt::CastFilter everything() { return nt::CastFilter(nt::kAllLayers, nt::TriggerHits::Report); }
} // namespace

// --- ExplosionDamage ---

NT_DESCRIBE(ExplosionDamage, nt::Component) {
    NT_FIELD(explosionRadius);
    NT_FIELD(explosionPower);
    NT_FIELD(explosionDamage);
    NT_FIELD(explosionTimeout);
    NT_FIELD(isRemote);
    NT_FIELD(hit);
    NT_FIELD(player1);
    NT_STATE(damaged);
    NT_STATE(pushed);
}

void ExplosionDamage::on_start() { start_routine(blast()); }

nt::Routine ExplosionDamage::blast() {
    nt::World& w = world();
    const nt::Vec3 at = transform().position();
    if (nt::PhysicsSystem* phys = w.subsystem<nt::PhysicsSystem>()) {
        std::vector<nt::CompRef<nt::Collider>> found;
        // Held by handle, because a receiver of the damage message may remove objects that come
        // later in the list.
        for (nt::Collider* c : phys->overlap_sphere(at, explosionRadius, everything())) found.emplace_back(c);
        for (const auto& ref : found) {
            nt::Collider* c = ref.get();
            // A remote blast skips the damage only; the push below still happens.
            if (!c || isRemote) continue;
            const nt::Bounds b = c->bounds();
            // Distance from the centre to the nearest point of the collider's box, 0 when the
            // centre is inside. With radius 5 and a box 2 units away the share is 1 - 2/5 = 0.6,
            // so 100 damage becomes 60.
            const float d = glm::length(glm::clamp(at, b.min, b.max) - at);
            const float share = 1 - std::clamp(d / explosionRadius, 0.0f, 1.0f);
            // No component of the game answers this message; it is sent for level scripts.
            c->object().send_message_upwards("ApplyDamage", share * explosionDamage);
            ++damaged;
        }
        // The handles are read again here, so whatever the damage pass removed is skipped.
        for (const auto& ref : found)
            if (nt::Collider* c = ref.get())
                if (nt::RigidBody* body = body_of(*c); body && !body->kinematic()) {
                    body->apply_explosion(explosionPower, at, explosionRadius, kUpward);
                    ++pushed;
                }
    }
    // With particles the removal is scheduled half a second later: 0.5 + 2 = 2.5 s after the blast
    // at the default timeout.
    if (object().get_in_children<nt::ParticleEmitter>()) co_await nt::wait_seconds(0.5f);
    w.destroy(object(), explosionTimeout);
}

// --- Destruction ---

NT_DESCRIBE(Destruction, nt::Component) {
    NT_FIELD(chunks);
    NT_FIELD(dustFX);
    NT_FIELD(audioClip);
}

void Destruction::on_trigger_enter(nt::Collider& other) {
    if (!other.object().has_tag(tags::Player)) return;
    auto* src = object().get<nt::AudioSource>();
    for (const auto& ref : chunks) {
        nt::RigidBody* b = ref.get();
        if (!b) continue;
        b->set_gravity(enabled());
        // A kinematic body does not answer to gravity, and a sleeping one could stay hanging, so
        // each chunk is freed and then woken.
        b->set_kinematic(false);
        b->wake_up();
        // Dust and sound are started once per live chunk, so a list without live chunks gives
        // neither.
        if (nt::Object* fx = dustFX.get()) {
            fx->set_active(true);
            for (nt::ParticleEmitter* e : fx->get_all_in_children<nt::ParticleEmitter>()) e->play();
        }
        if (src && !audioClip.empty()) src->play_one_shot(audioClip);
    }
}

// --- Destrukce ---

NT_DESCRIBE(Destrukce, nt::Component) {
    NT_FIELD(radius);
    NT_FIELD(power);
}

void Destrukce::on_start() {
    nt::PhysicsSystem* phys = world().subsystem<nt::PhysicsSystem>();
    if (!phys) return;
    const nt::Vec3 at = transform().position();
    // Plain pointers are enough here: the loop sends no messages that could remove a collider.
    for (nt::Collider* c : phys->overlap_sphere(at, radius, everything())) {
        nt::RigidBody* b = body_of(*c);
        if (b && !b->object().has_tag(tags::MainCamera) && !b->kinematic())
            b->apply_explosion(power, at, radius, kUpward);
    }
}

// --- Vyhozeni ---

NT_DESCRIBE(Vyhozeni, nt::Component) {
    NT_FIELD(rb);
    NT_FIELD(radius);
    NT_FIELD(power);
}

void Vyhozeni::on_start() {
    const nt::Vec3 at = transform().position();
    // The bodies come from the list rather than from a query, so the radius matters only inside
    // apply_explosion.
    for (const auto& ref : rb)
        if (nt::RigidBody* b = ref.get()) b->apply_explosion(power, at, radius, kUpward);
}

// --- Force ---

NT_DESCRIBE(Force, nt::Component) {}

void Force::on_pointer_press() {
    nt::RigidBody* b = object().get<nt::RigidBody>();
    if (!b) return;
    // Must come before add_force, since a kinematic body ignores forces. The push goes backwards
    // along the object's own axis, wherever it was tapped.
    b->set_kinematic(false);
    b->set_gravity(true);
    b->add_force(-transform().forward() * 600.0f);
}

} // namespace game
