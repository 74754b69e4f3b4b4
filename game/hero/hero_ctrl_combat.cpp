// Weapon buttons (the sword-bow swap) and the shuriken throw.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/pref_keys.h"
#include "engine/ui/label.h"

namespace game {

using namespace hero_anim;

namespace {
constexpr float kSwapDelay = 0.7f;
constexpr float kThrowRelease = 0.4f;
} // namespace

void HeroCtrl::switchWeapons() {
    if (!canDrawHolster || !grounded) return;
    if (doCombatBow && weaponState == WeaponState::Sword) {
        BowlastCoroutine = start_routine(switchWeaponsSwordBow(kSwapDelay, 1));
    } else if (doCombat && weaponState == WeaponState::Bow) {
        BowlastCoroutine = start_routine(switchWeaponsSwordBow(kSwapDelay, 0));
    } else if (doCombat) {
        weaponState = WeaponState::Sword;
    } else {
        weaponState = WeaponState::Bow;
    }
}

nt::Routine HeroCtrl::switchWeaponsSwordBow(float sec, int volba) {
    co_await nt::wait_seconds(sec);
    switch (volba) {
    case 0:
        sword = true;
        doCombat = true;
        weaponState = WeaponState::Sword;
        break;
    case 1:
        bow = true;
        doCombatBow = true;
        weaponState = WeaponState::Bow;
        break;
    case 2:
        stop_routine(BowlastCoroutine);
        if (nt::Object* c = cam.get())
            if (nt::Animator* ca = c->get<nt::Animator>()) ca->set_bool(param::Zoom, false);
        break;
    case 3:
        if (nt::Object* o = nejsouSipyTEXT.get()) o->set_active(false);
        break;
    default: break;
    }
}

void HeroCtrl::ThrowShuriken() {
    if (pocetShurikenu <= 0 || climbState != ClimbState::None || !doThrow) return;
    const nt::Animator* an = animator();
    if (!an) return;
    const nt::AnimStateInfo cur = an->current_state(0);
    if (!cur.is_name(state::Throw) || cur.normalized_time <= kThrowRelease) return;
    pocetShurikenu -= 1;
    if (textShuriken) textShuriken->set_text(" (" + std::to_string(pocetShurikenu) + ")");
    world().store().set_int(keys::shurikens, pocetShurikenu);
    if (nt::Object* from = VznikSipCamera.get(); from && !ShurikenObj.empty())
        world().spawn(ShurikenObj.view(), from->transform().position(), from->transform().rotation());
    doThrow = false;
}

} // namespace game

namespace game {

// The draw request of the ground handler: bare hands and no weapon draw nothing and end the
// frame; a selected weapon is drawn by the weapon moves, which join here.
bool HeroCtrl::draw_weapon() {
    return weaponState != WeaponState::None && weaponState != WeaponState::Unarmed;
}

} // namespace game
