/*
 * Runs a lever that can be pulled once, gated by view, distance and a key. The visibility
 * callbacks arm and disarm it, the trigger callbacks decide from that whether the prompt is up,
 * and `on_after_animation` accepts the key only while it is. `Activate` then sets `finish`, which
 * keeps the lever from being armed again.
 */
#include "game/level/script_lever.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/model.h"
#include "engine/ui/widget.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(LeverLogic, nt::Component) {
    NT_FIELD(StatueAnimatorToEnable);
    NT_FIELD(LeverAnimator);
    NT_FIELD(Player);
    NT_FIELD(Distance);
    NT_FIELD(PopUp);
    NT_FIELD(canActivate);
    NT_FIELD(finish);
    NT_STATE(shown);
    b.method("Activate", &LeverLogic::Activate);
}

void LeverLogic::on_start() {
    if (!Player.get()) Player = world().find_with_tag(tags::Player);
    show_prompt(false);
}

// The prompt's renderers (a sign in the world, or a label on a canvas).
void LeverLogic::show_prompt(bool on) {
    // Recorded before the prompt object is looked up, so the key works even for a lever that has
    // no prompt.
    shown = on;
    nt::Object* p = PopUp.get();
    if (!p) return;
    for (nt::Model* m : p->get_all_in_children<nt::Model>(true)) m->set_enabled(on);
    for (nt::Widget* w : p->get_all_in_children<nt::Widget>(true)) w->set_enabled(on);
}

void LeverLogic::on_visible() {
    // A pulled lever stays disarmed when it comes back into view.
    if (!finish) canActivate = true;
}

void LeverLogic::on_invisible() {
    canActivate = false;
    show_prompt(false);
}

void LeverLogic::on_trigger_stay(nt::Collider&) {
    // The hero may have come into the world after the lever.
    if (!Player.get()) Player = world().find_with_tag(tags::Player);
    const nt::Object* hero = Player.get();
    // The distance runs between the two origins and the test is strict: with `Distance` 3, a hero
    // exactly 3 away gets no prompt.
    const bool near = hero && glm::length(hero->transform().position() - transform().position()) < Distance;
    show_prompt(near && canActivate && !finish);
}

// Whatever leaves hides the prompt; if the hero is still near, the next stay call shows it again.
void LeverLogic::on_trigger_exit(nt::Collider&) { show_prompt(false); }

void LeverLogic::on_after_animation() {
    // Only with the prompt up: the hero stands at the lever.
    if (canActivate && shown && world().input().key_released(nt::Key::E)) Activate();
}

// Also callable by name, and it does not check `canActivate` or `finish` itself; the key path does
// that beforehand.
void LeverLogic::Activate() {
    canActivate = false;
    finish = true;
    if (nt::Animator* a = LeverAnimator.get()) a->set_trigger("ActivateLever");
    if (nt::Animator* a = StatueAnimatorToEnable.get()) a->set_trigger("ActivateStatue");
    if (auto* src = object().get<nt::AudioSource>()) src->play();
    show_prompt(false);
}

} // namespace game
