// Sampling the controls into the hero's request flags and axes, once at the start of a frame.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;
using nt::Key;

namespace {

constexpr float kClimbResample = 0.4f;

float key_axis(const nt::InputState& in, Key negative, Key positive) {
    return (in.key_held(positive) ? 1.0f : 0.0f) - (in.key_held(negative) ? 1.0f : 0.0f);
}

} // namespace

void HeroCtrl::TouchPadSwipe(bool value, bool utokButton) {
    if (PushObjectBool) return;
    nt::World& w = world();
    nt::set_swipe_in(w, "FreeLookTouchPad", value);
    nt::set_control_visible(w, utokButton ? "Kick" : "Attack", !value);
}

void HeroCtrl::sample_input() {
    nt::World& w = world();
    const nt::InputState& in = w.input();
    nt::Animator* an = animator();

    // 1. one source of movement axes per frame
    if (in.key_held(Key::A) || in.key_held(Key::D)) {
        h = key_axis(in, Key::A, Key::D);
    } else if (in.key_held(Key::W) || in.key_held(Key::S)) {
        v = key_axis(in, Key::S, Key::W);
    } else {
        h = in.axis(controls::Horizontal);
        v = in.axis(controls::Vertical);
    }

    // 2. the first held evasion button moves (and evades where evasion is allowed)
    const float full = balancing ? 0.5f : 1.0f;
    nt::NameId evade = 0;
    if (in.button_held(controls::Up)) {
        v = full;
        evade = param::Evade_F;
    } else if (in.button_held(controls::Down)) {
        v = -full;
        evade = param::Evade_B;
    } else if (in.button_held(controls::Left)) {
        h = -full;
        evade = param::Evade_L;
    } else if (in.button_held(controls::Right)) {
        h = full;
        evade = param::Evade_R;
    }
    if (evade && !balancing && !doWalk && canEvade && an) an->set_bool(evade, true);

    // 3. jump, not while pushing
    if (!PushObjectBool) doJumpDown = in.button_pressed(controls::Jump);

    // 4. attack buttons; doAtk2 still holds last frame's value here
    doAtk1 = in.button_held(controls::Attack);
    const bool kickLastFrame = doAtk2;
    if (!kickLastFrame) TouchPadSwipe(doAtk1, false);
    if (!doAtk1) TouchPadSwipe(kickLastFrame, true);
    doAtk2 = in.button_held(controls::Kick);

    // 5. double-tap keys
    doFwd = in.key_pressed(Key::W);
    doBack = in.key_pressed(Key::S);
    doLeft = in.key_pressed(Key::A);
    doRight = in.key_pressed(Key::D);

    // 6. weapons and shuriken, on the ground only (and not while knocked down)
    if (grounded && !knocked_down()) {
        if (!sword) doCombat = in.button_pressed(controls::Weapon);
        if (!bow) doCombatBow = in.button_pressed(controls::WeaponLuk);
        if (doCombat || doCombatBow) {
            switchWeapons();
        } else if (!in.button_held(controls::Attack) && in.button_pressed(controls::weaponShuriken)) {
            doThrow = true;
        }
    }

    // 7.
    if (doThrow) ThrowShuriken();

    // 8.
    doFly = in.key_pressed(Key::Z);
    doClimb = in.button_pressed(controls::Climb);
    doSprint = in.key_pressed(Key::LeftShift);
    doSneak = in.key_pressed(Key::V);
    doDance1 = in.key_pressed(Key::H);
    doDance2 = in.key_pressed(Key::J);
    doDance3 = in.key_pressed(Key::K);
    doPushButton = in.button_pressed(controls::PushButton);

    // 9. a held climb button asks again every 0.4 s
    halfSec += w.clock().delta;
    if (halfSec >= kClimbResample) {
        doClimb = in.button_held(controls::Climb);
        halfSec = 0;
    }
}

} // namespace game
