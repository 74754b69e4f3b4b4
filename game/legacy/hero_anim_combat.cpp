// The legacy hero's fighting: the sword combo, the bow, shurikens, kicks and punches,
// drawing and holstering.
#include <random>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/class_info.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/label.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_motor.h"
#include "game/shared/pref_keys.h"

namespace game {

namespace {

using AS = HeroAnim::ActionState;

// The three slashes that atttack() chains. AtT() asks the same question before it clears
// actionState, so a draw or a throw begun in the meantime is left running.
bool is_sword_combo(AS a) { return a == AS::Attack_L1 || a == AS::Attack_L2 || a == AS::Attack_L3; }

// Gives a spawned projectile its aim points through its described fields.
void aim_projectile(nt::Object& shot, nt::Object* aim, nt::Object* camera_spawn) {
    // Walks all the components because the script that holds the aim fields can differ from one
    // projectile template to the next. A component that has neither field is left as it is.
    for (const auto& c : shot.components()) {
        const nt::ClassInfo& info = c->class_info();
        const nt::FieldInfo* t = info.find_field("target");
        const nt::FieldInfo* v = info.find_field("VznikSipCamera");
        // The cast below is unchecked, so the field's declared type has to be compared first; a
        // field of the same name but another type is skipped.
        if (t && t->type == &nt::field_type_of<nt::ObjRef>)
            *static_cast<nt::ObjRef*>(t->value(*c)) = nt::ObjRef(aim);
        if (v && v->type == &nt::field_type_of<nt::ObjRef>)
            *static_cast<nt::ObjRef*>(v->value(*c)) = nt::ObjRef(camera_spawn);
    }
}

} // namespace

// Attack press. With the bow it only raises utok2, which BowMovement() turns into the shot.
// Otherwise it starts or advances the three-step sword combo and re-arms AtT(), which ends the
// combo once the presses stop.
void HeroAnim::atttack() {
    if (weaponState == WeaponState::Bow && celkemSipy <= 0) return;
    if (weaponState == WeaponState::Bow) utok2 = true;
    if (mainState == MainState::Climbing || mainState == MainState::Balance) return;
    if (counterr > 0) return;
    // This runs on presses that do not advance the combo too, so the end of the attack is 1.5 s
    // after the last accepted press, not after the first. Cancelling first keeps a single AtT
    // timer pending.
    if (weaponState != WeaponState::Bow) {
        show_obj(5, true);
        cancel_invoke("AtT");
        invoke("AtT", 1.5f);
    }
    if (weaponState == WeaponState::Bow) return;
    // Both values are taken before the step changes: the old step tells whether to restart a clip,
    // and the play time belongs to the clip in aC, which is replaced further down.
    const AS before = actionState;
    const float played = clip_time(aC);
    // One press moves at most one step, and only when the current slash has played far enough. A
    // press at 0.3 in the first slash stays on Attack_L1; one at 0.45 goes to Attack_L2, which
    // then needs more than 0.5 to reach Attack_L3. The third slash has no follow-up, so the step
    // stays there until something clears it.
    if (!is_sword_combo(actionState)) actionState = AS::Attack_L1;
    else if (actionState == AS::Attack_L1 && played > 0.4f) actionState = AS::Attack_L2;
    else if (actionState == AS::Attack_L2 && played > 0.5f) actionState = AS::Attack_L3;
    const char* clip = actionState == AS::Attack_L1 ? "sword_slash1"
                       : actionState == AS::Attack_L2 ? "sword_slash2"
                                                      : "sword_slash2.5";
    // An early press keeps the step while its clip still plays, and then nothing is restarted and
    // no new swing is counted. The second test restarts the same step when its clip is no longer
    // playing.
    if (before != actionState || !clip_playing(clip)) {
        if (nt::ClipPlayer* p = clips()) p->rewind(clip);
        new_swing(5);
        // Built once per thread with a fixed seed, so the order of the two slash sounds (2 or 3)
        // is the same on each run.
        static thread_local std::mt19937 rng(11);
        sound(2 + std::uniform_int_distribution<int>(0, 1)(rng));
        aC = clip;
    }
}

// Runs by name 1.5 s after the last attack press. A remembered weapon is put back into
// weaponState; an empty puvodniWeaponState leaves weaponState alone.
void HeroAnim::AtT() {
    show_obj(5, false);
    if (is_sword_combo(actionState)) actionState = AS::None;
    if (puvodniWeaponState == "sword") weaponState = WeaponState::Sword;
    else if (puvodniWeaponState == "bow") weaponState = WeaponState::Bow;
}

// A kick is made unarmed, so the weapon in use is noted first and AtTKick() brings it back. The
// second kick follows the first only after 0.4 of its clip.
void HeroAnim::kick() {
    show_obj(11, true);
    // With weaponState already Unarmed neither branch runs, so a second kick in a row keeps the
    // weapon noted by the first instead of wiping it.
    if (weaponState == WeaponState::Sword) puvodniWeaponState = "sword";
    else if (weaponState == WeaponState::Bow) puvodniWeaponState = "bow";
    weaponState = WeaponState::Unarmed;
    const AS before = actionState;
    // From Unarmed_R1 a press before 0.4 changes nothing. From Unarmed_R2 further presses hold the
    // step, unlike punch(), which goes back to its first blow.
    if (actionState == AS::Unarmed_R1) {
        if (clip_time("unarmed_kick1") > 0.4f) actionState = AS::Unarmed_R2;
    } else if (actionState != AS::Unarmed_R2) {
        actionState = AS::Unarmed_R1;
    }
    // The rewind and the new swing belong to a change of step. A press that keeps the step just
    // pushes the end of the kick back through the timer below.
    if (before != actionState) {
        if (nt::ClipPlayer* p = clips()) p->rewind(actionState == AS::Unarmed_R1 ? "unarmed_kick1" : "unarmed_kick2");
        new_swing(11);
    }
    cancel_invoke("AtTKick");
    invoke("AtTKick", 1.5f);
}

// Works like kick(), with object 10 and its own timer, but alternates between its two blows
// instead of holding the second.
void HeroAnim::punch() {
    show_obj(10, true);
    if (weaponState == WeaponState::Sword) puvodniWeaponState = "sword";
    else if (weaponState == WeaponState::Bow) puvodniWeaponState = "bow";
    weaponState = WeaponState::Unarmed;
    const AS before = actionState;
    // From Unarmed_L1 at 0.2 both tests fail and the step stays; at 0.5 it becomes Unarmed_L2; the
    // next press, from Unarmed_L2, returns to Unarmed_L1.
    if (actionState == AS::Unarmed_L1 && clip_time("unarmed_punch1") > 0.4f) actionState = AS::Unarmed_L2;
    else if (actionState != AS::Unarmed_L1) actionState = AS::Unarmed_L1;
    if (before != actionState) {
        if (nt::ClipPlayer* p = clips()) p->rewind(actionState == AS::Unarmed_L1 ? "unarmed_punch1" : "unarmed_punch2");
        new_swing(10);
    }
    cancel_invoke("AtTPunch");
    invoke("AtTPunch", 1.5f);
}

// Ends a run of kicks 1.5 s after the last press and gives the noted weapon back.
void HeroAnim::AtTKick() {
    show_obj(11, false);
    actionState = AS::None;
    // The sword or bow noted by kick() wins. With nothing noted, the state drops to None only if
    // zbran says no weapon is drawn.
    if (puvodniWeaponState == "sword") weaponState = WeaponState::Sword;
    else if (puvodniWeaponState == "bow") weaponState = WeaponState::Bow;
    else if (weaponState == WeaponState::Unarmed && !zbran) weaponState = WeaponState::None;
}

// The counterpart of AtTKick() for punches: same restoring rules, but it hides object 10.
void HeroAnim::AtTPunch() {
    show_obj(10, false);
    actionState = AS::None;
    if (puvodniWeaponState == "sword") weaponState = WeaponState::Sword;
    else if (puvodniWeaponState == "bow") weaponState = WeaponState::Bow;
    else if (weaponState == WeaponState::Unarmed && !zbran) weaponState = WeaponState::None;
}

// ------------------------------------------------------------------ drawing

void HeroAnim::vytahnoutMec() {
    // aktivace is the shared lock of both draw methods: while it is down, neither the sword nor
    // the bow button does anything. It is lifted by aktivaceToTrue() after 1.5 s, just longer than
    // the sword's swap routine, which takes 0.4 + 1 = 1.4 s.
    if (mainState == MainState::Climbing || mainState == MainState::Balance || !aktivace) return;
    aktivace = false;
    invoke("aktivaceToTrue", 1.5f);
    // zbran still holds the state from before the press here. When it is set the weapon is about
    // to be put away, so the note is emptied; otherwise a later AtT() would set the sword state
    // again.
    puvodniWeaponState = zbran ? "" : "sword";
    // The button is a toggle. Whatever weapon is out goes back, even if it is the bow, and drawing
    // the sword then takes another press.
    if (zbran) {
        zataseni();
        if (HeroMotor* m = motor()) m->utok();
        return;
    }
    sound(4);
    set_attack_visible(true);
    // Must come before DoCombat(), which reads weaponState to decide which hand and holster
    // objects to swap.
    weaponState = WeaponState::Sword;
    DoCombat();
    if (HeroMotor* m = motor()) m->utok();
    // Set after DoCombat(), because that call may itself write mainState. SwordAttacks() later
    // plays the draw clip for this action and clears it.
    actionState = AS::DrawSword;
    mainState = MainState::Combat;
    zbran = true;
}

void HeroAnim::vytahnoutLuk() {
    if (mainState == MainState::Climbing || mainState == MainState::Balance || !aktivace) return;
    aktivace = false;
    invoke("aktivaceToTrue", 1.5f);
    puvodniWeaponState = "bow";
    // Having no arrows does not stop the draw; it only brings up the notice. The flip flag shows
    // it on every second pass, and the cancelled and re-armed timer hides it 4 s after the latest
    // showing.
    if (celkemSipy <= 0) {
        bowNoticeFlip_ = !bowNoticeFlip_;
        if (bowNoticeFlip_) {
            if (nt::Object* n = nejsouSipyTEXT.get()) n->set_active(true);
            cancel_invoke("nejsouSipyOFF");
            invoke("nejsouSipyOFF", 4);
        }
    }
    // The same toggle as in vytahnoutMec(). The note set to "bow" above has to be emptied again,
    // or a timer such as AtT() would bring the bow state back after holstering.
    if (zbran) {
        puvodniWeaponState.clear();
        zataseni();
        if (HeroMotor* m = motor()) m->utok();
        return;
    }
    sound(4);
    set_attack_visible(true);
    weaponState = WeaponState::Bow;
    DoCombat();
    if (HeroMotor* m = motor()) m->utok();
    actionState = AS::DrawBow;
    mainState = MainState::Combat;
    zbran = true;
}

void HeroAnim::zataseni() {
    set_attack_visible(false);
    show_obj(5, false);
    // DoCombat() hands the weapon kind by value to the swap routine, so the fields can be reset
    // right below while that routine is still waiting to move the objects.
    DoCombat();
    actionState = AS::None;
    weaponState = WeaponState::None;
    mainState = MainState::Normal;
    zbran = false;
}

// Reached by name from the timers of both draw methods, so the name has to match the string passed
// to invoke().
void HeroAnim::aktivaceToTrue() { aktivace = true; }
void HeroAnim::nejsouSipyOFF() {
    if (nt::Object* n = nejsouSipyTEXT.get()) n->set_active(false);
}
void HeroAnim::ZoomOff() {
    if (nt::Object* cam = Kamera.get())
        if (nt::Animator* an = cam->get<nt::Animator>()) an->set_bool("Zoom", false);
}

// Decides between drawing and holstering by looking at whether the weapon's hand object is active,
// then lets DrawHolster() do the timed swap.
void HeroAnim::DoCombat() {
    // In the air a swap is accepted only from Normal or Combat, so it cannot cut into jumping,
    // falling or evading. On the ground this test lets all states through.
    if (!grounded() && mainState != MainState::Normal && mainState != MainState::Combat) return;
    // isWeaponDraw stays up for the whole of DrawHolsterRoutine(). A second routine started
    // meanwhile would set the same objects and drop the flag too early.
    if (mainState == MainState::Climbing || isWeaponDraw) return;
    WeaponState kind = weaponState;
    if (kind == WeaponState::None || kind == WeaponState::Unarmed) {
        // Holstering whatever is in hand.
        for (WeaponState k : {WeaponState::Sword, WeaponState::Bow, WeaponState::Rifle, WeaponState::Pistol})
            if (nt::Object* o = hand_object(k); o && o->active_self()) {
                DrawHolster(false, k);
                break;
            }
        mainState = MainState::Normal;
        return;
    }
    nt::Object* hand = hand_object(kind);
    // A missing hand object also counts as drawing, since there is nothing active to put away.
    const bool drawing = !(hand && hand->active_self());
    // Another weapon in hand goes back first.
    for (WeaponState k : {WeaponState::Sword, WeaponState::Bow})
        if (k != kind)
            if (nt::Object* o = hand_object(k); o && o->active_self()) {
                // Done at once, without the timed routine, because the routine started below
                // handles one weapon kind only.
                o->set_active(false);
                if (nt::Object* h = holster_object(k); h && h->name() != "emptyObj") h->set_active(true);
            }
    DrawHolster(drawing, kind);
    // The state changes immediately, while the visible objects follow after the routine's first
    // wait.
    mainState = drawing ? MainState::Combat : MainState::Normal;
}

void HeroAnim::DrawHolster(bool draw, WeaponState kind) { start_routine(DrawHolsterRoutine(draw, kind)); }

// Coroutine in two waits: up to the moment the weapon changes place, then one more second before
// another swap is allowed. Drawing the bow swaps at 0.3 s and frees the lock at 1.3 s.
nt::Routine HeroAnim::DrawHolsterRoutine(bool draw, WeaponState kind) {
    isWeaponDraw = true;
    // The sword has no case in the switch and uses this value both ways.
    float swap = 0.4f;
    switch (kind) {
    case WeaponState::Bow: swap = draw ? 0.3f : 0.5f; break;
    case WeaponState::Rifle: swap = draw ? 0.3f : 1.2f; break;
    case WeaponState::Pistol: swap = draw ? 0.5f : 0.6f; break;
    default: break;
    }
    co_await nt::wait_seconds(swap);
    // Looked up after the wait, not before it, so that no raw pointer is held while the routine is
    // suspended and the objects may change.
    nt::Object* hand = hand_object(kind);
    nt::Object* holster = holster_object(kind);
    // An object called "emptyObj" marks a slot with no real weapon. It is kept inactive whether
    // the weapon is drawn or holstered.
    const bool realHand = hand && hand->name() != "emptyObj";
    const bool realHolster = holster && holster->name() != "emptyObj";
    if (hand) hand->set_active(draw && realHand);
    if (holster) holster->set_active(!draw && realHolster);
    co_await nt::wait_seconds(1);
    isWeaponDraw = false;
}

void HeroAnim::DoSwitchWeapons() {
    if (mainState == MainState::Combat || isWeaponDraw) return;
    static const WeaponState order[] = {WeaponState::Sword, WeaponState::Bow, WeaponState::Rifle, WeaponState::Pistol};
    // A state that is not in the table, such as None or Unarmed, leaves the search starting at the
    // sword.
    int start = 0;
    for (int i = 0; i < 4; ++i)
        if (order[i] == weaponState) start = i;
    // The search begins at the current weapon and takes the first kind with a real holster. If
    // none is found, lastWeapon keeps its old value.
    for (int i = start; i < 4; ++i)
        if (nt::Object* h = holster_object(order[i]); h && h->name() != "emptyObj") {
            lastWeapon = i;
            break;
        }
    OnOffSwitch();
}

void HeroAnim::OnOffSwitch() {
    // The holster of every real weapon shows on the back; the quiver with the bow.
    for (WeaponState k : {WeaponState::Sword, WeaponState::Bow, WeaponState::Rifle, WeaponState::Pistol}) {
        // The holster shows only while the hand object is inactive, so a weapon is not seen in
        // both places. A missing hand object counts as not in hand.
        nt::Object* hand = hand_object(k);
        nt::Object* h = holster_object(k);
        if (h && h->name() != "emptyObj") h->set_active(!(hand && hand->active_self()));
    }
    if (nt::Object* q = bow_Quiver.get(); q && q->name() != "emptyObj") q->set_active(bow_Holster && bow_Holster->name() != "emptyObj");
}

// ------------------------------------------------------------------ shurikens and arrows

void HeroAnim::hoditShuriken() {
    // utok3 stays up from here until zmeniWeaponState3() has released the shuriken, so a second
    // press cannot start an overlapping throw.
    if (pocetShurikenu <= 0 || utok3) return;
    if (weaponState == WeaponState::Rifle || weaponState == WeaponState::Pistol) return;
    // The shuriken is paid for and saved at the press, half a second before the projectile
    // appears; zmeniWeaponState3() therefore does not touch the count.
    pocetShurikenu -= 1;
    world().store().set_int(keys::shurikens, pocetShurikenu);
    if (nt::Label* l = textShuriken.get()) l->set_text(" (" + std::to_string(pocetShurikenu) + ")");
    if (weaponState == WeaponState::Sword) puvodniWeaponState = "sword";
    weaponState = WeaponState::Unarmed;
    actionState = AS::ThrowShuriken;
    if (nt::ClipPlayer* p = clips()) p->rewind("throw_shuriken");
    utok3 = true;
    invoke("zmeniWeaponState3", 0.5f);
}

void HeroAnim::zmeniWeaponState3() {
    nt::World& w = world();
    // Without a camera spawn point the shuriken leaves from the hero's own position.
    nt::Object* from = VznikSipCamera.get() ? VznikSipCamera.get() : &object();
    const nt::Vec3 p = from->transform().position();
    nt::Quat q = from->transform().rotation();
    // The tiny upward offset keeps normalize() from dividing by zero when the target stands
    // exactly on the spawn point: (0, 0, 0) becomes (0, 0.0001, 0), which normalizes to straight
    // up.
    if (nt::Object* aim = target.get()) q = nt::look_rotation(glm::normalize(aim->transform().position() - p + nt::Vec3(0, 1e-4f, 0)));
    if (!ShurikenObj.name.empty())
        if (nt::Object* s = w.spawn(ShurikenObj.name, p, q)) aim_projectile(*s, target.get(), VznikSipCamera.get());
    // The bow comes out after every throw.
    weaponState = WeaponState::Bow;
    mainState = MainState::Combat;
    actionState = AS::None;
    // Lets hoditShuriken() accept the next throw. It is reached even when no template is set and
    // nothing was spawned.
    utok3 = false;
}

// The release for the key throw in UnarmedActions(), one second after the key. The shuriken takes
// the spawn point's rotation and gets the target only through its fields.
void HeroAnim::zmeniWeaponState() {
    nt::World& w = world();
    if (!ShurikenObj.name.empty()) {
        nt::Object* from = VznikSipCamera.get() ? VznikSipCamera.get() : &object();
        if (nt::Object* s = w.spawn(ShurikenObj.name, from->transform().position(), from->transform().rotation()))
            aim_projectile(*s, target.get(), VznikSipCamera.get());
    }
    // The key throw takes nothing at the press, so the shuriken comes off here. The floor at zero
    // matters because hoditShuriken() can use up the last one during that second.
    pocetShurikenu = std::max(0, pocetShurikenu - 1);
    weaponState = WeaponState::None;
    actionState = AS::None;
}

// Releases one arrow: picks the kind, saves the new count, lowers the shot request in utok2 and
// spawns the projectile towards the target.
void HeroAnim::sipp() {
    nt::World& w = world();
    // Red arrows are used up before ordinary ones. DruhSipu is also the index into sip: 1 for red,
    // 0 for ordinary.
    if (pocetSipuRed > 0) {
        pocetSipuRed -= 1;
        DruhSipu = 1;
        w.store().set_int(keys::arrowsRed, pocetSipuRed);
    } else if (pocetSipu > 0) {
        pocetSipu -= 1;
        DruhSipu = 0;
        w.store().set_int(keys::arrows, pocetSipu);
    } else {
        return;
    }
    utok2 = false;
    update_arrow_label();
    const std::size_t kind = static_cast<std::size_t>(DruhSipu);
    nt::Object* from = bodVznikuSipu.get() ? bodVznikuSipu.get() : &object();
    if (kind < sip.size() && !sip[kind].name.empty()) {
        const nt::Vec3 p = from->transform().position();
        // The hero's own rotation is the fallback. It stays when there is no target, or when the
        // target is within 0.001 of the spawn point and gives no usable direction.
        nt::Quat q = transform().rotation();
        if (nt::Object* aim = target.get()) {
            const nt::Vec3 d = aim->transform().position() - p;
            if (glm::length(d) > 1e-3f) q = nt::look_rotation(glm::normalize(d));
        }
        if (nt::Object* arrow = w.spawn(sip[kind].name, p, q)) aim_projectile(*arrow, target.get(), VznikSipCamera.get());
    } else {
        w.log().write("HeroAnim: no arrow template ", static_cast<int>(kind));
    }
    if (celkemSipy <= 0)
        if (nt::Object* n = nejsouSipyTEXT.get()) n->set_active(true);
}

// Swiping to look and the attack controls exclude each other: turning one on hides the other.
void HeroAnim::TouchPadSwipe(bool on) {
    nt::set_swipe_in(world(), "FreeLookTouchPad", on);
    set_attack_visible(!on);
}

void HeroAnim::zatahnoutPaku() {
    if (weaponState == WeaponState::Sword) puvodniWeaponState = "sword";
    weaponState = WeaponState::Unarmed;
    // UnarmedActions() plays push_button for this action and clears it near the end of the clip.
    actionState = AS::PushButton;
}

} // namespace game
