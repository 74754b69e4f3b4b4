/*
 * Stages the boss reveal as a timed sequence. The trigger starts the `Boss` routine, shows the
 * first two objects, switches to the reveal camera and opens the lid; the routine later wakes the
 * boss and switches the view back. Both halves reach their objects through the checked accessors,
 * so short lists lead to skipped steps, not out-of-range reads. The trigger object is destroyed
 * once the sequence has had time to end.
 */
#include "game/level/script_sarcophagus.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_agent.h"
#include "engine/npc/character_state_machine.h"
#include "engine/render/camera.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(SarcophagusTrigger, nt::Component) {
    NT_FIELD(unhideMUMMY);
    NT_FIELD(Sarcophagus);
    NT_FIELD(canOpen);
    NT_FIELD(Cam);
}

// Slots the scene left out are read as empty, and said once.
nt::Object* SarcophagusTrigger::mummy(std::size_t i) const {
    if (i < unhideMUMMY.size()) return unhideMUMMY[i].get();
    world().log().warn("SarcophagusTrigger on ", object().name(), ": no object ", i, " to reveal");
    return nullptr;
}

nt::Camera* SarcophagusTrigger::cam(std::size_t i) const {
    if (i < Cam.size()) return Cam[i].get();
    world().log().warn("SarcophagusTrigger on ", object().name(), ": no camera ", i);
    return nullptr;
}

void SarcophagusTrigger::on_start() {
    // The gameplay camera is the main camera unless the scene names another.
    if (Cam.size() < 2) Cam.resize(2);
    // Slot 0 may stay empty: the view then has no reveal camera to go to, and the steps for it are
    // skipped.
    if (!Cam[1].get())
        if (nt::Object* main = world().find_with_tag(tags::MainCamera)) Cam[1] = main->get<nt::Camera>();
}

void SarcophagusTrigger::on_trigger_enter(nt::Collider&) {
    if (!canOpen) return;
    // The routine begins with a 6 s wait, so the steps below take effect before anything in it
    // does.
    start_routine(Boss());
    if (nt::Object* o = mummy(0)) o->set_active(true);
    if (nt::Object* o = mummy(1)) o->set_active(true);
    if (nt::Camera* c = cam(0)) {
        // Both the component and its object are switched on, since the camera may be kept inactive
        // in either way; `Boss` undoes both.
        c->set_enabled(true);
        c->object().set_active(true);
    }
    if (nt::Camera* c = cam(1)) c->set_enabled(false);
    // Makes the reveal happen once, as the trigger stays in the world for another 10 s.
    canOpen = false;
    if (auto* src = object().get<nt::AudioSource>()) src->play();
    if (nt::Animator* a = Sarcophagus.get()) a->set_bool("Open", true);
    // The routine belongs to this component and needs 6.3 s in all, so the delay must stay longer
    // than that or the gameplay camera would not come back.
    world().destroy(object(), 10);
}

nt::Routine SarcophagusTrigger::Boss() {
    co_await nt::wait_seconds(6);
    if (nt::Object* o = mummy(2)) o->set_active(true);
    // The boss has been visible since the trigger; only now are its clip, state machine and
    // navigation enabled, each if present.
    if (nt::Object* boss = mummy(0)) {
        if (auto* a = boss->get<nt::ClipPlayer>()) {
            a->set_enabled(true);
            a->play();
        }
        if (auto* fsm = boss->get<nt::CharacterStateMachine>()) fsm->set_enabled(true);
        if (auto* agent = boss->get<nt::NavigationAgent>()) agent->set_enabled(true);
    }
    // The boss moves for 0.3 s in the reveal view before the cut.
    co_await nt::wait_seconds(0.3f);
    // The gameplay camera goes on before the reveal camera goes off, so there is no moment with
    // neither enabled.
    if (nt::Camera* c = cam(1)) c->set_enabled(true);
    if (nt::Camera* c = cam(0)) {
        c->object().set_active(false);
        c->set_enabled(false);
    }
}

} // namespace game
