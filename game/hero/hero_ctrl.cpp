/*
 * Registers the hero's fields, state and name-callable methods with the engine, readies him at
 * start-up and supplies small accessors that cope with a missing component. The order in on_start
 * matters: stored counts and damage are read first, the HUD is looked up, then set_up_body fills
 * the animator, capsule and body references that the accessors and later steps rely on. After that
 * a walk through the hierarchy makes the physics parts below the hero passive and leaves his own
 * capsule and body as they are.
 */
#include "game/hero/hero_ctrl.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/label.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/weapon_loadout.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;

NT_RECORD(HeroCtrl::Weapons) {
    NT_FIELD(sword_Hand);
    NT_FIELD(sword_Holster);
    NT_FIELD(bow_Hand);
    NT_FIELD(bow_Holster);
    NT_FIELD(bow_Quiver);
    NT_FIELD(rifle_Hand);
    NT_FIELD(rifle_Holster);
    NT_FIELD(pistol_Hand);
    NT_FIELD(pistol_Holster);
}

NT_RECORD(HeroCtrl::AnimControllers) {
    NT_FIELD(baseC);
    NT_FIELD(climb);
    NT_FIELD(swim);
    NT_FIELD(fly);
}

NT_DESCRIBE(HeroCtrl, nt::Component) {
    NT_FIELD(groundLayers);
    NT_FIELD(wallRunLayers);
    NT_FIELD(EnemyLayers);
    NT_FIELD(canRotate);
    NT_FIELD(baseDrag);
    NT_FIELD(animSpeed);
    NT_FIELD(moveSpeed);
    NT_FIELD(canJump);
    NT_FIELD(jumpHeight);
    NT_FIELD(groundedDistance);
    NT_FIELD(setFloatDampTime);
    NT_FIELD(canEvade);
    NT_FIELD(doubleTapSpeed);
    NT_FIELD(canWallRun);
    NT_FIELD(coolDownSec_WallRun);
    NT_FIELD(coolDownSec_DrawHolster);
    NT_FIELD(coolDownSec_Evade);
    NT_FIELD(canDrawHolster);
    NT_FIELD(canClimb);
    NT_FIELD(climbLayers);
    NT_FIELD(climbSpeed);
    NT_FIELD(climbCheckRadius);
    NT_FIELD(climbCheckDistance);
    NT_FIELD(climbOffsetToWall);
    NT_FIELD(heightOffsetToEdge);
    NT_FIELD(smoothDistanceSpeed);
    NT_FIELD(canSwim);
    NT_FIELD(swimSpeed);
    NT_FIELD(diveRotSpeed);
    NT_FIELD(waterDrag);
    NT_FIELD(offsetToSurf);
    NT_FIELD(liftVector);
    NT_FIELD(canFly);
    NT_FIELD(flySpeed);
    NT_FIELD(flyRotSpeed);
    NT_FIELD(flyDrag);
    NT_FIELD(canRagdoll);
    NT_FIELD(startRagTime);
    NT_FIELD(endRagForce);
    NT_FIELD(useIdleFeetPlacement);
    NT_FIELD(mouseRotSpeed);
    NT_FIELD(NotDive);
    NT_FIELD(dontDie);
    NT_FIELD(dead);
    NT_FIELD(zivoty);
    NT_FIELD(doWalk);
    NT_FIELD(PushObjectBool);
    NT_FIELD(sword);
    NT_FIELD(bow);
    NT_FIELD(BowAttackBool);
    NT_FIELD(target);
    NT_FIELD(VznikSipCamera);
    NT_FIELD(bodVznikuSipu);
    NT_FIELD(sip);
    NT_FIELD(ShurikenObj);
    NT_FIELD(SplashPrefab);
    NT_FIELD(BloodDead);
    NT_FIELD(objekty2);
    NT_FIELD(zvuk);
    NT_FIELD(klipy);
    NT_FIELD(TakeText);
    NT_FIELD(weapons);
    NT_FIELD(animCtrl);
    NT_FIELD(slash1);
    NT_FIELD(slash2);
    NT_FIELD(slash2_5);
    NT_FIELD(slash3);
    NT_FIELD(slash4);
    NT_FIELD(slash5);
    NT_FIELD(Kick1);
    NT_FIELD(Kick2);
    NT_FIELD(Punch1);
    NT_FIELD(Punch2);
    NT_FIELD(BowDraw);
    // The names stand in the order of the enumerators' values, here and in the two lists below:
    // "Swim" at index 2 is BaseState::Swim. A new enumerator needs its name at the matching place.
    NT_ENUM(baseState, {"Base", "Climb", "Swim", "Fly", "Combat", "PhysX"});
    NT_ENUM(weaponState, {"None", "Sword", "Bow", "Rifle", "Pistol", "Unarmed", "Throw"});
    NT_ENUM(climbState, {"Climb", "Top", "Corner", "Wall", "Area", "Edge", "None"});

    // From here on members are registered as state, apart from the scene fields above. Some are
    // filled afresh at start-up, such as the arrow and shuriken counts that read_stocks takes from
    // the store.
    NT_STATE(Canvas);
    NT_STATE(zivotyy);
    NT_STATE(Sipytext);
    NT_STATE(textShuriken);
    NT_STATE(startRagdoll);
    NT_STATE(endRagdoll);
    NT_STATE(h);
    NT_STATE(v);
    NT_STATE(doAtk1);
    NT_STATE(doAtk2);
    NT_STATE(doJumpDown);
    NT_STATE(doClimb);
    NT_STATE(doThrow);
    NT_STATE(grounded);
    NT_STATE(balancing);
    NT_STATE(halfSec);
    NT_STATE(nTime);
    NT_STATE(nTime2);
    NT_STATE(LastVelocity);
    NT_STATE(StartRagdollbool);
    NT_STATE(StartVelocityBool);
    NT_STATE(pauza);
    NT_STATE(Gold);
    NT_STATE(counter);
    NT_STATE(pocetSipu);
    NT_STATE(pocetSipuRed);
    NT_STATE(pocetShurikenu);
    NT_STATE(celkemSipy);
    NT_STATE(ShortDamage);
    NT_STATE(cacheDist);
    NT_STATE(rootB);
    NT_STATE(groundTime);
    NT_STATE(WallLowSwim);
    NT_STATE(Swim);
    NT_STATE(distY);
    NT_STATE(curAngle);
    NT_STATE(swimInput);
    NT_STATE(mX);
    NT_STATE(standingUp);
    NT_STATE(Push);
    NT_STATE(PushObject);
    NT_STATE(wallHigh);
    NT_STATE(wallMedium);
    NT_STATE(wallLow);
    NT_STATE(nasobekRadius);
    NT_STATE(nasobekWall);
    NT_STATE(time2);
    NT_STATE(time);
    NT_STATE(jumpOffNext);
    NT_STATE(curT);
    NT_STATE(nextPoint);
    NT_STATE(isTop);
    NT_STATE(isOverhang);
    NT_STATE(cornerReach);
    NT_STATE(isDoubleTap);
    NT_STATE(is2Fwd);
    NT_STATE(is2Back);
    NT_STATE(is2Left);
    NT_STATE(is2Right);
    NT_STATE(attackRange);
    NT_STATE(ShortAttackBool);
    NT_STATE(ZvukBool);
    NT_STATE(doAtk1Up);
    NT_STATE(DruhSipu);
    NT_STATE(SipObjekt);

    // Ties a string to each method so that it can be called by name, as the timed calls are.
    // Whoever calls by name depends on the string, so it has to stay the same even if the C++
    // method is renamed.
    b.method("utok", &HeroCtrl::utok);
    b.method("hvezdaSestrelena", &HeroCtrl::hvezdaSestrelena);
    b.method("KonecLevelu", &HeroCtrl::KonecLevelu);
    b.method("Vyhodnoceni", &HeroCtrl::Vyhodnoceni);
    b.method("updateSipyAshurikeny", &HeroCtrl::updateSipyAshurikeny);
    b.method("pausee", &HeroCtrl::pausee);
    b.method("pauseed", &HeroCtrl::pauseed);
    b.method("nejsouSipy", &HeroCtrl::nejsouSipy);
    b.method("EndRagdoll2", &HeroCtrl::EndRagdoll2);
    b.method("BloodOff", &HeroCtrl::BloodOff);
    b.method("TakeTextOff", &HeroCtrl::TakeTextOff);
    b.method("zapniMapu", &HeroCtrl::zapniMapu);
    b.method("JumpDownHintOff", &HeroCtrl::JumpDownHintOff);
    b.method("ProtiSkluz", &HeroCtrl::ProtiSkluz);
    b.method("WallGround", &HeroCtrl::WallGround);
    b.method("WallRun", &HeroCtrl::WallRun);
    b.method("noSwim", &HeroCtrl::noSwim);
    b.method("BowAttackEvent", &HeroCtrl::BowAttackEvent);
    b.method("sipp", &HeroCtrl::sipp);
}

// Difficulty 1 deals the stored damage, 0 doubles it and any other value halves it. With dmg 25
// that gives 25, 50 and 12.
float HeroCtrl::melee_damage_rule(int diff, int dmg) {
    if (diff == 1) return static_cast<float>(dmg);
    if (diff == 0) return static_cast<float>(dmg) * 2.0f;
    return static_cast<float>(dmg / 2); // integer division, towards zero
}

// ---------------------------------------------------------------- start-up

void HeroCtrl::on_start() {
    nt::World& w = world();
    // The timer measures against the world's clock, so it is given one before anything else
    // happens.
    layerBlendTimer.SetClock(w.clock());
    read_state_names();
    read_stocks();
    // Worked out once and kept in ShortDamage; a later change of either store value does not alter
    // it by itself.
    ShortDamage = melee_damage_rule(w.store().get_int(keys::diff), w.store().get_int(keys::dmg));
    find_hud();
    // Normal speed again, whatever time scale was in force before this start.
    w.clock().time_scale = 1;
    set_up_body();
    cacheDist = climbCheckDistance;
    cam = w.find_with_tag(tags::MainCamera);
    collect_bones();
    startPosition = transform().position();
    startRotation = transform().rotation();
    // Replaces any value the scene data gave; the weapon state below is likewise forced to
    // Unarmed.
    liftVector = nt::Vec3(0, 2, 0);
    weaponState = WeaponState::Unarmed;
    // Relies on set_up_body having filled the animator reference; before that call animator()
    // would not give this hero's animator.
    if (nt::Animator* an = animator()) {
        an->set_bool(param::ClimbLegde, false);
        an->set_bool(param::WallLow, false);
    }
    updateSipyAshurikeny();
}

// Besides the three ammunition counts this fetches the references to the hero himself, his loadout
// and his audio source.
void HeroCtrl::read_stocks() {
    auto& s = world().store();
    pocetShurikenu = s.get_int(keys::shurikens);
    pocetSipu = s.get_int(keys::arrows);
    pocetSipuRed = s.get_int(keys::arrowsRed);
    hero = nt::ObjRef(&object());
    // The loadout builder lives with the armoury; the hero knows it by its interface.
    createWeapon = nt::CompRef<nt::Component>();
    // The cast finds the component by the interface it implements, whatever its concrete class.
    // The loop does not stop at a match, so with several the last one in the list is kept; with
    // none the reference stays empty.
    for (const auto& c : object().components())
        if (!c->destroyed() && dynamic_cast<WeaponLoadout*>(c.get())) createWeapon = nt::CompRef<nt::Component>(c.get());
    audio = object().get<nt::AudioSource>();
}

void HeroCtrl::set_up_body() {
    nt::World& w = world();
    a = object().get<nt::Animator>();
    col = object().get<nt::CollisionCapsule>();
    rb = object().get<nt::RigidBody>();
    if (nt::Animator* an = animator()) {
        an->speed = animSpeed;
        // Layer indices start at 0, so layer 1 exists only from a count of 2 upwards.
        if (an->layer_count() > 1) an->set_layer_weight(1, 1);
    } else {
        w.log().write("HeroCtrl on ", object().path(), ": no animator; grounding and states wait for one");
    }
    if (col) {
        // The centre's y is half the height, which puts the bottom of the capsule at the hero's
        // origin, level with his feet.
        col->set_center(nt::Vec3(0, 1, 0));
        col->set_height(2);
    }
    if (nt::RigidBody* body = rb.get()) {
        body->set_mass(3);
        // Physics must not tip the upright capsule over; his heading is turned by code instead.
        body->set_freeze_rotation(true);
    }
    // This holds for the two layers as a whole, not just for objects the hero is handling.
    nt::physics(w).ignore_layer_collision(layers::Carried, layers::Climbable);
    // What the hero carries moves with him: his own body must not collide with it, or the
    // wall sweep of his root motion would stop at the object he pushes.
    nt::physics(w).ignore_layer_collision(object().layer(), layers::Carried);
}

// Lists the hero and everything below him, depth first and parents before children. The list is
// emptied first, so a repeated call does not leave duplicates.
void HeroCtrl::collect_bones() {
    bones.clear();
    rootB = nt::ObjRef();
    std::vector<nt::Object*> stack{&object()};
    while (!stack.empty()) {
        nt::Object* o = stack.back();
        stack.pop_back();
        bones.emplace_back(o);
        // Only the first tagged object met in the walk becomes the root bone; later ones are
        // passed over.
        if (!rootB && o->has_tag(tags::RootBone)) rootB = o;
        // The hero's own object is left out: a kinematic body and a trigger capsule would no
        // longer be stopped by the ground and walls. Below him, kinematic bodies follow the
        // animated pose and triggers do not push against his capsule.
        if (o != &object()) {
            for (nt::RigidBody* b : o->get_all<nt::RigidBody>()) b->set_kinematic(true);
            for (nt::Collider* c : o->get_all<nt::Collider>()) c->set_trigger(true);
        }
        const auto& children = o->transform().children();
        // Pushed in reverse because the stack hands back the last entry first: children A, B go on
        // as B, A, so A and its whole subtree are visited before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

// ---------------------------------------------------------------- helpers

nt::RigidBody* HeroCtrl::body() const { return rb.get(); }
// Null when the hero has no animator, so callers test the result before using it.
nt::Animator* HeroCtrl::animator() const { return a.get(); }

float HeroCtrl::vertical_velocity() const {
    const nt::RigidBody* b = body();
    return b ? b->velocity().y : 0.0f;
}

float HeroCtrl::capsule_centre_height() const {
    const nt::CollisionCapsule* c = col.get();
    // Without a capsule the answer is 1, the same centre height that set_up_body gives a real one.
    return c ? c->center.y : 1.0f;
}

// Returns false without touching the animator when there is none or the name is empty, which is
// how an absent controller is written; otherwise the result is set_controller's own.
bool HeroCtrl::swap_controller(const std::string& name) {
    nt::Animator* an = animator();
    if (!an || name.empty()) return false;
    return an->set_controller(std::string_view(name));
}

float HeroCtrl::TorsoGunLayerWeight() const {
    const nt::Animator* an = animator();
    // Index 2 needs at least three layers. With fewer, the weight reads as 0 and the setter below
    // does nothing, so callers need not check the layer count.
    return an && an->layer_count() > 2 ? an->layer_weight(2) : 0.0f;
}

void HeroCtrl::TorsoGunLayerWeight(float w) {
    if (nt::Animator* an = animator(); an && an->layer_count() > 2) an->set_layer_weight(2, w);
}

} // namespace game
