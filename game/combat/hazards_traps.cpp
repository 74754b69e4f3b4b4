/*
 * Turns entering or leaving a volume into an animation and a sound. Trap_script sets named
 * animator triggers and can fire repeatedly, while the arrow and gate traps use the animator's
 * enabled flag as their memory and do nothing while it is on. The two spike traps answer to the
 * hero alone, recognised through the body above the collider that touched them.
 */
#include "game/combat/hazards_traps.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
void play_own_audio(nt::Object& o) {
    if (auto* src = o.get<nt::AudioSource>()) src->play();
}

// The object moved by a trap: the one carrying the body, when the collider sits below it.
nt::Object& mover_of(nt::Collider& c) {
    // The hero's collider may be a child without the tag; the object with the body is the one to
    // test and to move.
    if (nt::RigidBody* b = c.object().get_in_parents<nt::RigidBody>()) return b->object();
    return c.object();
}
} // namespace

// --- Trap_script ---

NT_DESCRIBE(Trap_script, nt::Component) {
    NT_FIELD(audioClip);
    NT_FIELD(animator);
    NT_FIELD(onTriggerEnterParameterName);
    NT_FIELD(onTriggerExitParameterName);
}

void Trap_script::on_create() {
    // Looked up at creation so that a trigger arriving early finds it; on_start tries again in
    // case the animator was added since.
    if (!animator.get()) animator = object().get<nt::Animator>();
}

void Trap_script::on_start() {
    if (!animator.get()) animator = object().get<nt::Animator>();
    if (!animator.get() && !reported) {
        reported = true;
        world().log().error("No animator component on this script!");
    }
}

void Trap_script::fire(const std::string& parameter) {
    nt::Animator* a = animator.get();
    // An empty name switches that side of the trap off, sound included. Without an animator the
    // trap is silent too.
    if (!a || parameter.empty()) return;
    a->set_trigger(parameter);
    if (!audioClip.empty())
        if (auto* src = object().get<nt::AudioSource>()) src->play_one_shot(audioClip);
}

void Trap_script::entered() { fire(onTriggerEnterParameterName); }
void Trap_script::on_trigger_enter(nt::Collider&) { entered(); }
void Trap_script::on_trigger_exit(nt::Collider&) { fire(onTriggerExitParameterName); }

// --- Arrows_trap, Stone_gate_trap ---

NT_DESCRIBE(Arrows_trap, nt::Component) { NT_FIELD(animator); }

void Arrows_trap::spring() {
    if (nt::Animator* a = animator.get()) {
        // Nothing here turns the animator off again, so it has to begin disabled for the first
        // entry to start the volley. With no animator set, each entry just plays the sound.
        if (a->enabled()) return; // the volley is under way
        a->set_enabled(true);
    }
    play_own_audio(object());
}

NT_DESCRIBE(Stone_gate_trap, nt::Component) { NT_FIELD(animator); }

void Stone_gate_trap::on_trigger_exit(nt::Collider&) {
    if (nt::Animator* a = animator.get()) {
        // There is no tag test: whatever leaves first drops the gate, and later exits find the
        // animator running.
        if (a->enabled()) return;
        a->set_enabled(true);
    }
    play_own_audio(object());
}

// --- SpikesCeiling ---

NT_DESCRIBE(SpikesCeiling, nt::Component) {
    NT_FIELD(SpikesCeilingAnimator);
    NT_FIELD(On);
    b.method("Remove", &SpikesCeiling::Remove);
}

void SpikesCeiling::on_trigger_enter(nt::Collider& other) {
    if (!On || !mover_of(other).has_tag(tags::Player)) return;
    // Cleared at once, so a second collider of the hero does not restart the strike.
    On = false;
    play_own_audio(object());
    if (nt::Animator* a = SpikesCeilingAnimator.get()) a->set_trigger("Enable");
    invoke("Remove", 10);
}

// Passes the component, not object(), so the trap's object stays in the level.
void SpikesCeiling::Remove() { world().destroy(*this); }

// --- SpikesDeath ---

NT_DESCRIBE(SpikesDeath, nt::Component) {
    NT_FIELD(FadeRed);
    NT_FIELD(Spawn);
}

nt::Routine SpikesDeath::fade() {
    if (nt::Animator* a = FadeRed.get()) a->set_trigger("Fade");
    co_await nt::next_frame();
}

void SpikesDeath::on_trigger_enter(nt::Collider& other) {
    nt::Object& who = mover_of(other);
    if (!who.has_tag(tags::Player)) return;
    // The fade runs even when no spawn point is set; then the hero stays where he is.
    start_routine(fade());
    if (const nt::Object* s = Spawn.get()) {
        who.transform().set_position(s->transform().position());
        // Otherwise he would arrive with the speed of his fall.
        if (nt::RigidBody* b = who.get<nt::RigidBody>()) b->set_velocity(nt::Vec3(0));
    }
}

} // namespace game
