/*
 * Shows a tip when the hero enters a zone and flashes the control that belongs to it. on_start
 * picks the label and controls from the HUD, using the zone's name; on_trigger_enter then shows
 * them and starts a one-second timer whose ticks keep Button2 flashing while Button is visible.
 * Climb zones pass their tip on to their first child through splhani, with okno2 as the
 * permission. The stored "tutorial" value of 1 silences the zones, and UplneVypnout flips it.
 */
#include "game/tutorial/tutorial.h"

#include "engine/anim/animator.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"
#include "game/tutorial/control_caption.h"

namespace game {

namespace {
constexpr nt::NameId kBlikat = nt::hash_name("Blikat");

// substr clamps its length, so a name shorter than the prefix compares unequal instead of
// throwing.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct Tip {
    std::string_view zone, text, control;
};
constexpr Tip kTips[] = {
    {"Typ0", "Tip: Get close to the wall and press this button to climb up", "Climb"},
    {"Vylest0", "Tip: Here, close to the wall press this button", "Climb"},
    {"Vylest1", "Tip: Hold arrow up to keep climbing up", "Up"},
    {"Splhani", "Tip: Hold this button to climb up", "Up"},
    {"Doprava", "Tip: Press arrows Right \xe3\x80\x8b for side climbing", "Right"},
    {"Doleva", "Tip: Press arrows\xe3\x80\x8a Left for side climbing", "Left"},
    {"Seno", "Tip: Walk to the and of beam to collect the star and jump down to a heap of hay", ""},
    {"Enemy",
     "Tip: <size=20>Look for <color=aqua>arrows</color> <color=red>(red ones are stronger)</color> to use the bow or "
     "draw your sword to kill the enemies. <color=yellow>Shoot explosive barrels by bow to kill all your enemies "
     "around the explosion.</color></size>",
     ""},
};
} // namespace

void set_blinking(nt::Object* o, bool blink) {
    if (!o) return;
    auto* anim = o->get<nt::Animator>();
    if (!anim) return;
    // The animator may have been switched off by stop_animator, so it has to run again before it
    // can flash. Clearing the bool leaves it running; callers switch it off half a second later so
    // it can still react to the change.
    if (blink) anim->set_enabled(true);
    anim->set_bool(kBlikat, blink);
}

void stop_animator(nt::Object* o) {
    if (!o) return;
    if (auto* anim = o->get<nt::Animator>()) anim->set_enabled(false);
}

NT_DESCRIBE(tutorial, nt::Component) {
    NT_FIELD(TypLabel);
    NT_FIELD(Button);
    NT_FIELD(Button2);
    NT_FIELD(vypnoutBlikaniObjekt);
    NT_FIELD(vypnoutBlikani);
    NT_FIELD(okno);
    NT_STATE(okno2);
    NT_FIELD(vypnout);
    NT_FIELD(Checkbox);
    NT_STATE(on);
    NT_FIELD(Hlavni);
    NT_FIELD(pozadi);
    NT_STATE(Canvass);
    NT_STATE(Run);
    // invoke, cancel_invoke and send_message name these methods as strings, so a rename has to
    // change both places.
    b.method("UplneVypnout", &tutorial::UplneVypnout);
    b.method("zrusit", &tutorial::zrusit);
    b.method("splhani", &tutorial::splhani);
    b.method("zrusitInvoke", &tutorial::zrusitInvoke);
    b.method("Repeating", &tutorial::Repeating);
    b.method("vypnoutAnimaci", &tutorial::vypnoutAnimaci);
    b.method("vypnoutAnimaciButton", &tutorial::vypnoutAnimaciButton);
}

std::string_view tutorial::tip_text(std::string_view zone_name) {
    for (const Tip& t : kTips)
        if (t.zone == zone_name) return t.text;
    return {};
}

std::string_view tutorial::tip_control(std::string_view zone_name) {
    for (const Tip& t : kTips)
        if (t.zone == zone_name) return t.control;
    return {};
}

bool tutorial::hero_collider(const nt::Object& o) {
    // The tag alone is not enough: a tagged collider object with another name does not trigger the
    // zone.
    return o.has_tag(tags::Player) && (o.name() == "_Ninja" || o.name() == "_Ninja_Elder");
}

void tutorial::on_start() {
    nt::World& w = world();
    if (nt::Object* gui = w.find_with_tag(tags::gui)) {
        Canvass = gui->get<VariableManager>();
        if (VariableManager* vm = Canvass.get(); vm && vm->Tips)
            if (auto* l = vm->Tips->get<nt::Label>()) TypLabel = l;
    }
    if (VariableManager* vm = Canvass.get()) {
        const std::string& n = object().name();
        // Controls are chosen by name prefix but tip texts by the full name, so a zone called
        // "Vylest7" gets the climb controls and leaves the label's text as it was.
        if (starts_with(n, "Vylest")) {
            Button = vm->ClimbGui;
            Button2 = vm->ClimbButt;
        } else if (starts_with(n, "Splhani")) {
            Button = vm->Pulse_Up;
            Run = true;
        } else if (starts_with(n, "Doprava")) {
            Button = vm->Pulse_Right;
            Run = true;
        } else if (starts_with(n, "Doleva")) {
            Button = vm->Pulse_Left;
            Run = true;
        }
    }
    if (nt::Toggle* box = Checkbox.get()) {
        // The box shows the stored switch; setting it must not report a change (which would
        // flip the switch), and `on` starts from the store so the next tap flips it right.
        on = w.store().get_int(keys::tutorial) == 1;
        box->is_on = !on;
        if (!box->is_on) object().set_active(false);
    }
    // Children that carry a button stay as they are; the others are hidden until something shows
    // them.
    if (Hlavni) {
        if (nt::Label* l = TypLabel.get())
            for (nt::Object* child : l->object().transform().children())
                if (!child->get<nt::Button>()) child->set_active(false);
    }
}

void tutorial::on_frame() {
    if (!Run) return;
    nt::InputState& in = world().input();
    auto hide = [this] {
        if (nt::Object* b = Button.get()) b->set_active(false);
    };
    if (in.button_pressed(controls::Up) || in.button_pressed(controls::Left) || in.button_pressed(controls::Right)) hide();
    const float h = in.axis(controls::Horizontal), v = in.axis(controls::Vertical);
    // The axes also catch downward movement, which the button test above leaves out. A reading of
    // 0.2 keeps the tip's control up, 0.4 or -0.4 hides it.
    if (h > 0.3f || v > 0.3f || v < -0.3f || h < -0.3f) hide();
}

void tutorial::show_tip_label(bool show) {
    nt::Label* l = TypLabel.get();
    if (!l) return;
    l->object().set_active(show);
    if (show) return;
    const auto& kids = l->object().transform().children();
    // Hiding also switches off up to three children, and showing does not bring them back. A
    // fourth child keeps its own active flag.
    for (std::size_t i = 0; i < kids.size() && i < 3; ++i) kids[i]->set_active(false);
}

void tutorial::set_label_text(std::string_view text) {
    if (nt::Label* l = TypLabel.get())
        l->set_text(with_control_caption(world(), text, tip_control(object().name())));
}

void tutorial::on_trigger_enter(nt::Collider& other) {
    if (!hero_collider(other.object())) return;
    // Tips switched off: a zone shows nothing (and clears a tip still up).
    if (world().store().get_int(keys::tutorial) == 1) {
        zrusit();
        return;
    }
    // Re-entering the zone would otherwise stack a second repeating timer on the first.
    cancel_invoke("Repeating");
    cancel_invoke("zrusitInvoke");
    invoke_repeating("Repeating", 1, 1);
    if (vypnoutBlikani) {
        for (const nt::ObjRef& o : vypnoutBlikaniObjekt) set_blinking(o.get(), false);
        invoke("vypnoutAnimaci", 0.5f);
    }
    if (vypnout) {
        zrusit();
        // zrusit has just cancelled the Repeating timer, which would have noticed a hidden Button,
        // so the flashing must be ended here.
        if (Button2) {
            set_blinking(Button2.get(), false);
            invoke("vypnoutAnimaciButton", 0.5f);
        }
        return;
    }
    // A clear still pending on this zone would wipe the tip about to be shown.
    cancel_invoke("zrusit");
    // Hiding a label that is already up resets the children left over from the previous tip before
    // the new one appears.
    if (nt::Label* l = TypLabel.get(); l && l->object().active_in_hierarchy()) show_tip_label(false);
    show_tip_label(true);
    if (nt::Object* b = Button.get()) b->set_active(true);
    const std::string& n = object().name();
    const std::string_view text = tip_text(n);
    if (!text.empty()) set_label_text(text);
    // Arms the hand-over: splhani on this zone does nothing until the hero has been here.
    if (n == "Vylest1" && okno) okno2 = true;
    if (n == "Enemy") {
        invoke("zrusit", 10);
        if (nt::Object* p = pozadi.get()) p->set_active(true);
        object().set_active(false);
    }
}

void tutorial::Repeating() {
    nt::Object* b2 = Button2.get();
    if (!b2) return;
    const nt::Object* b = Button.get();
    if (b && b->active_in_hierarchy()) {
        set_blinking(b2, true);
    } else {
        set_blinking(b2, false);
        // Half a second is shorter than the one-second tick, so the switch-off comes before the
        // next tick can start the flashing again. The timer itself goes on, and flashing resumes
        // if Button reappears.
        invoke("vypnoutAnimaciButton", 0.5f);
    }
}

void tutorial::zrusit() {
    cancel_invoke("Repeating");
    if (nt::Object* p = pozadi.get(); p && p->active_self()) p->set_active(false);
    show_tip_label(false);
}

void tutorial::zrusitInvoke() {
    // Ends the flashing but leaves the label and Button as they are, unlike zrusit, which clears
    // the label.
    cancel_invoke("Repeating");
    if (Button2) {
        set_blinking(Button2.get(), false);
        invoke("vypnoutAnimaciButton", 0.5f);
    }
}

void tutorial::vypnoutAnimaci() {
    for (const nt::ObjRef& o : vypnoutBlikaniObjekt) stop_animator(o.get());
}

void tutorial::vypnoutAnimaciButton() { stop_animator(Button2.get()); }

void tutorial::splhani() {
    // A zone with okno gives its tip away; one without it, named exactly "Splhani", receives it.
    // The giver clears okno2 first, so a second call does nothing until the hero enters again.
    if (okno) {
        if (!okno2) return;
        okno2 = false;
        if (nt::Object* b = Button.get()) b->set_active(false);
        const auto& kids = object().transform().children();
        if (kids.empty()) return;
        // Arming has to come before the message, because the child's splhani returns at once while
        // its okno2 is false.
        if (auto* child = kids.front()->get<tutorial>()) child->arm_hand_over();
        kids.front()->send_message("splhani");
        return;
    }
    if (!okno2 || object().name() != "Splhani") return;
    if (Button2) invoke_repeating("Repeating", 1, 1);
    show_tip_label(true);
    set_label_text("Tip: Hold this button to climb up");
    if (nt::Object* b = Button.get()) b->set_active(true);
}

void tutorial::UplneVypnout() {
    nt::World& w = world();
    // `on` means that tips are switched off, matching a stored 1. The first call from the default
    // state therefore stores 1 and hides this object, and the next stores 0 and shows it.
    if (!on) {
        w.store().set_int(keys::tutorial, 1);
        zrusit();
        object().set_active(false);
        on = true;
    } else {
        w.store().set_int(keys::tutorial, 0);
        object().set_active(true);
        on = false;
    }
}

} // namespace game
