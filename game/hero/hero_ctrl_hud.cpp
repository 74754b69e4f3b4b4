// The hero's display: finding the HUD at start-up, labels, panels and the mission end.
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/progress/guiskript.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"
#include "game/shared/variable_manager.h"

namespace game {

using namespace hero_anim;

namespace {

// Looks up the display's objects by tag and keeps them as references, so that damage, ammunition
// counts, death and the mission end can update them later. find_hud() fills the fixed slots of
// objekty2, which pausee() and KonecLevelu() then switch on and off by number, so it has to run
// before either. A missing object or list entry leaves an empty reference, and the later steps
// skip it. Both endings work in two stages: the state changes at once, and a delayed call by name
// slows or stops the clock.
nt::ObjRef list_entry(nt::World& w, const std::vector<nt::ObjRef>& list, std::size_t i, const char* name) {
    if (i < list.size()) return list[i];
    w.log().write("HeroCtrl: guiskript.", name, " has no entry ", static_cast<int>(i));
    return nt::ObjRef();
}

} // namespace

void HeroCtrl::find_hud() {
    nt::World& w = world();
    nt::Object* gui = w.find_with_tag(tags::gui);
    Canvas = gui;
    guiskript* g = gui ? gui->get<guiskript>() : nullptr;
    guisSkriptt = g;
    if (!gui) w.log().write("HeroCtrl on ", object().path(), ": no object tagged gui");
    if (g && g->coinLabel) g->coinLabel->set_text(std::to_string(w.store().get_int(keys::gold)));

    nt::Object* cross = w.find_with_tag(tags::CrosHair);
    CrosHair = cross ? cross->get<nt::Picture>() : nullptr;
    if (CrosHair) CrosHair->set_enabled(false);

    nt::Object* main_cam = w.find_with_tag(tags::MainCamera);
    Kamera = main_cam ? main_cam->get<nt::Camera>() : nullptr;
    // Falls back to the world's main camera when the tagged object is missing or carries no
    // Camera.
    if (!Kamera) Kamera = nt::Camera::main(w);
    if (VariableManager* vm = main_cam ? main_cam->get<VariableManager>() : nullptr) {
        // Arrow target and arrow camera come from the VariableManager on the camera object; the
        // labels below come from a separate one on the gui object.
        target = vm->SipTarget;
        VznikSipCamera = vm->SipKamera;
    }

    if (VariableManager* vm = gui ? gui->get<VariableManager>() : nullptr) {
        zivotyy = vm->Zivoty ? vm->Zivoty->get<nt::Label>() : nullptr;
        textShuriken = vm->TextShuricken ? vm->TextShuricken->get<nt::Label>() : nullptr;
        nejsouSipyTEXT = vm->NejsouSipy;
        Sipytext = vm->SipyText ? vm->SipyText->get_in_children<nt::Label>(true) : nullptr;
        starText = vm->StarText ? vm->StarText->get_in_children<nt::Label>(true) : nullptr;
        // The pickup notices of the display, unless the hero's scene gave its own.
        if (TakeText.size() < 2) TakeText.resize(2);
        // Stops at the shorter of two entries and the display's list, and fills only empty places.
        for (std::size_t i = 0; i < 2 && i < vm->TakeText.size(); ++i)
            if (!TakeText[i]) TakeText[i] = vm->TakeText[i];
    }
    for (const nt::ObjRef& notice : TakeText)
        if (nt::Object* o = notice.get()) o->set_active(false);
    if (nt::Label* l = starText.get()) l->set_text("0");

    // Only grows the list, so the fixed indices below are valid. Slot 5 is not assigned here and
    // keeps what it held.
    if (objekty2.size() < 10) objekty2.resize(10);
    if (g) {
        // Slot numbers differ from the list positions: entry 2 goes to slot 0, entry 1 to slot 1.
        // A list that is too short overwrites its slot with an empty reference.
        objekty2[0] = list_entry(w, g->dalsiToasty2, 2, "dalsiToasty2");
        objekty2[1] = list_entry(w, g->dalsiToasty2, 1, "dalsiToasty2");
        objekty2[2] = list_entry(w, g->dalsiToasty2, 5, "dalsiToasty2");
        objekty2[3] = list_entry(w, g->dalsiToasty2, 6, "dalsiToasty2");
        objekty2[4] = list_entry(w, g->dalsiToasty2, 7, "dalsiToasty2");
        objekty2[6] = list_entry(w, g->dalsiToasty, 2, "dalsiToasty");
        objekty2[7] = list_entry(w, g->tlacitka, 0, "tlacitka");
        objekty2[8] = list_entry(w, g->tlacitka, 1, "tlacitka");
        objekty2[9] = list_entry(w, g->dalsiToasty2, 3, "dalsiToasty2");
    }
    if (nejsouSipyTEXT) nejsouSipyTEXT->set_active(false);
}

// ---------------------------------------------------------------- operations others call

void HeroCtrl::updateSipyAshurikeny() {
    // The store holds the counts and these fields are copies. Attack() tests celkemSipy before it
    // releases an arrow, so the total is renewed together with its parts: 12 plain and 3 red
    // arrows show as "(15)".
    auto& s = world().store();
    pocetShurikenu = s.get_int(keys::shurikens);
    pocetSipu = s.get_int(keys::arrows);
    pocetSipuRed = s.get_int(keys::arrowsRed);
    celkemSipy = pocetSipuRed + pocetSipu;
    if (Sipytext) Sipytext->set_text("(" + std::to_string(celkemSipy) + ")");
    if (textShuriken) textShuriken->set_text(" (" + std::to_string(pocetShurikenu) + ")");
}

void HeroCtrl::utok(float dmg) {
    if (nt::Object* blood = BloodDead.get()) {
        blood->set_active(true);
        for (nt::ParticleEmitter* e : blood->get_all_in_children<nt::ParticleEmitter>()) e->play();
        if (nt::AudioSource* s = blood->get<nt::AudioSource>(); s && !s->is_playing()) s->play();
    }
    nt::AudioSource* src = audio.get();
    // A hit during another sound stays silent, so rapid blows don't stack this clip; the death
    // branch plays it without that test.
    if (src && zvuk.size() > 5 && !src->is_playing()) src->play_one_shot(zvuk[5]);
    if (nt::Animator* an = animator()) an->set_trigger(param::GetHit);
    // A heavy blow requests the ragdoll even if the hero survives; exactly 45 does not.
    if (dmg > 45) startRagdoll = true;
    // The fraction is dropped before subtracting: 12.9 takes 12 points, 0.9 takes none.
    zivoty -= static_cast<int>(dmg);
    if (zivotyy) zivotyy->set_text(std::to_string(zivoty));
    // The dead flag lets this branch run once, so further blows don't schedule pausee() again.
    if (zivoty <= 0 && !dead) {
        zivoty = 0;
        dead = true;
        if (zivotyy) zivotyy->set_text("0");
        startRagdoll = true;
        if (src && zvuk.size() > 5) src->play_one_shot(zvuk[5]);
        // Called by name, so the string must follow any renaming of pausee().
        invoke("pausee", 2);
    }
}

void HeroCtrl::pausee() {
    if (guiskript* g = guisSkriptt.get()) {
        for (std::size_t i : {5u, 3u, 4u})
            if (nt::Object* o = list_entry(world(), g->dalsiToasty, i, "dalsiToasty").get()) o->set_active(false);
    }
    // Slot 0 is entry 2 of dalsiToasty2, and slots 7 and 8 are the first two entries of tlacitka,
    // as set in find_hud().
    if (nt::Object* o = objekty2.size() > 0 ? objekty2[0].get() : nullptr) o->set_active(true);
    for (std::size_t i : {7u, 8u})
        if (nt::Object* o = i < objekty2.size() ? objekty2[i].get() : nullptr) o->set_active(false);
    world().clock().time_scale = 0;
    pauza = true;
}

void HeroCtrl::BloodOff() {
    if (nt::Object* blood = BloodDead.get()) blood->set_active(false);
}

void HeroCtrl::nejsouSipy() {
    if (nt::Object* o = nejsouSipyTEXT.get()) o->set_active(false);
}

// The count rises even when the sound is skipped; KonecLevelu() shows it as star images and
// Vyhodnoceni() stores it.
void HeroCtrl::hvezdaSestrelena() {
    nt::AudioSource* src = audio.get();
    if (src && !src->is_playing() && !zvuk.empty()) src->play_one_shot(zvuk[0]);
    counter += 1;
}

void HeroCtrl::KonecLevelu() {
    nt::World& w = world();
    if (nt::Object* gui = Canvas.get())
        if (VariableManager* vm = gui->get<VariableManager>(); vm && vm->GoldText)
            if (nt::Label* l = vm->GoldText->get<nt::Label>()) l->set_text("Gold earned: " + std::to_string(Gold));
    if (nt::Object* o = objekty2.size() > 1 ? objekty2[1].get() : nullptr) o->set_active(true);
    // Results are stored right away, before the delayed slowdown is scheduled.
    Vyhodnoceni();
    invoke("pauseed", 2);
    if (guiskript* g = guisSkriptt.get()) {
        if (nt::Object* o = list_entry(w, g->tlacitka, 4, "tlacitka").get()) o->set_active(false);
        for (std::size_t i : {3u, 4u, 1u, 0u, 5u})
            if (nt::Object* o = list_entry(w, g->dalsiToasty, i, "dalsiToasty").get()) o->set_active(false);
    }
    if (CrosHair) CrosHair->set_enabled(false);
    for (std::size_t i : {7u, 8u})
        if (nt::Object* o = i < objekty2.size() ? objekty2[i].get() : nullptr) o->set_active(false);
    // Slots 2 to 4 hold the three star images; more stars than slots show all three.
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(counter, 0)) && i < 3 && 2 + i < objekty2.size(); ++i)
        if (nt::Object* o = objekty2[2 + i].get()) o->set_active(true);
}

// Leaves the clock creeping at a thousandth of its speed, where pausee() stops it completely;
// pauza is not set here.
void HeroCtrl::pauseed() { world().clock().time_scale = 0.001f; }

void HeroCtrl::Vyhodnoceni() {
    auto& s = world().store();
    const int L = s.get_int(keys::level);
    const int stars = counter;
    const guiskript* g = guisSkriptt.get();
    const int t = g ? static_cast<int>(g->cass) : 0;
    if (L >= 1 && L <= kMissionCount) {
        const std::string n = stars_key(L);
        // A record is replaced only by an equal or better result: stored 2 stars stay after a run
        // with 1. For time lower is better, so a stored 90 gives way to 75.
        if (stars >= s.get_int(n)) s.set_int(n, stars);
        const std::string c = time_key(L);
        if (s.get_int(c) >= t) s.set_int(c, t);
    }
    // Moves the progress mark forward only: with maxlevel 4, finishing level 4 makes it 5, while
    // replaying level 2 leaves it at 4. It lies outside the mission range check above.
    if (L >= s.get_int(keys::maxlevel)) s.set_int(keys::maxlevel, L + 1);
}

} // namespace game
