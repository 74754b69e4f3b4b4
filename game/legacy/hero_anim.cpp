/*
 * Runs the hero's animation as a state machine in which one main state, refined by weapon, action,
 * evade and climb states, picks the motion method for each frame. Start-up caches the sibling
 * components, subscribes to their hooks and equips weapons from the store; the hooks then switch
 * states between frames. The frame pass handles the attack button, the bow countdown and the
 * motion method, while the physics pass uses ground contact to move between air, landing and rest.
 * A last pass after animation bends the bones on top of the clip's pose, so it has to run after
 * the clips.
 */
#include "game/legacy/hero_anim.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics.h"
#include "game/legacy/classic_hit_volume.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/audio/audio_source.h"
#include "engine/anim/animator.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/legacy_util.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_physic.h"
#include "game/legacy/hero_swim.h"
#include "game/legacy/trail_fx.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"
#include "game/shared/variable_manager.h"

namespace game {

using legacy::find_named;

namespace {

struct ClipSetting {
    const char* name;
    nt::WrapMode wrap;
};

// These names also appear in kLoopClips: on_create first makes them loop and then plays them at
// 1.1 speed. The plain "turn" and "sword_turn" keep their normal speed.
constexpr const char* kFastTurns[] = {"sneak_turn_L", "sneak_turn_R", "sword_turn_L", "sword_turn_R", "turn_L", "turn_R"};

constexpr const char* kLoopClips[] = {
    "balance_idle", "balance_jogging", "balance_turn_L", "balance_turn_R", "balance_walk", "climb_corner", "climb_edge",
    "climb_edgeShort", "climb_hang", "climb_hangL", "climb_hangR", "climb_hangShort", "climb_idle", "climb_wallclimb",
    "climb_walljump", "fall", "idle", "jogging", "walk", "run2", "shuffle", "sneak", "sneak_idle", "sneak_turn_L",
    "sneak_turn_R", "swim", "swim_backwards", "swim_forwards", "swim_left", "swim_right", "sword_idle",
    "sword_jogging", "sword_turn", "sword_turn_L", "sword_turn_R", "sword_walk", "turn", "turn_L", "turn_R"};
constexpr const char* kOnceClips[] = {
    "climb_1", "climb_2", "climb_3", "climb_preOh", "climb_prepare", "climb_prepare2", "climb_prepare3",
    "climb_preShort", "climb_preShort2", "climb_preShort3", "roll", "roll_back", "stand_up", "stand_up_back"};
// These stay on their last pose until another clip is faded in. "land" and "roll_impact" belong
// here because on_physics_step watches the time they have left to end the Landing state.
constexpr const char* kHoldClips[] = {
    "cliff_jump", "climb_catch", "climb_ledge", "climb_ledge2", "climb_ledge3", "climb_lift", "climb_overhang",
    "climb_overhang2", "climb_overhang3", "climb_short", "climb_short2", "climb_short3", "jump", "jump2", "land",
    "roll_impact", "roll_side_L", "roll_side_R", "stop", "sword_draw", "sword_holster", "sword_slash1",
    "sword_slash2", "sword_slash2.5", "sword_slash3", "sword_slash4", "sword_slash5", "sword_stop",
    "unarmed_kick1", "unarmed_kick2", "unarmed_punch1", "unarmed_punch2", "throw_shuriken"};

} // namespace

NT_DESCRIBE(HeroAnim, nt::Component) {
    NT_FIELD(walkSpeed);
    NT_FIELD(runSpeed);
    NT_FIELD(sprintSpeed);
    NT_FIELD(rotateSpeed);
    NT_FIELD(shuffleSpeed);
    NT_FIELD(stopMotionModifier);
    NT_FIELD(useMotions);
    NT_FIELD(useProceduralMotions);
    NT_FIELD(sword_Hand);
    NT_FIELD(sword_Holster);
    NT_FIELD(bow_Hand);
    NT_FIELD(bow_Holster);
    NT_FIELD(bow_Quiver);
    NT_FIELD(rifle_Hand);
    NT_FIELD(rifle_Holster);
    NT_FIELD(pistol_Hand);
    NT_FIELD(pistol_Holster);
    NT_FIELD(swords_Hand);
    NT_FIELD(swords_Holster);
    NT_FIELD(axes_Hand);
    NT_FIELD(axes_Holster);
    NT_FIELD(maces_Hand);
    NT_FIELD(maces_Holster);
    NT_FIELD(bows_Hand);
    NT_FIELD(bows_Holster);
    NT_FIELD(rootBone);
    NT_FIELD(spine);
    NT_FIELD(spine2);
    NT_FIELD(head);
    NT_FIELD(minAngleY);
    NT_FIELD(maxAngleY);
    NT_FIELD(coofi);
    NT_FIELD(zivoty);
    NT_FIELD(dontDie);
    NT_FIELD(aktivace);
    NT_FIELD(CrosHair);
    NT_FIELD(Kamera);
    NT_FIELD(target);
    NT_FIELD(VznikSipCamera);
    NT_FIELD(nejsouSipyTEXT);
    NT_FIELD(text);
    NT_FIELD(textShuriken);
    NT_FIELD(zivotyy);
    NT_FIELD(TakeText);
    NT_FIELD(BloodDead);
    NT_FIELD(ShurikenObj);
    NT_FIELD(sip);
    NT_FIELD(bodVznikuSipu);
    NT_FIELD(objekty2);
    NT_FIELD(zvuk);
    NT_FIELD(klipy);
    NT_ENUM(mainState, {"Normal", "Jumping", "Falling", "Landing", "Climbing", "Swimming", "Balance", "Physic",
                        "Sneak", "Evade", "Combat"});
    NT_ENUM(weaponState, {"Unarmed", "Sword", "Bow", "Rifle", "Pistol", "None"});
    NT_ENUM(actionState, {"Attack_L1", "Attack_L2", "Attack_L3", "Attack_R1", "Attack_R2", "Attack_R3",
                          "Unarmed_L1", "Unarmed_L2", "Unarmed_R1", "Unarmed_R2", "DrawSword", "ThrowShuriken",
                          "Dance1", "Dance2", "Dance3", "PullLever", "PushButton", "ShootBow", "DrawBow",
                          "ShootRifle", "DrawRifle", "ReloadRifle", "ShootPistol", "DrawPistol", "ReloadPistol",
                          "None"});
    NT_ENUM(evadeState, {"Forward", "Backward", "Left", "Right", "None"});
    NT_ENUM(climbState, {"WallClimb", "WallJump", "Overhang", "Prepare", "PreShort", "PreOh", "Ledge", "Catch",
                         "Climb", "Short", "Edge", "Corner", "HangL", "HangR", "Top", "None"});
    NT_STATE(lastMainState);
    NT_STATE(canLand);
    NT_STATE(impactM);
    NT_STATE(aC);
    NT_STATE(standUpM);
    NT_STATE(isShort);
    NT_STATE(isWeaponDraw);
    NT_STATE(puvodniWeaponState);
    NT_STATE(counter);
    NT_STATE(Gold);
    NT_STATE(pocetSipu);
    NT_STATE(pocetSipuRed);
    NT_STATE(celkemSipy);
    NT_STATE(pocetShurikenu);
    NT_STATE(DruhSipu);
    NT_STATE(dead);
    NT_STATE(deady);
    NT_STATE(pauza);
    NT_STATE(zbran);
    NT_STATE(counterr);
    NT_STATE(utok2);
    NT_STATE(utok3);
    NT_STATE(kotoul);
    NT_STATE(fallingCounter);
    NT_STATE(cas);
    NT_STATE(cass2);
    NT_STATE(odpocet);
    NT_STATE(vystrel);

    // The strings are the names that delayed calls use: DoJump invokes "Fall" and the bow code
    // invokes and cancels "ZoomOff". Renaming a method means changing its string in both places.
    b.method("vytahnoutMec", &HeroAnim::vytahnoutMec);
    b.method("vytahnoutLuk", &HeroAnim::vytahnoutLuk);
    b.method("hoditShuriken", &HeroAnim::hoditShuriken);
    b.method("kick", &HeroAnim::kick);
    b.method("punch", &HeroAnim::punch);
    b.method("zatahnoutPaku", &HeroAnim::zatahnoutPaku);
    b.method("deadState", &HeroAnim::deadState);
    b.method("TouchPadSwipe", &HeroAnim::TouchPadSwipe);
    b.method("atttack", &HeroAnim::atttack);
    b.method("utok", &HeroAnim::utok);
    b.method("KonecLevelu", &HeroAnim::KonecLevelu);
    b.method("DoJump", &HeroAnim::DoJump);
    b.method("DoAtkState", &HeroAnim::DoAtkState);
    b.method("hvezdaSestrelena", &HeroAnim::hvezdaSestrelena);
    b.method("pausee", &HeroAnim::pausee);
    b.method("pauseed", &HeroAnim::pauseed);
    b.method("Fall", &HeroAnim::Fall);
    b.method("TakeTextOff", &HeroAnim::TakeTextOff);
    b.method("sipkaBack", &HeroAnim::sipkaBack);
    b.method("BezSena", &HeroAnim::BezSena);
    b.method("vypniSkokLabel", &HeroAnim::vypniSkokLabel);
    b.method("aktivaceToTrue", &HeroAnim::aktivaceToTrue);
    b.method("nejsouSipyOFF", &HeroAnim::nejsouSipyOFF);
    b.method("BloodOff", &HeroAnim::BloodOff);
    b.method("kotoulKonec", &HeroAnim::kotoulKonec);
    b.method("zmeniWeaponState", &HeroAnim::zmeniWeaponState);
    b.method("zmeniWeaponState3", &HeroAnim::zmeniWeaponState3);
    b.method("AtT", &HeroAnim::AtT);
    b.method("AtTKick", &HeroAnim::AtTKick);
    b.method("AtTPunch", &HeroAnim::AtTPunch);
    b.method("ZoomOff", &HeroAnim::ZoomOff);
}

// ------------------------------------------------------------------ helpers

HeroMotor* HeroAnim::motor() const { return motor_.get(); }
// The sibling references are filled in on_start and stay null when the hero lacks the component,
// so callers test the result.
HeroClimb* HeroAnim::climber() const { return climb_.get(); }
HeroSwim* HeroAnim::swimmer() const { return swim_.get(); }
HeroPhysic* HeroAnim::physic() const { return physic_.get(); }
guiskriptZaloha* HeroAnim::controller() const { return gui_.get(); }

nt::ClipPlayer* HeroAnim::clips() const { return object().get<nt::ClipPlayer>(); }

// Can be called each frame with the same clip: once the clip plays at a weight of 0.999 or more it
// returns true without starting the fade again. False means there is no player or no such clip,
// and the pose is left as it was.
bool HeroAnim::fade(const std::string& clip, float time) {
    nt::ClipPlayer* p = clips();
    if (!p || !p->has_clip(clip)) return false;
    if (p->is_playing(clip) && p->weight(clip) >= 0.999f) return true;
    return p->cross_fade(clip, time);
}

bool HeroAnim::clip_playing(const std::string& clip) const {
    nt::ClipPlayer* p = clips();
    return p && p->is_playing(clip);
}

float HeroAnim::clip_time(const std::string& clip) const {
    nt::ClipPlayer* p = clips();
    return p && p->has_clip(clip) ? p->time(clip) : 0.0f;
}

// Seconds until the clip ends at its speed (0 when it has ended or is missing).
float HeroAnim::clip_left(const std::string& clip) const {
    // A clip of 1.2 s at time 0.6 and speed 2 has 0.3 s left. The speed is taken without its sign
    // and floored at 0.01, so a clip frozen at speed 0 gives a long finite time (60 s here)
    // instead of a division by zero.
    nt::ClipPlayer* p = clips();
    if (!p || !p->has_clip(clip)) return 0.0f;
    const float speed = std::max(std::abs(p->speed(clip)), 0.01f);
    return std::max(0.0f, p->length(clip) - p->time(clip)) / speed;
}

// An index outside the list is logged, while an entry that is in range but empty is skipped in
// silence.
void HeroAnim::show_obj(std::size_t i, bool on) {
    if (i < objekty2.size()) {
        if (nt::Object* o = objekty2[i].get()) o->set_active(on);
    } else {
        world().log().write(object().path(), ": HeroAnim.objekty2 has no entry ", static_cast<int>(i));
    }
}

void HeroAnim::hvezdaSestrelena() {
    counter += 1;
    if (nt::Label* l = starText.get()) l->set_text(std::to_string(counter));
    sound(0);
}

void HeroAnim::DoAtkState(const std::string& state) {
    for (TrailFX* t : object().get_all_in_children<TrailFX>(true)) t->DoAtkState(state);
}

// Tells the hit volume on that object that a new swing begins. A bad index, an empty entry or an
// object without a volume is ignored, and unlike show_obj nothing is logged.
void HeroAnim::new_swing(std::size_t i) {
    if (i >= objekty2.size()) return;
    if (nt::Object* o = objekty2[i].get())
        if (auto* v = o->get<ClassicHitVolume>()) v->new_swing();
}

// Plays from zvuk, whereas clip_sound plays from klipy, so the same index means a different sound
// in each. An empty entry is a silent slot.
void HeroAnim::sound(std::size_t i) {
    if (i >= zvuk.size() || zvuk[i].empty()) return;
    if (nt::AudioSource* a = object().get<nt::AudioSource>()) a->play_one_shot(zvuk[i]);
}

void HeroAnim::clip_sound(std::size_t i) {
    if (i >= klipy.size() || klipy[i].empty()) return;
    if (nt::AudioSource* a = object().get<nt::AudioSource>()) a->play_one_shot(klipy[i]);
}

void HeroAnim::set_attack_visible(bool on) { nt::set_control_visible(world(), "Attack", on); }

// Without a motor the hero counts as airborne, so on_physics_step would send it to Falling.
bool HeroAnim::grounded() const {
    HeroMotor* m = motor();
    return m && m->Grounded();
}

// The vertical part is dropped so that a fast fall is not taken for a run by the landing test or
// the lean. Without a body the result is zero.
nt::Vec3 HeroAnim::horizontal_velocity() const {
    const nt::RigidBody* b = body_.get();
    nt::Vec3 v = b ? b->velocity() : nt::Vec3(0.0f);
    v.y = 0;
    return v;
}

// Reading through the controller lets the on-screen arrows count as movement; without one the
// device axis is read directly.
float HeroAnim::vertical_input() const {
    guiskriptZaloha* g = controller();
    return g ? g->InputGetAxis("Vertical") : world().input().axis(controls::Vertical);
}

float HeroAnim::horizontal_input() const {
    guiskriptZaloha* g = controller();
    return g ? g->InputGetAxis("Horizontal") : world().input().axis(controls::Horizontal);
}

// The state to go back to when a special state ends: Combat if a weapon object in the hand is
// active, else Normal. It looks at the objects and not at weaponState, and skips the "emptyObj"
// placeholders that load_weapons makes for weapons the hero does not have.
HeroAnim::MainState HeroAnim::resting_state() const {
    for (WeaponState k : {WeaponState::Sword, WeaponState::Bow, WeaponState::Rifle, WeaponState::Pistol})
        if (nt::Object* o = hand_object(k); o && o->active_self() && o->name() != "emptyObj") return MainState::Combat;
    return MainState::Normal;
}

// Unarmed and None have no object and give null, as they do in holster_object.
nt::Object* HeroAnim::hand_object(WeaponState kind) const {
    switch (kind) {
    case WeaponState::Sword: return sword_Hand.get();
    case WeaponState::Bow: return bow_Hand.get();
    case WeaponState::Rifle: return rifle_Hand.get();
    case WeaponState::Pistol: return pistol_Hand.get();
    default: return nullptr;
    }
}

nt::Object* HeroAnim::holster_object(WeaponState kind) const {
    switch (kind) {
    case WeaponState::Sword: return sword_Holster.get();
    case WeaponState::Bow: return bow_Holster.get();
    case WeaponState::Rifle: return rifle_Holster.get();
    case WeaponState::Pistol: return pistol_Holster.get();
    default: return nullptr;
    }
}

// The speed the current action imposes, which on_physics_step passes on while grounded. A negative
// value means the action imposes none: with no action the result is -1, except during Landing,
// where it is 0 and holds the hero in place. Actions that are not listed, such as PullLever, also
// give 0.
float HeroAnim::action_speed() const {
    switch (actionState) {
    case ActionState::Attack_L1:
    case ActionState::Attack_L3: return 0.2f;
    case ActionState::Attack_L2:
    case ActionState::Unarmed_L1:
    case ActionState::Unarmed_L2: return 0.3f;
    case ActionState::Attack_R1:
    case ActionState::Attack_R3:
    case ActionState::Unarmed_R1:
    case ActionState::DrawSword:
    case ActionState::ThrowShuriken: return 0.1f;
    case ActionState::Attack_R2: return 0.5f;
    case ActionState::ShootRifle:
    case ActionState::ShootPistol:
    case ActionState::None: return mainState == MainState::Landing ? 0.0f : -1.0f;
    default: return 0.0f;
    }
}

// The underscore is part of the prefix, so "12_x" does not match "1_" and gives 12. Scenes
// numbered 0 or above 20, and names without a number, give 0.
int HeroAnim::mission_of_scene(const std::string& scene) {
    for (int n = 1; n <= 20; ++n) {
        const std::string prefix = std::to_string(n) + "_";
        if (scene.rfind(prefix, 0) == 0) return n;
    }
    return 0;
}

// ------------------------------------------------------------------ creation

void HeroAnim::on_create() {
    // The clip table: wrap modes and the quicker turns.
    nt::ClipPlayer* p = clips();
    if (!p) return;
    for (const char* n : kLoopClips) p->set_wrap(n, nt::WrapMode::Loop);
    for (const char* n : kOnceClips) p->set_wrap(n, nt::WrapMode::Once);
    for (const char* n : kHoldClips) p->set_wrap(n, nt::WrapMode::Hold);
    for (const char* n : kFastTurns) p->set_speed(n, 1.1f);
}

// Chooses the hand and holster objects by the stored kind and index, fills the gaps with
// placeholders, hangs the weapons on the rig and leaves the holstered ones visible. After the
// placeholder loop none of the nine references is empty, which the later dereferences rely on.
void HeroAnim::load_weapons() {
    nt::World& w = world();
    auto& store = w.store();
    const std::string kind = store.get_text(keys::zbran, "mec");
    int index = store.get_int(keys::indexZbrane);
    int bow = store.get_int(keys::luk);
    // This scene ignores the stored indices but still takes the weapon kind from the store, so
    // index 46 applies to whichever list that kind selects. A shorter list falls back to its first
    // entry in pick.
    if (w.scene_name() == "0_Combat tutorial") {
        index = 46;
        bow = 5;
    }
    // Swords are the default for "mec" and for any kind that is not recognised.
    const std::vector<nt::ObjRef>* hands = &swords_Hand;
    const std::vector<nt::ObjRef>* holsters = &swords_Holster;
    if (kind == "sekera") {
        hands = &axes_Hand;
        holsters = &axes_Holster;
    } else if (kind == "kladivo") {
        hands = &maces_Hand;
        holsters = &maces_Holster;
    }
    // A stored index may not fit the list: with 10 entries, -1 or 10 is logged and entry 0 is
    // used.
    auto pick = [&](const std::vector<nt::ObjRef>& list, int i, const char* what) -> nt::ObjRef {
        if (list.empty()) return {};
        if (i < 0 || i >= static_cast<int>(list.size())) {
            w.log().write("HeroAnim: no ", what, " ", i, "; using the first");
            i = 0;
        }
        return list[static_cast<std::size_t>(i)];
    };
    // Hand and holster share one index, so the two lists must be in the same order. An empty list
    // leaves a reference that was already set.
    if (!hands->empty()) sword_Hand = pick(*hands, index, "weapon");
    if (!holsters->empty()) sword_Holster = pick(*holsters, index, "weapon");
    if (!bows_Hand.empty()) bow_Hand = pick(bows_Hand, bow, "bow");
    if (!bows_Holster.empty()) bow_Holster = pick(bows_Holster, bow, "bow");
    // Must be read before the loop below, which fills an empty bow_Holster with a placeholder and
    // would make this true for a hero without a bow.
    const bool hadBow = static_cast<bool>(bow_Holster);
    for (nt::ObjRef* ref : {&sword_Hand, &sword_Holster, &bow_Hand, &bow_Holster, &bow_Quiver, &rifle_Hand,
                            &rifle_Holster, &pistol_Hand, &pistol_Holster}) {
        if (!*ref) {
            // The name is a marker that resting_state and the anchor loop compare against, so it
            // must be the same in all three places.
            nt::Object& empty = w.create_object("emptyObj");
            empty.transform().set_parent(&transform(), false);
            *ref = nt::ObjRef(&empty);
        }
        (*ref)->set_active(false);
    }
    // Weapons made as the hero's children go to the rig's anchors: blades in the right hand
    // and across the back, the bow in the left hand and at the hip.
    if (nt::HumanoidRig* rig = object().get<nt::HumanoidRig>(); rig && (rig->bound() || rig->bind())) {
        const std::pair<nt::ObjRef*, const char*> anchors[] = {{&sword_Hand, "weapon_R"}, {&sword_Holster, "holster_back"},
                                                               {&bow_Hand, "weapon_L"}, {&bow_Holster, "holster_hip"}};
        // Only direct children of the hero are moved; a weapon already placed deeper in the
        // hierarchy keeps its parent.
        for (const auto& [ref, anchor] : anchors)
            if (nt::Object* o = ref->get(); o && o->name() != "emptyObj" && o->transform().parent() == &transform())
                if (nt::Transform* at = rig->anchor(anchor)) o->transform().set_parent(at, false);
    }
    sword_Holster->set_active(true);
    if (hadBow) bow_Holster->set_active(true);
}

// The steps depend on each other: the labels must be found before read_ammunition writes to them,
// and the weapons chosen before DoSwitchWeapons and zataseni are called.
void HeroAnim::on_start() {
    nt::World& w = world();
    // 1. the controller, the attack button, the crosshair, the aim points and the labels
    if (nt::Object* g = w.find_with_tag(tags::gui)) {
        gui_ = g->get<guiskriptZaloha>();
        // The variable managers on the controller and the camera only fill references that are
        // still empty, so values set on the hero itself win.
        if (const VariableManager* vm = g->get<VariableManager>()) {
            if (!nejsouSipyTEXT) nejsouSipyTEXT = vm->NejsouSipy;
            if (!text && vm->SipyText) text = vm->SipyText->get_in_children<nt::Label>(true);
            if (!textShuriken && vm->TextShuricken) textShuriken = vm->TextShuricken->get_in_children<nt::Label>(true);
            if (!zivotyy && vm->Zivoty) zivotyy = vm->Zivoty->get_in_children<nt::Label>(true);
            if (!starText && vm->StarText) starText = vm->StarText->get_in_children<nt::Label>(true);
            if (nt::Label* l = starText.get()) l->set_text("0");
        }
    }
    if (nt::Object* a = w.find_with_tag("attackbutton"); a && objekty2.size() > 6) objekty2[6] = nt::ObjRef(a);
    set_attack_visible(false);
    if (!CrosHair) CrosHair = nt::ObjRef(w.find_with_tag(tags::CrosHair));
    if (nt::Object* c = CrosHair.get()) c->set_active(false);
    if (nt::Object* cam = w.find_with_tag(tags::MainCamera)) {
        if (!Kamera) Kamera = nt::ObjRef(cam);
        if (const VariableManager* vm = cam->get<VariableManager>()) {
            if (!target) target = vm->SipTarget;
            if (!VznikSipCamera) VznikSipCamera = vm->SipKamera;
        }
    }
    if (nt::Object* n = nejsouSipyTEXT.get()) n->set_active(false);
    // on_frame treats a scale below 1 as paused or slowed, so time has to run at full rate before
    // the first frame.
    w.clock().time_scale = 1;
    body_ = object().get<nt::RigidBody>();
    // Bones are looked up by name only where none was set. One that is not found stays null, and
    // the bending code passes over it.
    if (!rootBone) rootBone = nt::ObjRef(find_named(object(), "root"));
    if (!spine) spine = nt::ObjRef(find_named(object(), "spine"));
    if (!spine2) spine2 = nt::ObjRef(find_named(object(), "chest"));
    if (!head) head = nt::ObjRef(find_named(object(), "head"));

    // 2. the clip in force and the hooks of the four siblings
    nt::ClipPlayer* p = clips();
    aC = p && !p->default_clip.empty() ? p->default_clip : "idle";
    impactM = "land";
    motor_ = object().get<HeroMotor>();
    climb_ = object().get<HeroClimb>();
    swim_ = object().get<HeroSwim>();
    physic_ = object().get<HeroPhysic>();
    // The callbacks hold a pointer to this component and are not removed here, so the siblings on
    // the same object must not fire them after it is gone. Running on_start twice would subscribe
    // each handler twice.
    if (HeroMotor* m = motor_.get()) {
        m->doJumpDel.subscribe([this] { DoJump(); });
        m->doBalanceDel.subscribe([this](bool on) { DoBalance(on); });
        m->doCombatDel.subscribe([this] { DoCombat(); });
        m->doSwitchWeapDel.subscribe([this] { DoSwitchWeapons(); });
        m->doEvadeDel.subscribe([this](const std::string& k) { DoEvade(k); });
        m->doSneakDel.subscribe([this](bool on) { DoSneak(on); });
    }
    if (HeroClimb* c = climb_.get()) c->doClimbDel.subscribe([this](const std::string& s) { DoClimb(s); });
    if (HeroSwim* s = swim_.get()) s->doSwimDel.subscribe([this] { DoSwim(); });
    if (HeroPhysic* ph = physic_.get()) ph->doPhysDel.subscribe([this](const std::string& s) { DoPhysx(s); });

    // 3. weapons by the store
    load_weapons();
    read_ammunition();
    if (nt::Label* l = zivotyy.get()) l->set_text(std::to_string(static_cast<int>(zivoty)));

    // 4. holstered
    DoSwitchWeapons();
    // Set after DoSwitchWeapons so that the hero starts with no action, evade or climb in
    // progress, whatever that call leaves behind.
    actionState = ActionState::None;
    evadeState = EvadeState::None;
    climbState = ClimbState::None;
    zataseni();
}

void HeroAnim::read_ammunition() {
    auto& store = world().store();
    pocetSipu = store.get_int(keys::arrows);
    pocetSipuRed = store.get_int(keys::arrowsRed);
    pocetShurikenu = store.get_int(keys::shurikens);
    update_arrow_label();
    if (nt::Label* l = textShuriken.get()) l->set_text(" (" + std::to_string(pocetShurikenu) + ")");
}

// celkemSipy decides whether the bow can be drawn and is recomputed here, so call this after
// changing either arrow count. With 4 plain and 2 red arrows the label reads "(6)" in the red
// colour, because one red arrow is enough to switch it.
void HeroAnim::update_arrow_label() {
    celkemSipy = pocetSipu + pocetSipuRed;
    if (nt::Label* l = text.get()) {
        l->set_text("(" + std::to_string(celkemSipy) + ")");
        l->color = pocetSipuRed > 0 ? nt::Color{1, 0, 0.4f, 1} : nt::Color{1, 0.92f, 0.016f, 1};
    }
}

// ------------------------------------------------------------------ each frame

void HeroAnim::on_frame() {
    nt::World& w = world();
    const nt::InputState& in = w.input();
    const float dt = w.clock().delta;

    // 1. slowed or stopped time
    if (w.clock().time_scale < 1) {
        // A real pause skips the whole frame, including the fall timer. Slowed time without pauza
        // ends as soon as the hero's camera is active again; until then the frame runs on with the
        // smaller delta.
        if (pauza) return;
        if (Kamera && Kamera->active_in_hierarchy()) {
            w.clock().time_scale = 1;
            if (nt::Object* c = CrosHair.get()) c->set_active(true);
        }
    }

    // 2. the attack button in combat
    if (mainState == MainState::Combat && !in.button_held(controls::Attack)) {
        // Runs each frame while the button is up, so the button comes back by itself once there
        // are arrows again. While it is held, the press and countdown code decide its visibility.
        if (weaponState == WeaponState::Bow && celkemSipy <= 0) {
            set_attack_visible(false);
        } else {
            set_attack_visible(true);
            if (nt::Object* n = nejsouSipyTEXT.get()) n->set_active(false);
        }
    }

    // 3. the bow's draw countdown
    if (odpocet && weaponState == WeaponState::Bow && celkemSipy > 0) {
        // The countdown starts when the button is held and keeps running after release. Letting go
        // early only sets vystrel, and the arrow leaves when cass2 reaches 0; holding on freezes
        // the clip at the drawn pose and zooms in until release. This step comes before the
        // release check, so a release takes effect on the next frame at the earliest.
        const float before = cass2;
        cass2 -= dt;
        // Comparing the values before and after the subtraction plays the sound once per draw:
        // going from 0.51 to 0.49 triggers it, and the next frame starts below 0.5.
        if (before >= 0.5f && cass2 < 0.5f) clip_sound(2);
        if (cass2 <= 0) {
            nt::ClipPlayer* p = clips();
            if (vystrel) {
                set_attack_visible(true);
                invoke("ZoomOff", 1.5f);
                // Undoes the speed of 0 that a held draw sets below; otherwise the clip would stay
                // frozen at the drawn pose.
                if (p) p->set_speed("bow_shoot", 1);
                odpocet = false;
                vystrel = false;
                cass2 = 1.33f;
                sipp();
            } else {
                if (p) p->set_speed("bow_shoot", 0);
                set_attack_visible(false);
                if (nt::Object* cam = Kamera.get())
                    if (nt::Animator* an = cam->get<nt::Animator>()) an->set_bool("Zoom", true);
            }
        }
    }

    // 4. the attack button held
    if (in.button_held(controls::Attack)) {
        // The remembered weapon is put back before attacking, in case weaponState has changed
        // since. Any other string leaves weaponState alone.
        if (puvodniWeaponState == "sword") weaponState = WeaponState::Sword;
        else if (puvodniWeaponState == "bow") weaponState = WeaponState::Bow;
        if (weaponState == WeaponState::Sword) {
            atttack();
        } else if (weaponState == WeaponState::Bow && celkemSipy > 0 && !clip_playing("bow_shoot") &&
                   mainState != MainState::Evade) {
            // A new draw drops the delayed zoom-out of the last shot, which would otherwise end
            // the new zoom up to 1.5 s later. The clip test above keeps a held button from
            // restarting the draw, and clearing vystrel forgets an earlier release.
            cancel_invoke("ZoomOff");
            atttack();
            odpocet = true;
            vystrel = false;
        }
    }
    // 5. pressed and released
    if (in.button_pressed(controls::Attack)) {
        Utokk = true;
        nt::set_swipe_in(w, "FreeLookTouchPad", true);
        set_attack_visible(false);
    }
    if (in.button_released(controls::Attack)) {
        if (nt::Object* c = CrosHair.get()) c->set_active(true);
        Utokk = false;
        if (weaponState == WeaponState::Bow && celkemSipy > 0) vystrel = true;
        nt::set_swipe_in(w, "FreeLookTouchPad", false);
        set_attack_visible(true);
    }

    // 6. the handler of the main state
    if (useMotions) {
        switch (mainState) {
        case MainState::Jumping: JumpOff(); break;
        case MainState::Falling: FreeFall(); break;
        case MainState::Landing: Dash(); break;
        case MainState::Climbing: ClimbMovement(); break;
        case MainState::Swimming: SwimMovement(); break;
        case MainState::Balance: BalanceMovement(); break;
        case MainState::Physic: fade(standUpM == "Back" ? "stand_up_back" : "stand_up", 0.2f); break;
        case MainState::Sneak: SneakMovement(); break;
        case MainState::Evade: EvadeMotions(); break;
        case MainState::Combat:
            switch (weaponState) {
            case WeaponState::Sword: SwordMovement(); break;
            case WeaponState::Bow: BowMovement(); break;
            // In Combat, weapons other than sword and bow move with the same method as Normal.
            default: Movement(); break;
            }
            break;
        case MainState::Normal: Movement(); break;
        }
    }

    // 7. the fall timer
    if (mainState == MainState::Normal) {
        fallingCounter = 0;
        cas = 0;
    } else if (mainState == MainState::Falling) {
        // Falling frames are counted and multiplied by the current delta: 30 frames at 0.02 give
        // 0.6. After a jump the count starts at -7, so cas rises above 0 only from the eighth
        // falling frame. Landing changes neither value, so the length of the fall can still be
        // read then.
        fallingCounter += 1;
        cas = dt * static_cast<float>(fallingCounter);
    } else if (mainState == MainState::Jumping) {
        fallingCounter = -7;
    }
}

void HeroAnim::on_physics_step() {
    if (!useMotions) return;
    if (!grounded()) {
        // A jump is not turned into a fall here; the delayed Fall from DoJump does that. Being
        // seen off the ground once is enough to let the jump land.
        if (mainState != MainState::Jumping) Fall();
        else canLand = true;
        return;
    }
    inSprintJump = false;
    const MainState rest = resting_state();
    const float s = action_speed();
    // A negative speed means no override, so nothing is sent and the last speed stays in force.
    if (s >= 0) doSpeedDel(s);
    switch (mainState) {
    case MainState::Jumping:
        // DoJump clears canLand, and the next step may still find the hero on the ground it is
        // leaving. That step only sets the flag, so landing takes either an airborne step in
        // between or a second grounded one.
        if (!canLand) {
            canLand = true;
            break;
        }
        [[fallthrough]];
    case MainState::Falling:
        canLand = false;
        mainState = MainState::Landing;
        break;
    case MainState::Landing:
        // Landing ends early at high speed (above 20 with a walkSpeed of 2), or when the impact
        // clip has 0.3 s or less left. A clip the player lacks reports 0 left and ends it at once,
        // but impactRoll holds the state in either case.
        if (!impactRoll && (glm::length(horizontal_velocity()) > walkSpeed * 10 || clip_left(impactM) <= 0.3f))
            mainState = rest;
        break;
    case MainState::Climbing:
        // DoClimb("None") only clears the climb state; the main state follows here once the hero
        // stands on the ground.
        if (climbState == ClimbState::None) mainState = rest;
        break;
    case MainState::Swimming: mainState = rest; break;
    default: break;
    }
}

void HeroAnim::Fall() {
    // Checked again because DoJump calls this after a delay, when the hero may already have
    // landed. Climbing, swimming, physics and evading are off the ground for their own reasons and
    // must not be cut short.
    if (grounded()) return;
    switch (mainState) {
    case MainState::Climbing:
    case MainState::Swimming:
    case MainState::Physic:
    case MainState::Evade: return;
    default: mainState = MainState::Falling;
    }
}

void HeroAnim::jumpFall() { Fall(); }

// ------------------------------------------------------------------ hook handlers

void HeroAnim::DoJump() {
    mainState = MainState::Jumping;
    canLand = false;
    inSprintJump = world().input().key_held(nt::Key::LeftShift);
    nt::ClipPlayer* p = clips();
    // Turns the jump into a fall after one length of the jump clip, or 0.5 s without it, if the
    // hero is still in the air by then.
    invoke("Fall", p && p->has_clip("jump") ? p->length("jump") : 0.5f);
}

void HeroAnim::DoBalance(bool on) { mainState = on ? MainState::Balance : resting_state(); }

void HeroAnim::DoSneak(bool on) {
    if (on) {
        // Remembered because the state is about to be overwritten: sneaking out of Combat returns
        // to Combat, and from any other state to Normal.
        sneakReturn_ = mainState == MainState::Combat ? MainState::Combat : MainState::Normal;
        mainState = MainState::Sneak;
    } else {
        mainState = sneakReturn_;
    }
}

void HeroAnim::DoSwim() {
    // The ground test matches on_physics_step, which ends Swimming on contact; without it the
    // state would flip back and forth in shallow water.
    if (!grounded()) mainState = MainState::Swimming;
}

void HeroAnim::DoEvade(const std::string& key) {
    if (key == "W") evadeState = EvadeState::Forward;
    else if (key == "S") evadeState = EvadeState::Backward;
    else if (key == "A") evadeState = EvadeState::Left;
    else if (key == "D") evadeState = EvadeState::Right;
    else return;
    // The old state is saved before Evade replaces it, so these two lines must keep their order. A
    // key other than W, S, A or D has already returned with nothing changed.
    lastMainState = static_cast<int>(mainState);
    mainState = MainState::Evade;
}

void HeroAnim::DoPhysx(const std::string& what) {
    if (what == "Start") {
        // The evade is reset first, so that Physic is the state that remains whatever the reset
        // does to mainState.
        EvadeReset();
        mainState = MainState::Physic;
    } else if (what == "End") {
        mainState = resting_state();
    } else if (what == "Front" || what == "Back") {
        // The remaining messages do not change the state; they only choose which stand-up clip or
        // impact clip is used later.
        standUpM = what;
    } else if (what == "Roll_Impact") {
        impactM = "roll_impact";
    } else if (what == "Land") {
        impactM = "land";
    }
}

// Translates the climb hook's message into a climb state. The names in the table leave isShort as
// it was, Overhang and Climb clear it and Short sets it, so it carries over from the short or full
// climb into the steps that follow. An unknown message changes nothing.
void HeroAnim::DoClimb(const std::string& what) {
    static const std::pair<const char*, ClimbState> plain[] = {
        {"WallClimb", ClimbState::WallClimb}, {"WallJump", ClimbState::WallJump}, {"PreOh", ClimbState::PreOh},
        {"Prepare", ClimbState::Prepare},     {"PreShort", ClimbState::PreShort}, {"Ledge", ClimbState::Ledge},
        {"Catch", ClimbState::Catch},         {"Corner", ClimbState::Corner},     {"HangL", ClimbState::HangL},
        {"HangR", ClimbState::HangR},         {"Top", ClimbState::Top}};
    if (what == "None") {
        climbState = ClimbState::None;
        isShort = false;
        return;
    }
    bool known = false;
    for (const auto& [name, s] : plain)
        if (what == name) {
            climbState = s;
            known = true;
        }
    if (what == "Overhang" || what == "Climb") {
        climbState = what == "Climb" ? ClimbState::Climb : ClimbState::Overhang;
        isShort = false;
        known = true;
    } else if (what == "Short") {
        climbState = ClimbState::Short;
        isShort = true;
        known = true;
    } else if (what == "Edge") {
        climbState = ClimbState::Edge;
        climbMotion = false;
        known = true;
    }
    if (!known) return;
    randomFor_ = ClimbState::None;
    mainState = MainState::Climbing;
}

// ------------------------------------------------------------------ after animation

void HeroAnim::on_after_animation() {
    // The bends are added to the pose the clips have just written, so they must be applied anew
    // each frame; done in on_frame, the clips would overwrite them.
    if (!useMotions) return;
    spine_and_lean();
}

void HeroAnim::spine_and_lean() {
    nt::World& w = world();
    const float dt = w.clock().delta;
    nt::Transform& t = transform();
    const bool bow = weaponState == WeaponState::Bow;

    // 1. spine pitch after the camera
    if (mainState != MainState::Physic && !dead) {
        // targetCoofi divides the camera pitch, so a larger value bends the body less: a pitch of
        // 20 gives 2.5 degrees in Normal (8) and about 6.7 with the bow (3). lo and hi are the
        // limits of that result.
        float targetCoofi = 2, lo = -5, hi = 10;
        if (mainState == MainState::Combat && !bow) { targetCoofi = 2; lo = -3; hi = 7; }
        else if (mainState == MainState::Normal && !bow) { targetCoofi = 8; lo = -2; hi = 5; }
        else if (bow) { targetCoofi = 3; lo = -10; hi = 10; }
        Lerp1 = std::min(1.0f, Lerp1 + dt * 1.1f);
        // Eases towards the target so that a state change does not jerk the spine: at a delta of
        // 0.02 it covers 2.2 percent of the gap, moving from 2 towards 8 by 0.132. Capping the
        // factor at 1 stops a long frame from overshooting.
        coofi += (targetCoofi - coofi) * std::min(1.0f, dt * 1.1f);
        minAngleY += (lo - minAngleY) * std::min(1.0f, dt * 1.1f);
        maxAngleY += (hi - maxAngleY) * std::min(1.0f, dt * 1.1f);
        if (mainState != MainState::Climbing && mainState != MainState::Swimming && mainState != MainState::Sneak) {
            float pitch = 0;
            if (nt::Object* cam = Kamera.get()) {
                const float x = cam->transform().euler_angles().x;
                // Turns an angle of 0 to 360 into a signed one with the opposite sign: 350 becomes
                // 10 and 20 becomes -20.
                pitch = x > 180 ? 360 - x : -x;
            }
            // With the Normal values settled, a pitch of 60 gives 7.5 and is cut to 5. The floor
            // of 0.1 keeps the division away from zero.
            xAngl = std::clamp(pitch / std::max(coofi, 0.1f), minAngleY, maxAngleY);
            const nt::Vec3 axis = t.right();
            auto bend = [&](nt::Object* bone, float deg) {
                if (!bone) return;
                nt::Transform& bt = bone->transform();
                // Multiplying from the left turns the bone about the hero's own right axis,
                // whatever way the bone itself points.
                bt.set_rotation(glm::angleAxis(glm::radians(deg), axis) * bt.rotation());
            };
            // Bends from the lower bone upwards, since turning a parent carries its children
            // along. For an xAngl of 4 the three turns are -4, -2 and -4 degrees.
            bend(spine.get(), -2 * xAngl * 0.5f);
            bend(spine2.get(), -xAngl * 0.5f);
            bend(head.get(), -xAngl);
        }
        if (bow && mainState == MainState::Combat) {
            if (nt::Object* c = CrosHair.get()) c->set_active(true);
        } else if (nt::Object* c = CrosHair.get()) {
            c->set_active(false);
        }
    }

    // 2. lean into runs and turns
    if (!useProceduralMotions || mainState == MainState::Physic || mainState == MainState::Climbing) return;
    // The flag is not cleared in this method, so the lean stays off after the Evade state has
    // ended, until something else resets it.
    if (mainState == MainState::Evade) kotoul = true;
    const nt::Vec3 v = horizontal_velocity();
    nt::Vec3 flat = t.forward();
    flat.y = 0;
    if (kotoul) {
        targetAngle = 0;
    } else if (glm::length(v) >= 1 && glm::length(flat) > 1e-4f) {
        flat = glm::normalize(flat);
        const nt::Vec3 dir = glm::normalize(v);
        float angle = nt::angle_degrees(flat, dir);
        // angle_degrees has no sign, so the cross product supplies it: facing +Z and moving to +X
        // gives +90, which the clamp below cuts to 45.
        if (glm::cross(flat, dir).y < 0) angle = -angle;
        const bool back = vertical_input() < 0;
        // Walking backwards, the body should lean as if along the reversed direction: 170 becomes
        // -10 and -170 becomes 10. The limit of 91 leaves a pure sidestep of 90 degrees unchanged.
        if (std::abs(angle) > 91 && back) angle = angle > 0 ? angle - 180 : angle + 180;
        targetAngle = std::clamp(angle, -45.0f, 45.0f);
        // The sideways lean builds up only at running speed. Between 1 and runSpeed it keeps its
        // last value, and below 1 it drops to 0.
        if (glm::length(v) >= runSpeed) leanRot += (targetAngle - leanRot) * std::min(1.0f, dt * rotateSpeed);
    } else {
        leanRot = 0;
        targetAngle = 0;
        currRot += (0 - currRot) * std::min(1.0f, dt * rotateSpeed);
    }
    if (grounded() && mainState != MainState::Evade) {
        currRot += (targetAngle - currRot) * std::min(1.0f, dt * rotateSpeed);
        if (nt::Object* root = rootBone.get()) {
            nt::Transform& rt = root->transform();
            // Turns the hips towards the direction of travel and tilts them by 30 percent of
            // leanRot, again on top of the clip's rotation.
            rt.set_rotation(glm::angleAxis(glm::radians(currRot), t.up()) *
                            glm::angleAxis(glm::radians(leanRot * 0.3f), t.forward()) * rt.rotation());
        }
        for (nt::Object* bone : {spine.get(), spine2.get(), head.get()})
            if (bone) {
                nt::Transform& bt = bone->transform();
                // Turns the upper body back so that it keeps facing nearly ahead: for a currRot of
                // 40 each bone takes -12, and a chain of three leaves the head only 4 degrees off.
                bt.set_rotation(glm::angleAxis(glm::radians(currRot * -0.3f), t.up()) * bt.rotation());
            }
    }
}

} // namespace game
