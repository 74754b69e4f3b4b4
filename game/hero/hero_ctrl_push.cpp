// Pushing objects: the push volume (entered and left through the hero's trigger), the push
// toggle that attaches the object to the hero and lets it go again, the pushing sound, and the
// visibility of on-screen controls.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/progress/guiskript.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;

namespace {
constexpr float kTorsoBlend = 0.3f;
constexpr std::size_t kPushClip = 3; // index of the pushing loop in klipy
} // namespace

void HeroCtrl::ButtonVisible(std::string VisibleName1, std::string VisibleName2, std::string VisibleName3, bool volba) {
    nt::World& w = world();
    for (const std::string* name : {&VisibleName1, &VisibleName2, &VisibleName3})
        if (!name->empty()) nt::set_control_visible(w, *name, volba);
}

// The push volume. Each of the hero's colliders reports the volume on its own, so the hero is
// inside while any of them overlaps it. While pushing, the volume's exit changes nothing.
void HeroCtrl::on_trigger_enter(nt::Collider& other) {
    if (is_water(other)) {
        water_entered(other);
        return;
    }
    level_trigger_enter(other);
    nt::Object& o = other.object();
    if (!o.has_tag(tags::Push)) return;
    Push = true;
    PushObject = &o;
    ++pushOverlaps;
}

void HeroCtrl::on_trigger_exit(nt::Collider& other) {
    if (is_water(other)) {
        water_left();
        return;
    }
    level_trigger_exit(other);
    if (!other.object().has_tag(tags::Push)) return;
    if (pushOverlaps > 0) --pushOverlaps;
    if (PushObjectBool || pushOverlaps > 0) return;
    show_switch_button(false);
    Push = false;
}

// The mission controller's on-screen switch button, shown while the hero faces a pushable object.
void HeroCtrl::show_switch_button(bool on) {
    guiskript* g = guisSkriptt.get();
    nt::Object* button = g ? g->TlacitkoNaSwitch.get() : nullptr;
    if (button && button->active_self() != on) button->set_active(on);
}

// Attaches the pushable object in front of the hero, or lets it go.
void HeroCtrl::toggle_push() {
    nt::Animator& an = *animator();
    nt::Object* box = PushObject.get();
    const bool attached = box && box->transform().parent() == &transform();
    if (box && !attached) {
        nt::Transform& bt = box->transform();
        bt.set_parent(&transform(), true);
        if (nt::RigidBody* b = box->get<nt::RigidBody>()) b->set_kinematic(true);
        const nt::Vec3 lp = bt.local_position();
        bt.set_local_position(nt::Vec3(0, lp.y, lp.z));
        box->set_layer(layers::Carried);
        an.set_int(param::HandLow, 1);
        layerBlendTimer.Run(kTorsoBlend);
        doWalk = true;
        running = true;
        PushObjectBool = true;
        // The volume's overlaps are counted afresh once the object stands free again.
        pushOverlaps = 0;
        // The jump button is not read while pushing: a press of this very frame must not
        // stay behind and make the hero hop with the object.
        doJumpDown = false;
        ButtonVisible("Attack", "Kick", "", false);
        return;
    }
    if (!box && !PushObjectBool) return; // the object is gone and nothing is attached
    // Let go; an object destroyed while attached releases the hero all the same.
    if (box) {
        box->transform().set_parent(nullptr, true);
        box->set_layer(layers::Pushable);
    }
    an.set_int(param::HandLow, 0);
    doWalk = false;
    running = false;
    layerBlendTimer.Run(kTorsoBlend);
    PushObjectBool = false;
    ButtonVisible("Attack", "Kick", "", true);
    stop_push_sound();
}

// The pushing loop plays while the hero moves the object and stops when he stands. It is the
// source's clip, looping, told apart from the hero's one-shots (a cry, a click), which do not
// hold it back.
void HeroCtrl::push_sound(bool moving) {
    nt::AudioSource* src = audio.get();
    if (!src) return;
    if (klipy.size() <= kPushClip) {
        if (!pushClipReported) world().log().write("HeroCtrl on ", object().path(), ": klipy has no pushing loop (entry 3)");
        pushClipReported = true;
        return;
    }
    const std::string& loop = klipy[kPushClip];
    const bool sounding = src->clip == loop && src->time() > 0;
    if (moving) {
        if (!sounding) {
            src->loop = true;
            src->play_clip(loop);
        }
    } else if (sounding) {
        src->stop();
        src->loop = false;
    }
}

void HeroCtrl::stop_push_sound() {
    nt::AudioSource* src = audio.get();
    if (!src || klipy.size() <= kPushClip) return;
    if (src->clip == klipy[kPushClip] && src->time() > 0) {
        src->stop();
        src->loop = false;
    }
}

} // namespace game
