/*
 * Breaks objects on arrow contact or a hard collision, and gives broken pieces their sound. Arrows
 * come in through the trigger callback or directly from a projectile and meet in
 * projectile_entered, while collisions have their own path. Each path plays a random impact clip
 * before DestroyIt, whose flag lets the swap happen once.
 */
#include "game/combat/hazards_breakable.h"

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/combat/move.h"

namespace game {

namespace {
constexpr float kBreakingImpact = 2;

// An arrow: named "Sip…" in the levels, or one of our flying projectiles.
bool is_arrow(const nt::Object& o) {
    // A projectile with hvezdice set does not count, unless its name has the prefix.
    const move* m = o.get<move>();
    return o.name().rfind("Sip", 0) == 0 || (m && !m->hvezdice);
}
} // namespace

NT_DESCRIBE(Hit, nt::Component) {
    NT_FIELD(DestroyedObject);
    NT_FIELD(impact);
    NT_ENUM(typ, {"sud", "vaza", "pieces"});
    NT_FIELD(coins);
    NT_FIELD(nahodaVsudu);
    NT_FIELD(nahodaVvaze);
    NT_STATE(broke);
    b.method("DestroyIt", &Hit::DestroyIt);
}

void Hit::on_start() { audio = object().get<nt::AudioSource>(); }

void Hit::on_enable() {
    if (typ != sampleEnum::pieces) return;
    // Enabling may come before on_start has filled the handle.
    if (!audio.get()) audio = object().get<nt::AudioSource>();
    play_impact();
}

void Hit::play_impact() {
    nt::AudioSource* src = audio.get();
    if (!src || impact.empty()) return;
    // Both ends of the range are included, hence the - 1; an empty list has already returned.
    const int i = world().random().range(0, static_cast<int>(impact.size()) - 1);
    src->play_one_shot(impact[static_cast<std::size_t>(i)], 1.0f);
}

void Hit::on_collision_enter(const nt::Collision& c) {
    // An arrow is hidden even when the impact is too weak to break anything.
    if (c.object && c.object->name().rfind("Sip", 0) == 0) c.object->set_active(false);
    if (c.impact > kBreakingImpact) {
        play_impact();
        DestroyIt();
    }
}

void Hit::on_trigger_enter(nt::Collider& other) {
    if (is_arrow(other.object())) projectile_entered(other.object());
}

void Hit::projectile_entered(nt::Object& projectile) {
    // Projectiles also call this directly, without the test in on_trigger_enter.
    if (!is_arrow(projectile)) return;
    play_impact();
    if (typ != sampleEnum::pieces) DestroyIt();
}

void Hit::DestroyIt() {
    // Without this, an arrow and a collision together could spawn two broken versions.
    if (broke) return;
    broke = true;
    nt::World& w = world();
    if (!DestroyedObject.empty()) w.spawn(DestroyedObject.view(), transform().position(), transform().rotation());
    w.destroy(object());
}

} // namespace game
