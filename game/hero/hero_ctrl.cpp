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
    b.field("sword_Hand", &HeroCtrl::Weapons::sword_Hand);
    b.field("sword_Holster", &HeroCtrl::Weapons::sword_Holster);
    b.field("bow_Hand", &HeroCtrl::Weapons::bow_Hand);
    b.field("bow_Holster", &HeroCtrl::Weapons::bow_Holster);
    b.field("bow_Quiver", &HeroCtrl::Weapons::bow_Quiver);
    b.field("rifle_Hand", &HeroCtrl::Weapons::rifle_Hand);
    b.field("rifle_Holster", &HeroCtrl::Weapons::rifle_Holster);
    b.field("pistol_Hand", &HeroCtrl::Weapons::pistol_Hand);
    b.field("pistol_Holster", &HeroCtrl::Weapons::pistol_Holster);
}

NT_RECORD(HeroCtrl::AnimControllers) {
    b.field("baseC", &HeroCtrl::AnimControllers::baseC);
    b.field("climb", &HeroCtrl::AnimControllers::climb);
    b.field("swim", &HeroCtrl::AnimControllers::swim);
    b.field("fly", &HeroCtrl::AnimControllers::fly);
}

NT_DESCRIBE(HeroCtrl, nt::Component) {
    b.field("groundLayers", &HeroCtrl::groundLayers);
    b.field("wallRunLayers", &HeroCtrl::wallRunLayers);
    b.field("EnemyLayers", &HeroCtrl::EnemyLayers);
    b.field("canRotate", &HeroCtrl::canRotate);
    b.field("baseDrag", &HeroCtrl::baseDrag);
    b.field("animSpeed", &HeroCtrl::animSpeed);
    b.field("moveSpeed", &HeroCtrl::moveSpeed);
    b.field("canJump", &HeroCtrl::canJump);
    b.field("jumpHeight", &HeroCtrl::jumpHeight);
    b.field("groundedDistance", &HeroCtrl::groundedDistance);
    b.field("setFloatDampTime", &HeroCtrl::setFloatDampTime);
    b.field("canEvade", &HeroCtrl::canEvade);
    b.field("doubleTapSpeed", &HeroCtrl::doubleTapSpeed);
    b.field("canWallRun", &HeroCtrl::canWallRun);
    b.field("coolDownSec_WallRun", &HeroCtrl::coolDownSec_WallRun);
    b.field("coolDownSec_DrawHolster", &HeroCtrl::coolDownSec_DrawHolster);
    b.field("coolDownSec_Evade", &HeroCtrl::coolDownSec_Evade);
    b.field("canDrawHolster", &HeroCtrl::canDrawHolster);
    b.field("canClimb", &HeroCtrl::canClimb);
    b.field("climbLayers", &HeroCtrl::climbLayers);
    b.field("climbSpeed", &HeroCtrl::climbSpeed);
    b.field("climbCheckRadius", &HeroCtrl::climbCheckRadius);
    b.field("climbCheckDistance", &HeroCtrl::climbCheckDistance);
    b.field("climbOffsetToWall", &HeroCtrl::climbOffsetToWall);
    b.field("heightOffsetToEdge", &HeroCtrl::heightOffsetToEdge);
    b.field("smoothDistanceSpeed", &HeroCtrl::smoothDistanceSpeed);
    b.field("canSwim", &HeroCtrl::canSwim);
    b.field("swimSpeed", &HeroCtrl::swimSpeed);
    b.field("diveRotSpeed", &HeroCtrl::diveRotSpeed);
    b.field("waterDrag", &HeroCtrl::waterDrag);
    b.field("offsetToSurf", &HeroCtrl::offsetToSurf);
    b.field("liftVector", &HeroCtrl::liftVector);
    b.field("canFly", &HeroCtrl::canFly);
    b.field("flySpeed", &HeroCtrl::flySpeed);
    b.field("flyRotSpeed", &HeroCtrl::flyRotSpeed);
    b.field("flyDrag", &HeroCtrl::flyDrag);
    b.field("canRagdoll", &HeroCtrl::canRagdoll);
    b.field("startRagTime", &HeroCtrl::startRagTime);
    b.field("endRagForce", &HeroCtrl::endRagForce);
    b.field("useIdleFeetPlacement", &HeroCtrl::useIdleFeetPlacement);
    b.field("mouseRotSpeed", &HeroCtrl::mouseRotSpeed);
    b.field("NotDive", &HeroCtrl::NotDive);
    b.field("dontDie", &HeroCtrl::dontDie);
    b.field("dead", &HeroCtrl::dead);
    b.field("zivoty", &HeroCtrl::zivoty);
    b.field("doWalk", &HeroCtrl::doWalk);
    b.field("PushObjectBool", &HeroCtrl::PushObjectBool);
    b.field("sword", &HeroCtrl::sword);
    b.field("bow", &HeroCtrl::bow);
    b.field("BowAttackBool", &HeroCtrl::BowAttackBool);
    b.field("target", &HeroCtrl::target);
    b.field("VznikSipCamera", &HeroCtrl::VznikSipCamera);
    b.field("bodVznikuSipu", &HeroCtrl::bodVznikuSipu);
    b.field("sip", &HeroCtrl::sip);
    b.field("ShurikenObj", &HeroCtrl::ShurikenObj);
    b.field("SplashPrefab", &HeroCtrl::SplashPrefab);
    b.field("BloodDead", &HeroCtrl::BloodDead);
    b.field("objekty2", &HeroCtrl::objekty2);
    b.field("zvuk", &HeroCtrl::zvuk);
    b.field("klipy", &HeroCtrl::klipy);
    b.field("TakeText", &HeroCtrl::TakeText);
    b.field("weapons", &HeroCtrl::weapons);
    b.field("animCtrl", &HeroCtrl::animCtrl);
    b.enumeration("baseState", &HeroCtrl::baseState, {"Base", "Climb", "Swim", "Fly", "Combat", "PhysX"});
    b.enumeration("weaponState", &HeroCtrl::weaponState,
                  {"None", "Sword", "Bow", "Rifle", "Pistol", "Unarmed", "Throw"});
    b.enumeration("climbState", &HeroCtrl::climbState, {"Climb", "Top", "Corner", "Wall", "Area", "Edge", "None"});

    b.state("Canvas", &HeroCtrl::Canvas);
    b.state("zivotyy", &HeroCtrl::zivotyy);
    b.state("Sipytext", &HeroCtrl::Sipytext);
    b.state("textShuriken", &HeroCtrl::textShuriken);
    b.state("startRagdoll", &HeroCtrl::startRagdoll);
    b.state("endRagdoll", &HeroCtrl::endRagdoll);
    b.state("h", &HeroCtrl::h);
    b.state("v", &HeroCtrl::v);
    b.state("doAtk1", &HeroCtrl::doAtk1);
    b.state("doAtk2", &HeroCtrl::doAtk2);
    b.state("doJumpDown", &HeroCtrl::doJumpDown);
    b.state("doClimb", &HeroCtrl::doClimb);
    b.state("doThrow", &HeroCtrl::doThrow);
    b.state("grounded", &HeroCtrl::grounded);
    b.state("balancing", &HeroCtrl::balancing);
    b.state("halfSec", &HeroCtrl::halfSec);
    b.state("nTime", &HeroCtrl::nTime);
    b.state("nTime2", &HeroCtrl::nTime2);
    b.state("LastVelocity", &HeroCtrl::LastVelocity);
    b.state("StartRagdollbool", &HeroCtrl::StartRagdollbool);
    b.state("StartVelocityBool", &HeroCtrl::StartVelocityBool);
    b.state("pauza", &HeroCtrl::pauza);
    b.state("Gold", &HeroCtrl::Gold);
    b.state("counter", &HeroCtrl::counter);
    b.state("pocetSipu", &HeroCtrl::pocetSipu);
    b.state("pocetSipuRed", &HeroCtrl::pocetSipuRed);
    b.state("pocetShurikenu", &HeroCtrl::pocetShurikenu);
    b.state("celkemSipy", &HeroCtrl::celkemSipy);
    b.state("ShortDamage", &HeroCtrl::ShortDamage);
    b.state("cacheDist", &HeroCtrl::cacheDist);
    b.state("rootB", &HeroCtrl::rootB);
    b.state("groundTime", &HeroCtrl::groundTime);
    b.state("WallLowSwim", &HeroCtrl::WallLowSwim);
    b.state("Push", &HeroCtrl::Push);
    b.state("PushObject", &HeroCtrl::PushObject);
    b.state("wallHigh", &HeroCtrl::wallHigh);
    b.state("wallMedium", &HeroCtrl::wallMedium);
    b.state("wallLow", &HeroCtrl::wallLow);
    b.state("nasobekRadius", &HeroCtrl::nasobekRadius);
    b.state("nasobekWall", &HeroCtrl::nasobekWall);
    b.state("time2", &HeroCtrl::time2);
    b.state("time", &HeroCtrl::time);
    b.state("jumpOffNext", &HeroCtrl::jumpOffNext);
    b.state("isDoubleTap", &HeroCtrl::isDoubleTap);
    b.state("is2Fwd", &HeroCtrl::is2Fwd);
    b.state("is2Back", &HeroCtrl::is2Back);
    b.state("is2Left", &HeroCtrl::is2Left);
    b.state("is2Right", &HeroCtrl::is2Right);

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
    b.method("ProtiSkluz", &HeroCtrl::ProtiSkluz);
    b.method("WallGround", &HeroCtrl::WallGround);
    b.method("WallRun", &HeroCtrl::WallRun);
    b.method("noSwim", &HeroCtrl::noSwim);
}

float HeroCtrl::melee_damage_rule(int diff, int dmg) {
    if (diff == 1) return static_cast<float>(dmg);
    if (diff == 0) return static_cast<float>(dmg) * 2.0f;
    return static_cast<float>(dmg / 2); // integer division, towards zero
}

// ---------------------------------------------------------------- start-up

void HeroCtrl::on_start() {
    nt::World& w = world();
    layerBlendTimer.SetClock(w.clock());
    read_stocks();
    ShortDamage = melee_damage_rule(w.store().get_int(keys::diff), w.store().get_int(keys::dmg));
    find_hud();
    w.clock().time_scale = 1;
    set_up_body();
    cacheDist = climbCheckDistance;
    cam = w.find_with_tag(tags::MainCamera);
    collect_bones();
    liftVector = nt::Vec3(0, 2, 0);
    weaponState = WeaponState::Unarmed;
    if (nt::Animator* an = animator()) {
        an->set_bool(param::ClimbLegde, false);
        an->set_bool(param::WallLow, false);
    }
    updateSipyAshurikeny();
}

void HeroCtrl::read_stocks() {
    auto& s = world().store();
    pocetShurikenu = s.get_int(keys::shurikens);
    pocetSipu = s.get_int(keys::arrows);
    pocetSipuRed = s.get_int(keys::arrowsRed);
    hero = nt::ObjRef(&object());
    // The loadout builder lives with the armoury; the hero knows it by its interface.
    createWeapon = nt::CompRef<nt::Component>();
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
        if (an->layer_count() > 1) an->set_layer_weight(1, 1);
    } else {
        w.log().write("HeroCtrl on ", object().path(), ": no animator; grounding and states wait for one");
    }
    if (col) {
        col->set_center(nt::Vec3(0, 1, 0));
        col->set_height(2);
    }
    if (nt::RigidBody* body = rb.get()) {
        body->set_mass(3);
        body->set_freeze_rotation(true);
    }
    nt::physics(w).ignore_layer_collision(layers::Carried, layers::Climbable);
    // What the hero carries moves with him: his own body must not collide with it, or the
    // wall sweep of his root motion would stop at the object he pushes.
    nt::physics(w).ignore_layer_collision(object().layer(), layers::Carried);
}

void HeroCtrl::collect_bones() {
    bones.clear();
    rootB = nt::ObjRef();
    std::vector<nt::Object*> stack{&object()};
    while (!stack.empty()) {
        nt::Object* o = stack.back();
        stack.pop_back();
        bones.emplace_back(o);
        if (!rootB && o->has_tag(tags::RootBone)) rootB = o;
        if (o != &object()) {
            for (nt::RigidBody* b : o->get_all<nt::RigidBody>()) b->set_kinematic(true);
            for (nt::Collider* c : o->get_all<nt::Collider>()) c->set_trigger(true);
        }
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

// ---------------------------------------------------------------- helpers

nt::RigidBody* HeroCtrl::body() const { return rb.get(); }
nt::Animator* HeroCtrl::animator() const { return a.get(); }

float HeroCtrl::vertical_velocity() const {
    const nt::RigidBody* b = body();
    return b ? b->velocity().y : 0.0f;
}

float HeroCtrl::capsule_centre_height() const {
    const nt::CollisionCapsule* c = col.get();
    return c ? c->center.y : 1.0f;
}

bool HeroCtrl::swap_controller(const std::string& name) {
    nt::Animator* an = animator();
    if (!an || name.empty()) return false;
    return an->set_controller(std::string_view(name));
}

float HeroCtrl::TorsoGunLayerWeight() const {
    const nt::Animator* an = animator();
    return an && an->layer_count() > 2 ? an->layer_weight(2) : 0.0f;
}

void HeroCtrl::TorsoGunLayerWeight(float w) {
    if (nt::Animator* an = animator(); an && an->layer_count() > 2) an->set_layer_weight(2, w);
}

} // namespace game
