// What the level says to the hero through his trigger volume: pickups of food, gold, arrows
// and shurikens, stars, switches, signs, shop and map points, cliff-jump and no-damage
// volumes, deadly volumes, enemy arrows, the jump-down hint and the mission's goal.
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/class_info.h"
#include "engine/core/world.h"
#include "engine/data/field_json.h"
#include "engine/physics/collider.h"
#include "engine/render/model.h"
#include "engine/ui/label.h"
#include "engine/ui/widget_effect.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/progress/guiskript.h"
#include "game/shared/game_names.h"
#include "game/shared/level_parts.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kTakeTextFor = 1.5f;
constexpr float kMapAfter = 0.2f;
constexpr float kJumpHintFor = 3.0f;
constexpr float kPickupGoneAfter = 1.0f;
constexpr float kCertainDeath = 2000.0f;
constexpr int kShurikenPack = 5;
constexpr int kArrowPack = 5;
constexpr int kRedArrowPack = 3;
constexpr int kStuckLayer = 8;
constexpr nt::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr nt::Color kRedArrows{1.0f, 0.0f, 0.4f, 1.0f};

// substr clamps its count to the string's length, so a name shorter than the prefix compares
// unequal instead of failing.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view s, std::string_view suffix) {
    // The size test must come first: for a shorter name the unsigned subtraction would wrap and
    // substr would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// a + b without wrapping past the int range (a stock read from the store can be anything).
int add_capped(int a, int b) {
    // The sum is taken in long long because overflow of a signed int is undefined. With a 32-bit
    // int, 2147483645 plus 5 gives 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// Armoury category of a shop volume by the end of its name, or -1.
int shop_category(std::string_view name) {
    // The position in this list is the category number that gets stored, so the order must stay: a
    // name ending in "sword" gives 2. The match is case-sensitive.
    constexpr std::string_view endings[] = {"bow", "axe", "sword", "hammer", "arrow"};
    for (int i = 0; i < 5; ++i)
        if (ends_with(name, endings[i])) return i;
    return -1;
}

// First live component of the object that is also a T, or null. The dynamic_cast lets T be an
// interface which the component's class implements beside nt::Component.
template <class T>
T* first_of(nt::Object& o) {
    for (const auto& c : o.components())
        if (!c->destroyed())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// The projectile component of an arrow ("move", on it or below it) and the damage it carries.
nt::Component* projectile_of(nt::Object& o) {
    // The object's own components are tried before its children, and the search goes down depth
    // first, so the first match ends it.
    for (const auto& c : o.components())
        if (!c->destroyed() && c->class_info().name == "move") return c.get();
    for (nt::Object* child : o.transform().children())
        if (nt::Component* p = projectile_of(*child)) return p;
    return nullptr;
}

float carried_damage(const nt::Component& projectile) {
    // The field is found by name in the class description and read through JSON, so the
    // projectile's C++ type is not needed here. A missing or non-numeric field counts as 0 damage.
    const nt::FieldInfo* f = projectile.class_info().find_field("damage");
    if (!f) return 0;
    nlohmann::json value;
    nt::dump_field(*f, projectile, value);
    return value.is_number() ? value.get<float>() : 0.0f;
}

nt::Object& root_of(nt::Object& o) {
    // An object without a parent is its own root.
    nt::Object* r = &o;
    while (nt::Transform* p = r->transform().parent()) r = &p->object();
    return *r;
}

// The label of a pickup notice, on it or below it.
nt::Label* notice_label(nt::Object& notice) {
    if (nt::Label* l = notice.get<nt::Label>()) return l;
    return notice.get_in_children<nt::Label>(true);
}

} // namespace

// ---------------------------------------------------------------- entry and exit

void HeroCtrl::level_trigger_enter(nt::Collider& other) {
    nt::Object& o = other.object();
    // Each of the hero's colliders reports a volume; what is gone already is not taken twice.
    if (o.destroy_pending() || !o.alive()) return;
    nt::World& w = world();
    auto& store = w.store();
    guiskript* g = guisSkriptt.get();
    const std::string& name = o.name();

    // The kinds below are separate tests, not an else chain, because a volume may match by its
    // name and by its tag. While an object is attached to the hero, switches and signs are
    // ignored, which leaves the button to the push.
    if (name == "Switch" && !PushObjectBool) {
        if (o.get<nt::ClipPlayer>() && g) {
            g->ObjPaky = &o;
            show_switch_button(true);
        }
    }
    if (starts_with(name, "SHOP TRIGGER")) {
        // A shop whose name has no known ending keeps the category stored before, but its button
        // still appears.
        if (const int vyber = shop_category(name); vyber >= 0) store.set_int(keys::vyber, vyber);
        store.set_int(keys::ingame, 1);
        if (nt::Object* b = g ? g->shopButton.get() : nullptr) b->set_active(true);
    }
    if (starts_with(name, "MAPA")) {
        // Cancelling first restarts the delay, so several of the hero's colliders entering
        // together lead to one opening of the map.
        cancel_invoke("zapniMapu");
        invoke("zapniMapu", kMapAfter);
    }
    if (name == "Text" && !PushObjectBool) {
        if (first_of<SignText>(o) && g) {
            g->ObjPaky = &o;
            show_switch_button(true);
        }
    }
    // take_pickup disables the object's colliders at once, though the object itself stays for a
    // while. Checking the collider here keeps another of the hero's colliders from taking the same
    // pickup again.
    if (o.has_tag(tags::Takes) && other.enabled()) take_pickup(o);
    if (o.has_tag("sipka")) {
        if (nt::AudioSource* src = audio.get(); src && klipy.size() > 1) src->play_one_shot(klipy[1]);
        // A cliff jump drops any pending protection, so the next StartRagdoll is not skipped.
        dontDie = false;
        if (nt::Animator* an = animator()) an->set_trigger(param::CliffJump);
    }
    // The flag covers one knock-down: StartRagdoll clears it and returns without starting the
    // ragdoll.
    if (o.has_tag("dontdie")) dontDie = true;
    if (starts_with(name, "EndGame")) {
        // The new name no longer begins with "EndGame", so a report from another of the hero's
        // colliders does not end the level twice.
        o.set_name("_Endgame");
        KonecLevelu();
    }
    if (o.has_tag(tags::ArrowEnemy)) {
        // Removing the tag before the damage is dealt makes the arrow count once, however many of
        // the hero's colliders it touches.
        o.set_tag("Untagged");
        o.set_layer(kStuckLayer);
        float dmg = 0;
        if (nt::Component* p = projectile_of(o)) {
            dmg = carried_damage(*p);
            p->object().send_message("stopInvoke");
        }
        // The arrow's root is attached, not the part that was hit, so the whole arrow follows the
        // holder. Without a holder in slot 5 it keeps its parent, and the damage is dealt all the
        // same.
        if (nt::Object* holder = objekty2.size() > 5 ? objekty2[5].get() : nullptr)
            root_of(o).transform().set_parent(&holder->transform(), true);
        utok(dmg);
    }
    if (starts_with(name, "DEAD TRIGGER") && !dead) utok(kCertainDeath);
    if (name == "JUMP DOWN TRIGGER") {
        if (nt::Object* hint = objekty2.size() > 9 ? objekty2[9].get() : nullptr) {
            hint->set_active(true);
            // The hint's timer belongs to the hero, so destroying the trigger below does not stop
            // it. Entering another such trigger starts the time again.
            cancel_invoke("JumpDownHintOff");
            invoke("JumpDownHintOff", kJumpHintFor);
        }
        w.destroy(o);
        if (nt::AudioSource* src = audio.get(); src && zvuk.size() > 1) src->play_one_shot(zvuk[1]);
    }
    // An earlier block may have destroyed the object during this same call. Asking again here and
    // in the blocks below keeps an object that matches two kinds from being credited twice.
    if (name == "HVEZDA" && !o.destroy_pending()) {
        nt::AudioSource* src = audio.get();
        if (src && !src->is_playing() && !zvuk.empty()) src->play_one_shot(zvuk[0]);
        counter += 1;
        show_star_count();
        picked_up(o);
        w.destroy(o);
    }
    if (o.has_tag("shuriken") && !o.destroy_pending()) {
        // picked_up passes over destroyed components, so it has to run before destroy.
        picked_up(o);
        w.destroy(o);
        pocetShurikenu = add_capped(pocetShurikenu, kShurikenPack);
        // The stored count grows from its own value and is not overwritten with the hero's field.
        store.set_int(keys::shurikens, add_capped(store.get_int(keys::shurikens), kShurikenPack));
        nt::AudioSource* src = audio.get();
        if (src && !src->is_playing() && !zvuk.empty()) src->play_one_shot(zvuk[0]);
        if (textShuriken) textShuriken->set_text(" (" + std::to_string(pocetShurikenu) + ")");
    }
    if (o.has_tag("sipy") && !o.destroy_pending()) {
        picked_up(o);
        w.destroy(o);
        // The name alone decides the kind: the "Redtoulec" prefix gives 3 red arrows, anything
        // else under this tag gives 5 plain ones.
        if (starts_with(name, "Redtoulec")) {
            pocetSipuRed = add_capped(pocetSipuRed, kRedArrowPack);
            store.set_int(keys::arrowsRed, add_capped(store.get_int(keys::arrowsRed), kRedArrowPack));
        } else {
            pocetSipu = add_capped(pocetSipu, kArrowPack);
            store.set_int(keys::arrows, add_capped(store.get_int(keys::arrows), kArrowPack));
        }
        // Red arrows are selected as long as there are any, even after plain ones were picked up.
        // With 2 red and 5 plain, a plain pack makes 10 plain, DruhSipu becomes 1, and the label
        // shows (12) in the red colour.
        const bool red_left = pocetSipuRed > 0;
        DruhSipu = red_left ? 1 : 0;
        if (nt::Label* l = Sipytext.get()) l->color = red_left ? kRedArrows : kYellow;
        if (nt::AudioSource* src = audio.get(); src && !klipy.empty()) src->play_one_shot(klipy[0]);
        celkemSipy = add_capped(pocetSipu, pocetSipuRed);
        if (Sipytext) Sipytext->set_text("(" + std::to_string(celkemSipy) + ")");
    }
}

void HeroCtrl::level_trigger_exit(nt::Collider& other) {
    nt::Object& o = other.object();
    guiskript* g = guisSkriptt.get();
    const std::string& name = o.name();
    // The same condition as on entry, so leaving a switch while pushing does not touch the button.
    if (name == "Switch" && !PushObjectBool) {
        show_switch_button(false);
        // Out of reach, the switch is no longer the one the operate key works.
        if (g && g->ObjPaky.get() == &o) g->ObjPaky = nt::ObjRef();
    }
    if (starts_with(name, "SHOP TRIGGER"))
        if (nt::Object* b = g ? g->shopButton.get() : nullptr) b->set_active(false);
    if (name == "Text" && !PushObjectBool) {
        if (g) g->ObjPaky = nt::ObjRef();
        show_switch_button(false);
    }
}

// ---------------------------------------------------------------- pickups

void HeroCtrl::take_pickup(nt::Object& o) {
    // The record is looked up before anything changes, so an object without one is only logged and
    // stays in the level.
    Pickup* pickup = first_of<Pickup>(o);
    if (!pickup) {
        world().log().write(o.path(), ": tagged Takes without a pickup record");
        return;
    }
    // Pickup is not used as a component type here, so the cast goes across from it to the
    // component that implements it.
    Take = nt::CompRef<nt::Component>(dynamic_cast<nt::Component*>(pickup));
    nt::World& w = world();
    auto& store = w.store();
    // Slot 0 is the gold notice and slot 1 the food notice. Either may be absent; the pickup then
    // counts without being announced.
    nt::Object* gold_text = TakeText.size() > 0 ? TakeText[0].get() : nullptr;
    nt::Object* food_text = TakeText.size() > 1 ? TakeText[1].get() : nullptr;
    nt::Object* shown = nullptr;
    if (pickup->pickup_kind() == Pickup::Kind::Food) {
        const int energy = pickup->food_energy();
        // From 100 up the food adds nothing, yet it is used up and its notice still appears. Below
        // that the full energy is added: 95 plus 20 gives 115.
        if (zivoty <= 99) {
            zivoty = add_capped(zivoty, energy);
            if (zivotyy) zivotyy->set_text(std::to_string(zivoty));
        }
        if (gold_text) gold_text->set_active(false);
        if (food_text) {
            food_text->set_active(true);
            if (nt::Label* l = notice_label(*food_text)) l->set_text(std::to_string(energy) + " Food");
        }
        shown = food_text;
    } else {
        const int value = pickup->gold_value();
        // Gold and the stored total each grow from their own value, and the label shows the stored
        // one. With Gold at 20 and 120 stored, a pickup of 10 gives 30 and 130, and the label
        // reads 130.
        Gold = add_capped(Gold, value);
        store.set_int(keys::gold, add_capped(store.get_int(keys::gold), value));
        if (guiskript* g = guisSkriptt.get(); g && g->coinLabel)
            g->coinLabel->set_text(std::to_string(store.get_int(keys::gold)));
        // The other notice is hidden, so at most one of the two is up and TakeTextOff can tell
        // which one to close.
        if (food_text) food_text->set_active(false);
        if (gold_text) {
            gold_text->set_active(true);
            if (nt::Label* l = notice_label(*gold_text)) l->set_text(std::to_string(value) + " Gold");
        }
        shown = gold_text;
    }
    if (shown) {
        // Effects on the notice itself are gathered along with those below it. One still running
        // from an earlier pickup is left to go on.
        std::vector<nt::WidgetEffect*> effects = shown->get_all_in_children<nt::WidgetEffect>(true);
        for (nt::WidgetEffect* e : shown->get_all<nt::WidgetEffect>()) effects.push_back(e);
        for (nt::WidgetEffect* e : effects)
            if (!e->playing) e->play();
        // Each pickup restarts the delay: a second one taken 1.0 after the first keeps the notice
        // up until 2.5, not 1.5.
        cancel_invoke("TakeTextOff");
        invoke("TakeTextOff", kTakeTextFor);
    }
    // It goes quiet and unseen at once and leaves when its own sound has played.
    for (nt::Collider* c : o.get_all<nt::Collider>()) c->set_enabled(false);
    // Only the models and the children that hold one are switched off. The object itself stays
    // active, as its audio source still has to play.
    for (nt::Model* m : o.get_all<nt::Model>()) m->set_enabled(false);
    for (nt::Object* child : o.transform().children())
        if (child->get_in_children<nt::Model>(true)) child->set_active(false);
    if (nt::AudioSource* s = o.get<nt::AudioSource>(); s && !s->is_playing()) s->play();
    picked_up(o);
    w.destroy(o, kPickupGoneAfter);
}

void HeroCtrl::picked_up(nt::Object& o) {
    // Unlike first_of, this does not stop at the first match: each live feedback component on the
    // object is told.
    for (const auto& c : o.components())
        if (!c->destroyed())
            if (auto* fx = dynamic_cast<PickupFeedback*>(c.get())) fx->picked_up();
}

void HeroCtrl::show_star_count() {
    if (nt::Label* l = starText.get()) l->set_text(std::to_string(counter));
}

// ---------------------------------------------------------------- timed calls

void HeroCtrl::TakeTextOff() {
    nt::Object* gold_text = TakeText.size() > 0 ? TakeText[0].get() : nullptr;
    nt::Object* food_text = TakeText.size() > 1 ? TakeText[1].get() : nullptr;
    // Gold is asked first, and food is closed only when the gold notice is not up.
    if (gold_text && gold_text->active_self()) gold_text->set_active(false);
    else if (food_text) food_text->set_active(false);
}

void HeroCtrl::zapniMapu() {
    // Reached through invoke by its name as a string, like TakeTextOff and JumpDownHintOff, so
    // renaming one of them means changing the strings at the invoke and cancel_invoke calls too.
    world().store().set_int(keys::update, 1);
    if (guiskript* g = guisSkriptt.get()) g->mapa();
}

void HeroCtrl::JumpDownHintOff() {
    // The hint is looked up again instead of being kept from the trigger, since it may have gone
    // while the timer ran.
    if (nt::Object* hint = objekty2.size() > 9 ? objekty2[9].get() : nullptr) hint->set_active(false);
}

} // namespace game
