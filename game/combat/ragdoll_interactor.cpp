/*
 * Decides when a fallen enemy may stand up, using a timer that the frame handler polls.
 * RagdollHelper reports its changes through the listener added in on_create; each report wakes the
 * handler, and a fall also starts the timer. The handler then asks the helper to leave the
 * ragdoll, waits for the get-up, switches the state machine back on and pauses itself. Death takes
 * precedence over all of this.
 */
#include "game/combat/ragdoll_interactor.h"

#include "engine/anim/humanoid_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/npc/character_state_machine.h"
#include "engine/physics/rigid_body.h"
#include "game/combat/example_got_hit_component.h"
#include "game/combat/ragdoll_helper.h"

namespace game {

NT_DESCRIBE(RagdollInteractor, nt::Component) {
    NT_FIELD(deathSoundClips);
    NT_FIELD(standUpBlocked);
    NT_FIELD(ragdollHelper);
    NT_FIELD(hipsRigidbody);
    NT_FIELD(audio);
    NT_STATE(scream);
    NT_FIELD(Ai);
    NT_FIELD(gotHit);
    b.method("ScreamAudio", &RagdollInteractor::ScreamAudio);
    b.method("ResetStates", &RagdollInteractor::ResetStates);
}

namespace {
constexpr float kLieFor = 4;
constexpr float kRetryAfter = 2;
constexpr float kRestingSpeed = 0.2f;
} // namespace

void RagdollInteractor::on_create() {
    nt::Object& o = object();
    standUpTimer.SetClock(world().clock());
    standUpTimer.Stop();
    // References that are already set are kept; the empty ones are looked up on this object.
    if (!ragdollHelper) ragdollHelper = o.get<RagdollHelper>();
    if (!audio) audio = o.get<nt::AudioSource>();
    if (!Ai) Ai = o.get<nt::CharacterStateMachine>();
    if (!gotHit) gotHit = o.get<ExampleGotHitComponent>();
    // The rig may not be bound yet, so it is bound on demand before its hips bone is asked for.
    if (!hipsRigidbody)
        if (auto* rig = o.get<nt::HumanoidRig>(); rig && (rig->bound() || rig->bind()))
            if (nt::Transform* h = rig->bone(nt::Bone::Hips)) hipsRigidbody = h->object().get<nt::RigidBody>();
    if (RagdollHelper* h = ragdollHelper.get())
        subscription_ = h->subscribe_ragdolled([this](bool value) { OnRagdolled(value); });
}

void RagdollInteractor::on_destroy() {
    // The helper hands out ids from 1, so 0 means no subscription. Left in place, the callback
    // would hold a dangling `this`.
    if (RagdollHelper* h = ragdollHelper.get(); h && subscription_) h->unsubscribe(subscription_);
    subscription_ = 0;
}

void RagdollInteractor::on_disable() { scream = false; }

void RagdollInteractor::OnRagdolled(bool value) {
    wake();
    if (value) standUpTimer.Run(kLieFor);
}

void RagdollInteractor::wake() { resume_handlers(nt::kFrameHandler); }

void RagdollInteractor::ScreamAudio() {
    nt::AudioSource* src = audio.get();
    if (!src || src->is_playing() || deathSoundClips.empty()) return;
    // An empty list was turned away above, so the upper bound is at least 0; the three default
    // clips give the bounds 0 and 2.
    const int i = world().random().range(0, static_cast<int>(deathSoundClips.size()) - 1);
    src->play_one_shot(deathSoundClips[static_cast<std::size_t>(i)]);
}

void RagdollInteractor::ResetStates() {
    standUpTimer.Stop();
    standUpBlocked = false;
}

void RagdollInteractor::on_frame() {
    RagdollHelper* h = ragdollHelper.get();
    if (!h) {
        pause_handlers(nt::kFrameHandler);
        return;
    }
    // Returning from this branch every frame keeps a dead enemy from reaching the get-up code,
    // whatever the timer says.
    if (ExampleGotHitComponent* g = gotHit.get(); g && g->dead) {
        if (!h->Ragdolled()) h->SetRagdolled(true);
        if (!scream) {
            scream = true;
            ScreamAudio();
        }
        return;
    }
    if (standUpBlocked) return;
    // Read before SetRagdolled(false) below, so it is still true in the frame that starts the
    // get-up and the handler is not paused then.
    const bool down = h->state == RagdollHelper::RagdollState::ragdolled || h->standUpStarted;
    if (standUpTimer.Done()) {
        if (down) {
            const nt::RigidBody* hips = hipsRigidbody.get();
            // Hips moving at 0.2 or faster put the get-up off; without a hips body there is no
            // speed to wait for.
            if (!hips || glm::length(hips->velocity()) < kRestingSpeed) {
                standUpTimer.Run(kRetryAfter);
                h->SetRagdolled(false);
            }
        } else if (!h->StandingUp()) {
            standUpTimer.Stop();
            if (nt::CharacterStateMachine* m = Ai.get()) m->set_enabled(true);
        }
    }
    if (!standUpTimer.Running() && down) standUpTimer.Run(kRetryAfter);
    // Standing, alive and not timing a get-up: nothing to do until it falls (OnRagdolled) or
    // dies (wake).
    if (!standUpTimer.Running() && !down && !standUpBlocked) pause_handlers(nt::kFrameHandler);
}

} // namespace game
