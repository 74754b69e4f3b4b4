/*
 * Reacts to thrown shurikens and to damage, and turns them into two delayed steps of the lesson.
 * The first hit leads to Reakce after 0.5 s, low health to Reakce2 after 3 s. The flags prvniRana
 * and dead are set when a step is scheduled, not when it runs, so each step is scheduled once.
 */
#include "game/tutorial/tutorialmumie.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/npc/character_state_machine.h"
#include "engine/physics/collider.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
constexpr float kDeadBelow = 5;
}

NT_DESCRIBE(tutorialmumie, nt::Component) {
    NT_STATE(fsm);
    NT_FIELD(Unhide);
    NT_STATE(prvniRana);
    NT_STATE(dead);
    NT_FIELD(Pelvis);
    NT_STATE(Ninja);
    NT_FIELD(Hide);
    b.method("Reakce", &tutorialmumie::Reakce);
    b.method("Reakce2", &tutorialmumie::Reakce2);
}

void tutorialmumie::on_start() {
    fsm = object().get<nt::CharacterStateMachine>();
    if (nt::Object* hero = world().find_with_tag(tags::Player)) Ninja = hero->get<HeroCtrl>();
}

void tutorialmumie::on_trigger_enter(nt::Collider& other) {
    nt::Object& shuriken = other.object();
    if (!shuriken.has_tag(tags::shurikenHozenej)) return;
    if (!prvniRana) {
        // The collider may sit on a child, so the climb to the topmost transform attaches the
        // whole projectile.
        nt::Transform* root = &shuriken.transform();
        while (root->parent()) root = root->parent();
        if (nt::Object* pelvis = Pelvis.get(); pelvis && pelvis->transform().parent())
            root->set_parent(pelvis->transform().parent(), true);
        prvniRana = true;
        invoke("Reakce", 0.5f);
    }
    // Nothing above lowers the health; this looks at what the state machine holds now.
    check_health();
}

void tutorialmumie::Damage(float dmg) {
    if (nt::CharacterStateMachine* m = fsm.get()) m->apply_damage(dmg);
    check_health();
}

void tutorialmumie::check_health() {
    nt::CharacterStateMachine* m = fsm.get();
    // A health of exactly 5 still counts as alive; 4.9 is enough to set dead.
    if (!m || dead || m->health >= kDeadBelow) return;
    dead = true;
    invoke("Reakce2", 3);
}

void tutorialmumie::Reakce() {
    if (nt::CharacterStateMachine* m = fsm.get()) m->change_state("Patrol");
}

void tutorialmumie::Reakce2() {
    for (const nt::ObjRef& o : Unhide)
        if (nt::Object* obj = o.get()) obj->set_active(true);
    if (nt::Object* h = Hide.get()) h->set_active(false);
    HeroCtrl* hero = Ninja.get();
    if (hero && hero->weaponState != HeroCtrl::WeaponState::Bow) {
        hero->bow = true;
        hero->doCombatBow = true;
    }
}

} // namespace game
