// The combat handler, run while a weapon is drawn: holster requests, evasion, the blows and
// the bow, the gait toggles, the ground moves shared with the ground handler, and the endings
// of the combo chains.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"

namespace game {

using namespace hero_anim;

namespace {
constexpr float kSlashNext = 0.4f; // a slash released before this share of its clip ends the chain
constexpr float kBareNext = 0.7f;  // the same for punches and kicks
} // namespace

void HeroCtrl::read_state_names() {
    const std::string* slashes[6] = {&slash1, &slash2, &slash2_5, &slash3, &slash4, &slash5};
    for (int i = 0; i < 6; ++i) slashId[i] = nt::hash_name(*slashes[i]);
    kickId[0] = nt::hash_name(Kick1);
    kickId[1] = nt::hash_name(Kick2);
    punchId[0] = nt::hash_name(Punch1);
    punchId[1] = nt::hash_name(Punch2);
    shootTag = nt::hash_name(BowDraw);
}

void HeroCtrl::_Combat() {
    nt::Animator& an = *animator();
    // 1.
    ProtiSkluz();
    canEvade = true;
    // 2. a weapon button puts the weapon away
    if ((doCombat || doCombatBow) && canDrawHolster) {
        if (an.current_state(0).is_tag(tag::Evade)) return;
        if (!holster_weapon()) return;
    }
    // 3. double taps evade here
    start_double_tap();
    // 4.
    st = an.current_state(0);
    if (grounded) {
        // 5.
        jump_on_ground(false);
        stop_sliding();
        Attack();
        combat_attack_buttons();
        combat_walk();
        sprint_and_sneak();
        if (doThrow) {
            if (pocetShurikenu < 1) doThrow = false;
            else an.set_bool(param::Throw, true);
        }
        if (st.is_tag(tag::Action)) {
            an.set_bool(param::Pull, false);
            an.set_bool(param::Push, false);
            an.set_bool(param::Throw, false);
        }
        if (doPushButton) push_button();
        torso_layer_blend();
        WallGround();
        balance_check();
        landing_gate_ground();
    } else {
        // 6.
        landing_gate_air();
        WallRun();
    }
    // 7.
    if (!an.in_transition(0)) {
        end_combos(true);
        if (st.is_tag(tag::Jump) || st.is_tag(tag::LedgeJump)) an.set_bool(param::Jump, false);
        clear_evades_and_wall_runs();
    }
    // 8. the climb request comes last
    if (doClimb) {
        if (!canClimb) return;
        enter_climb();
        if (baseState == BaseState::Climb) return;
    }
    // 9.
    Swim = false;
    // 10.
    update_crosshair();
}

// Step 5.4: the attack button draws the bow or swings, the kick button kicks or swings the
// right chain.
void HeroCtrl::combat_attack_buttons() {
    nt::Animator& an = *animator();
    if (doAtk1 && !st.is_tag(tag::Attack1)) {
        if (weaponState == WeaponState::Bow) an.set_bool(param::NejsouSipy, celkemSipy < 1);
        an.set_bool(param::Attack1, true);
        an.set_bool(param::Walking, false);
        an.set_bool(param::Sprinting, false);
        an.set_bool(param::Sneaking, false);
    } else if (doAtk2 && !st.is_name(kickId[0])) {
        an.set_bool(param::Attack2, true);
        an.set_bool(param::Walking, false);
        an.set_bool(param::Sprinting, false);
        an.set_bool(param::Sneaking, false);
        an.set_bool(param::Attack1, false);
    }
}

// Step 5.5: walking with a weapon drawn.
void HeroCtrl::combat_walk() {
    nt::Animator& an = *animator();
    if (!doWalk) {
        if (st.is_name(state::WalkTreeSwordW) || st.is_name(state::WalkTreeBowW)) an.set_bool(param::Walking, false);
    } else if (!st.is_name(state::WalkTreeSwordW)) {
        an.set_bool(param::Walking, true);
        an.set_bool(param::Sneaking, false);
        an.set_bool(param::Sprinting, false);
    }
}

// The combo chains advance while their bool stays set; a button let go early ends the chain
// after the move that plays. The ground handler applies only the bare-hand rows.
void HeroCtrl::end_combos(bool with_weapons) {
    nt::Animator& an = *animator();
    const float t = st.normalized_time;
    if (with_weapons) {
        if (st.is_tag(shootTag) && !doAtk1) an.set_bool(param::Attack1, false);
        if ((st.is_name(slashId[0]) || st.is_name(slashId[1])) && t > kSlashNext && !doAtk1)
            an.set_bool(param::Attack1, false);
        if (st.is_name(slashId[2])) an.set_bool(param::Attack1, false);
        if ((st.is_name(slashId[3]) || st.is_name(slashId[4])) && t > kSlashNext && !doAtk2)
            an.set_bool(param::Attack2, false);
        if (st.is_name(slashId[5])) an.set_bool(param::Attack2, false);
    }
    if ((st.is_name(kickId[0]) && t > kBareNext && !doAtk2) || st.is_name(kickId[1])) an.set_bool(param::Attack2, false);
    if ((st.is_name(punchId[0]) && t > kBareNext && !doAtk1) || st.is_name(punchId[1])) an.set_bool(param::Attack1, false);
}

} // namespace game
