#pragma once
// Stands a knocked-down enemy up again: it lies 4 s, then (once its hips have come to rest)
// gets up, and fights again when the get-up has finished. A dead enemy stays a ragdoll and
// screams once.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/shared/duration_timer.h"

namespace nt {
class AudioSource;
class CharacterStateMachine;
class RigidBody;
} // namespace nt

namespace game {

class ExampleGotHitComponent;
class RagdollHelper;

class RagdollInteractor : public nt::Component {
    NT_COMPONENT(RagdollInteractor)
public:
    std::vector<std::string> deathSoundClips{"scream_1", "scream_2", "scream_3"};
    bool standUpBlocked = false;
    nt::CompRef<RagdollHelper> ragdollHelper;
    nt::CompRef<nt::RigidBody> hipsRigidbody;
    DurationTimer standUpTimer;
    nt::CompRef<nt::AudioSource> audio;
    bool scream = false;
    nt::CompRef<nt::CharacterStateMachine> Ai;
    nt::CompRef<ExampleGotHitComponent> gotHit;

    void OnRagdolled(bool value);
    void ScreamAudio();
    void ResetStates();
    // Its enemy died: the frame handler takes over the ragdoll and the scream.
    void wake();

    void on_create() override;
    void on_frame() override;
    void on_disable() override;
    void on_destroy() override;

private:
    int subscription_ = 0;
};

} // namespace game
