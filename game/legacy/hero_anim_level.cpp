// The legacy hero in the level: pickups and trigger volumes, damage and death, the mission end.
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/class_info.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/label.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_physic.h"
#include "game/shared/game_names.h"
#include "game/shared/level_parts.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"

namespace game {

namespace {

// rfind() with position 0 can match only at the very start, so it does not search the rest of a
// long name. "Redtoulec (2)" starts with "Redtoulec"; "My Redtoulec" does not.
bool starts(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// A number field of a component of `o` by name (pickups keep theirs as scene data).
float number_field(const nt::Object& o, std::string_view field, float fallback) {
    // The first component whose field is a float or an int gives the value. A field of that name
    // with another type does not end the search; the next component is tried.
    for (const auto& c : o.components()) {
        const nt::FieldInfo* f = c->class_info().find_field(field);
        if (!f) continue;
        if (const float* v = f->get_if<float>(*c)) return *v;
        if (const int* v = f->get_if<int>(*c)) return static_cast<float>(*v);
    }
    return fallback;
}

// Leaves just the entry at `shown` active, so an earlier pickup's text disappears when a new one
// appears. An index past the end hides all entries and sets no text.
void show_amount(std::vector<nt::ObjRef>& labels, std::size_t shown, const std::string& text) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (nt::Object* o = labels[i].get()) o->set_active(i == shown);
    if (shown < labels.size())
        if (nt::Object* o = labels[shown].get())
            if (nt::Label* l = o->get_in_children<nt::Label>(true)) l->set_text(text);
}

} // namespace

// The tests are separate ifs, not a chain, so one volume can match several of them. Later ones
// still read o and name after destroy() has been called, so this relies on destroy() not freeing
// the object during the call.
void HeroAnim::on_trigger_enter(nt::Collider& other) {
    nt::World& w = world();
    nt::Object& o = other.object();
    const std::string& name = o.name();
    // The level objects' own show of being taken (a burst where they stood).
    if (o.has_tag(tags::Takes) || o.has_tag("sipy") || o.has_tag("shuriken") || name == "HVEZDA")
        for (const auto& c : o.components())
            if (!c->destroyed())
                if (auto* fx = dynamic_cast<PickupFeedback*>(c.get())) fx->picked_up();
    if (o.has_tag(tags::Takes)) {
        // A missing field reads as 0. An item with both values counts as food only, because gold
        // is looked at in the else branch.
        const float food = number_field(o, "Energie", 0);
        const float gold = number_field(o, "Zlato", 0);
        if (food > 0) {
            // The test looks at the health before the food is added. At 100 or more the item is
            // still taken and its text shown, but health stays the same.
            if (zivoty < 100) zivoty += food;
            if (nt::Label* l = zivotyy.get()) l->set_text(std::to_string(static_cast<int>(zivoty)));
            show_amount(TakeText, 1, std::to_string(static_cast<int>(food)) + " Food");
        } else if (gold > 0) {
            // Two separate sums: Gold is what KonecLevelu() reports as earned, the store holds the
            // running total. With 30 and 200, an item of 10 gives 40 and 210.
            Gold += static_cast<int>(gold);
            w.store().set_int(keys::gold, w.store().get_int(keys::gold) + static_cast<int>(gold));
            show_amount(TakeText, 0, std::to_string(static_cast<int>(gold)) + " Gold");
        }
        cancel_invoke("TakeTextOff");
        invoke("TakeTextOff", 1.5f);
        // The object stays for a delay of 1 so that its sound can play. The collider goes off at
        // once, or the hero could enter it again and be paid twice; hiding the children makes it
        // look taken.
        other.set_enabled(false);
        if (nt::AudioSource* a = o.get<nt::AudioSource>()) a->play();
        for (nt::Object* child : o.transform().children()) child->set_active(false);
        w.destroy(o, 1);
    }
    if (o.has_tag("sipy")) {
        // The name decides the kind: a "Redtoulec" prefix gives 3 red arrows, any other object
        // tagged "sipy" gives 5 ordinary ones.
        if (starts(name, "Redtoulec")) pocetSipuRed += 3;
        else pocetSipu += 5;
        w.store().set_int(keys::arrows, pocetSipu);
        w.store().set_int(keys::arrowsRed, pocetSipuRed);
        clip_sound(0);
        update_arrow_label();
        w.destroy(o);
    }
    if (o.has_tag("shuriken")) {
        pocetShurikenu += 5;
        w.store().set_int(keys::shurikens, pocetShurikenu);
        clip_sound(0);
        if (nt::Label* l = textShuriken.get()) l->set_text(" (" + std::to_string(pocetShurikenu) + ")");
        w.destroy(o);
    }
    if (name == "HVEZDA") {
        // This count becomes the mission's star result in Vyhodnoceni() and the number of stars
        // shown by KonecLevelu().
        counter += 1;
        if (nt::Label* l = starText.get()) l->set_text(std::to_string(counter));
        other.set_enabled(false);
        w.destroy(o);
        sound(0);
    }
    if (name == "JUMP DOWN TRIGGER") {
        show_obj(9, true);
        invoke("vypniSkokLabel", 3);
        w.destroy(o);
        sound(1);
    }
    // 2000 is far over the 45 that starts the ragdoll. It still goes through utok(), so the early
    // return there applies to it as well.
    if (starts(name, "DEAD TRIGGER")) utok(2000);
    if (o.has_tag(tags::ArrowEnemy)) utok(number_field(o, "damage", 10));
    if (starts(name, "EndGame")) KonecLevelu();
    // For 2 s after this trigger FreeFall() uses the cliff_jump clip instead of fall. Entering
    // another one restarts the 2 s.
    if (o.has_tag("sipka")) {
        clip_sound(1);
        dontDie = false;
        sipkaaa = true;
        cancel_invoke("sipkaBack");
        invoke("sipkaBack", 2);
    }
    if (o.has_tag("dontdie")) dontDie = true;
    guiskriptZaloha* g = controller();
    if (name == "Switch" || name == "Text") {
        // The button is offered only for something that can respond: a switch needs a clip player,
        // a sign needs its SignText.
        const bool operable = name == "Switch" ? o.get<nt::ClipPlayer>() != nullptr : o.get<SignText>() != nullptr;
        if (operable && g) {
            g->ObjPaky = nt::ObjRef(&o);
            if (nt::Object* button = g->TlacitkoNaSwitch.get()) button->set_active(true);
        }
    }
}

void HeroAnim::on_trigger_exit(nt::Collider& other) {
    const std::string& name = other.object().name();
    if (name == "Switch" || name == "Text")
        if (guiskriptZaloha* g = controller())
            if (nt::Object* button = g->TlacitkoNaSwitch.get()) button->set_active(false);
    // This part applies to whatever trigger is left, not just switches. Each exit restarts the 3 s
    // after which BezSena() drops dontDie.
    HeroPhysic* ph = physic();
    if (!(ph && ph->isRagdoll)) {
        cancel_invoke("BezSena");
        invoke("BezSena", 3);
    }
}

void HeroAnim::TakeTextOff() {
    for (nt::ObjRef& r : TakeText)
        if (nt::Object* o = r.get()) o->set_active(false);
}
void HeroAnim::sipkaBack() { sipkaaa = false; }
void HeroAnim::BezSena() {
    HeroPhysic* ph = physic();
    // Asked again here because a ragdoll may have started during the 3 s since the exit.
    if (!(ph && ph->isRagdoll)) dontDie = false;
}
void HeroAnim::vypniSkokLabel() { show_obj(9, false); }
void HeroAnim::BloodOff() {
    if (nt::Object* b = BloodDead.get()) b->set_active(false);
}

// ------------------------------------------------------------------ damage

void HeroAnim::utok(float dmg) {
    HeroPhysic* ph = physic();
    // Damage is ignored while the physics part has start set, and once the hero is dead, so death
    // is handled a single time.
    if ((ph && ph->start) || dead) return;
    if (nt::Object* b = BloodDead.get()) {
        b->set_active(true);
        if (nt::AudioSource* a = b->get<nt::AudioSource>()) a->play();
        cancel_invoke("BloodOff");
        invoke("BloodOff", 1);
    }
    // A hit must exceed 45 to knock the hero down; exactly 45 does not. The isRagdoll test avoids
    // starting the ragdoll again during a fall.
    if (dmg > 45 && ph && !ph->isRagdoll) {
        if (weaponState == WeaponState::Bow) actionState = ActionState::None;
        ph->StartRagdoll();
    }
    zivoty -= dmg;
    // Only the label is clamped: health 30 and damage 50 leave -20 in the field and "0" on screen.
    // The cast cuts off the fraction, so 0.6 also reads "0" while the hero is alive.
    if (nt::Label* l = zivotyy.get()) l->set_text(std::to_string(static_cast<int>(std::max(0.0f, zivoty))));
    if (zivoty <= 0 && !dead) {
        deadState();
        sound(5);
        invoke("pausee", 2);
    }
}

// dead stops further damage in utok(), and deady makes KonecLevelu() return at once, so a body
// sliding into the end trigger does not complete the mission.
void HeroAnim::deadState() {
    zivoty = 0;
    dead = true;
    deady = true;
    if (HeroPhysic* ph = physic(); ph && !ph->isRagdoll) ph->StartRagdoll();
}

void HeroAnim::pausee() {
    nt::World& w = world();
    if (nt::Object* g = w.find_with_tag(tags::gui))
        if (const VariableManager* vm = g->get<VariableManager>())
            for (const nt::ObjRef& r : {vm->NejsouSipy, vm->Tips, vm->GoldText})
                if (nt::Object* o = r.get()) o->set_active(false);
    show_obj(0, true);
    show_obj(7, false);
    show_obj(8, false);
    // Stops game time altogether. It is called 2 s after the death so that the fall is still seen.
    w.clock().time_scale = 0;
    pauza = true;
}

// ------------------------------------------------------------------ mission end

void HeroAnim::KonecLevelu() {
    // deady is set by both death and the mission end, so the result is written at most once and
    // not after dying.
    if (deady) return;
    nt::World& w = world();
    deady = true;
    guiskriptZaloha* g = controller();
    if (nt::Object* go = w.find_with_tag(tags::gui))
        if (const VariableManager* vm = go->get<VariableManager>())
            if (nt::Object* gt = vm->GoldText.get())
                if (nt::Label* l = gt->get_in_children<nt::Label>(true)) l->set_text("Gold earned: " + std::to_string(Gold));
    show_obj(1, true);
    // Scored now and not in pauseed(), so the 2 s before the freeze do not count in the saved
    // time.
    Vyhodnoceni();
    invoke("pauseed", 2);
    if (g) {
        if (g->tlacitka.size() > 4)
            if (nt::Object* o = g->tlacitka[4].get()) o->set_active(false);
        // Index 2 is left out and stays as it is; the bounds check allows a scene with a shorter
        // list.
        for (std::size_t i : {0u, 1u, 3u, 4u, 5u})
            if (i < g->dalsiToasty.size())
                if (nt::Object* o = g->dalsiToasty[i].get()) o->set_active(false);
        g->CinematicCameraEvent();
    }
    if (nt::Object* c = CrosHair.get()) c->set_active(false);
    show_obj(7, false);
    show_obj(8, false);
    // Stars are the objects from index 2 on, three at most: a counter of 2 shows objects 2 and 3,
    // a counter of 5 shows 2, 3 and 4.
    for (int i = 0; i < counter && 2 + i < static_cast<int>(objekty2.size()) && i < 3; ++i)
        show_obj(static_cast<std::size_t>(2 + i), true);
}

void HeroAnim::Vyhodnoceni() {
    nt::World& w = world();
    const int n = mission_of_scene(w.scene_name());
    // 0 stands for a scene that is not a mission, and then nothing is stored.
    if (n == 0) return;
    auto& store = w.store();
    const std::string stars = std::to_string(n);
    // The star record is kept under the bare mission number, so mission 4 uses "4" for stars and
    // "cas4" for time. A lower count does not replace a higher one.
    if (counter >= store.get_int(stars)) store.set_int(stars, counter);
    const int seconds = controller() ? controller()->mission_seconds() : 0;
    const std::string time = "cas" + stars;
    // A shorter time wins: 80 replaces 95, 120 does not. The has() test lets the first finished
    // run be stored, when there is no time to compare with.
    if (!store.has(time) || store.get_int(time) >= seconds) store.set_int(time, seconds);
}

void HeroAnim::pauseed() {
    world().clock().time_scale = 0;
    pauza = true;
}

} // namespace game
