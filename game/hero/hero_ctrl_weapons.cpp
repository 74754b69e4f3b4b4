// Weapon buttons, the sword-bow swap, and drawing and holstering: which of a weapon's pair
// (in hand, holstered) shows, at the moment the draw or holster pose reaches for it.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/hero/weapon_loadout.h"

namespace game {

using namespace hero_anim;

namespace {
// Longer than kHolsterSwordAt (0.3) and kHolsterBowAt (0.6), so a holster begun at the same moment
// has already switched its pieces when the swap's wait ends.
constexpr float kSwapDelay = 0.7f;     // holster one weapon, draw the other this much later
constexpr float kDrawAt = 0.3f;        // the hand reaches the weapon this far into a draw
constexpr float kPistolDrawAt = 0.2f;
constexpr float kHolsterSwordAt = 0.3f;
constexpr float kHolsterBowAt = 0.6f;
constexpr float kHolsterRifleAt = 0.9f;
constexpr float kHolsterPistolAt = 0.6f;
// Index into zvuk. draw_weapon first checks that the list has more than 4 entries, so a shorter
// list just means a silent draw.
constexpr std::size_t kDrawSound = 4;
} // namespace

// Null when createWeapon is gone or is not a WeaponLoadout, so callers have to test the result.
WeaponLoadout* HeroCtrl::loadout() const {
    nt::Component* c = createWeapon.get();
    return c ? dynamic_cast<WeaponLoadout*>(c) : nullptr;
}

// Looks the piece up at the call, so DrawHolster holds the reference taken when the draw or
// holster began through its whole wait. With no loadout the reference is built from null.
nt::ObjRef HeroCtrl::loadout_ref(int piece) const {
    const WeaponLoadout* l = loadout();
    return nt::ObjRef(l ? l->weapon_piece(static_cast<WeaponLoadout::Piece>(piece)) : nullptr);
}

// Does nothing in the air or while DrawHolster holds canDrawHolster. Going from sword to bow or
// back is left to a delayed routine; otherwise weaponState changes at once. The last branch takes
// the absence of doCombat as the bow, so call this only with one of the two buttons set.
void HeroCtrl::switchWeapons() {
    if (!canDrawHolster || !grounded) return;
    if (doCombatBow && weaponState == WeaponState::Sword) {
        // The handle is kept because case 2 of the routine compares it with zoomOut to tell a swap
        // from a zoom-out.
        BowlastCoroutine = start_routine(switchWeaponsSwordBow(kSwapDelay, 1));
    } else if (doCombat && weaponState == WeaponState::Bow) {
        BowlastCoroutine = start_routine(switchWeaponsSwordBow(kSwapDelay, 0));
    } else if (doCombat) {
        weaponState = WeaponState::Sword;
    } else {
        weaponState = WeaponState::Bow;
    }
}

// One wait, then the action volba picks. Cases 0 and 1 raise sword or bow, which draw_weapon
// lowers again once it has started the draw.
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
        // The zoom-out after a shot. Only a zoom-out is stopped here: a weapon swap started
        // since the shot must still draw its weapon.
        if (BowlastCoroutine == zoomOut) BowlastCoroutine = nt::RoutineHandle();
        // Must follow the comparison: with zoomOut emptied first, this zoom-out's handle would no
        // longer match and would stay in BowlastCoroutine.
        zoomOut = nt::RoutineHandle();
        if (nt::Animator* ca = camera_animator()) ca->set_bool(param::Zoom, false);
        break;
    case 3:
        if (nt::Object* o = nejsouSipyTEXT.get()) o->set_active(false);
        break;
    default: break;
    }
}

// Holds canDrawHolster down for sec plus coolDownSec_DrawHolster, so a bow holster blocks
// switchWeapons for 0.6 seconds and the cool-down on top. No wait separates showing one piece from
// hiding the other, so no frame falls between the two.
nt::Routine HeroCtrl::DrawHolster(float sec, nt::ObjRef on, nt::ObjRef off) {
    canDrawHolster = false;
    co_await nt::wait_seconds(sec);
    if (nt::Object* o = on.get()) o->set_active(true);
    if (nt::Object* o = off.get()) o->set_active(false);
    // The builder keeps what is in hand across a rebuild (after the shop).
    if (WeaponLoadout* l = loadout()) {
        // Read after the switch above, so the loadout is told the new state. A missing piece
        // counts as not drawn.
        const nt::Object* melee = l->weapon_piece(WeaponLoadout::Piece::MeleeHand);
        const nt::Object* bowInHand = l->weapon_piece(WeaponLoadout::Piece::BowHand);
        l->show_weapons_drawn(melee && melee->active_self(), bowInHand && bowInHand->active_self());
    }
    co_await nt::wait_seconds(coolDownSec_DrawHolster);
    canDrawHolster = true;
}

// Unlike holster_weapon, this leaves weaponState and baseState alone, so the old weapon is still
// named there afterwards. It never waits itself; the delay lies in the DrawHolster routines it
// starts.
nt::Routine HeroCtrl::JustHolster() {
    nt::Animator* an = animator();
    using P = WeaponLoadout::Piece;
    switch (weaponState) {
    case WeaponState::Sword:
        if (PushObjectBool) break;
        start_routine(DrawHolster(kHolsterSwordAt, loadout_ref(static_cast<int>(P::MeleeHolster)),
                                  loadout_ref(static_cast<int>(P::MeleeHand))));
        if (an) an->set_bool(param::Sword, false);
        break;
    case WeaponState::Bow:
        if (PushObjectBool) break;
        start_routine(DrawHolster(kHolsterBowAt, loadout_ref(static_cast<int>(P::BowHolster)),
                                  loadout_ref(static_cast<int>(P::BowHand))));
        if (an) an->set_bool(param::Bow, false);
        break;
    case WeaponState::Rifle:
        start_routine(DrawHolster(kHolsterRifleAt, weapons.rifle_Holster, weapons.rifle_Hand));
        if (an) an->set_bool(param::Rifle, false);
        break;
    case WeaponState::Pistol:
        start_routine(DrawHolster(kHolsterPistolAt, weapons.pistol_Holster, weapons.pistol_Hand));
        if (an) an->set_bool(param::Pistol, false);
        break;
    default: break;
    }
    co_return;
}

// The draw of the ground handler. False ends the frame (bare hands, nothing to draw).
bool HeroCtrl::draw_weapon() {
    nt::Animator& an = *animator();
    using P = WeaponLoadout::Piece;
    // Stays false when a push blocks the sword or the bow: the method then returns true with
    // nothing drawn, no state changed and no sound.
    bool drew = false;
    switch (weaponState) {
    case WeaponState::Sword:
        if (PushObjectBool) break;
        an.set_bool(param::NoHolster, false);
        start_routine(DrawHolster(kDrawAt, loadout_ref(static_cast<int>(P::MeleeHand)),
                                  loadout_ref(static_cast<int>(P::MeleeHolster))));
        an.set_bool(param::Sword, true);
        baseState = BaseState::Combat;
        sword = false;
        drew = true;
        break;
    case WeaponState::Bow:
        if (PushObjectBool) break;
        an.set_bool(param::NoHolster, false);
        start_routine(DrawHolster(kDrawAt, loadout_ref(static_cast<int>(P::BowHand)),
                                  loadout_ref(static_cast<int>(P::BowHolster))));
        an.set_bool(param::Bow, true);
        baseState = BaseState::Combat;
        bow = false;
        BowReady(true);
        drew = true;
        break;
    case WeaponState::Rifle:
        start_routine(DrawHolster(kDrawAt, weapons.rifle_Hand, weapons.rifle_Holster));
        an.set_bool(param::Rifle, true);
        baseState = BaseState::Combat;
        drew = true;
        break;
    case WeaponState::Pistol:
        start_routine(DrawHolster(kPistolDrawAt, weapons.pistol_Hand, weapons.pistol_Holster));
        an.set_bool(param::Pistol, true);
        baseState = BaseState::Combat;
        drew = true;
        break;
    default: return false;
    }
    if (drew)
        if (nt::AudioSource* src = audio.get(); src && !src->is_playing() && zvuk.size() > kDrawSound)
            src->play_one_shot(zvuk[kDrawSound]);
    return true;
}

// The holster of the combat handler. False ends the frame (nothing is drawn).
bool HeroCtrl::holster_weapon() {
    nt::Animator& an = *animator();
    using P = WeaponLoadout::Piece;
    switch (weaponState) {
    case WeaponState::Sword:
        // During a push the weapon stays in hand, yet true still lets the frame go on.
        if (PushObjectBool) return true;
        an.set_bool(param::NoHolster, false);
        start_routine(DrawHolster(kHolsterSwordAt, loadout_ref(static_cast<int>(P::MeleeHolster)),
                                  loadout_ref(static_cast<int>(P::MeleeHand))));
        an.set_bool(param::Sword, false);
        baseState = BaseState::Base;
        weaponState = WeaponState::Unarmed;
        return true;
    case WeaponState::Bow:
        if (PushObjectBool) return true;
        an.set_bool(param::NoHolster, false);
        start_routine(DrawHolster(kHolsterBowAt, loadout_ref(static_cast<int>(P::BowHolster)),
                                  loadout_ref(static_cast<int>(P::BowHand))));
        an.set_bool(param::Bow, false);
        baseState = BaseState::Base;
        weaponState = WeaponState::Unarmed;
        BowReady(false);
        return true;
    case WeaponState::Rifle:
        start_routine(DrawHolster(kHolsterRifleAt, weapons.rifle_Holster, weapons.rifle_Hand));
        an.set_bool(param::Rifle, false);
        // weaponState keeps the rifle here, and the pistol below, so the next draw_weapon brings
        // out the same gun. Sword and bow go to Unarmed instead.
        baseState = BaseState::Base;
        return true;
    case WeaponState::Pistol:
        start_routine(DrawHolster(kHolsterPistolAt, weapons.pistol_Holster, weapons.pistol_Hand));
        an.set_bool(param::Pistol, false);
        baseState = BaseState::Base;
        return true;
    default: return false;
    }
}

} // namespace game
