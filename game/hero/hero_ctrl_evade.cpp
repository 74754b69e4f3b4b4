// Double-tap evasion: a watcher notices the first press of W, S, A or D and starts that key's
// routine; a second press of the same key within the window sets the evade bool, and the key
// stays locked for the cool-down.
#include "engine/anim/animator.h"
#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"

namespace game {

using namespace hero_anim;

namespace {
constexpr float kFirstGap = 0.1f; // a second press earlier than this is not a double tap
constexpr float kPoll = 0.01f;    // the routines look at the key once a frame
} // namespace

// Whether a watcher started now would start a direction routine. Starting one that would end
// at once changes nothing, so the frame skips making it.
bool HeroCtrl::double_tap_wanted() const {
    return (doFwd && !is2Fwd) || (doBack && !is2Back) || (doLeft && !is2Left) || (doRight && !is2Right);
}

void HeroCtrl::start_double_tap() {
    if (!canEvade || isDoubleTap || !double_tap_wanted()) return;
    start_routine(DoubleTap(doubleTapSpeed, coolDownSec_Evade));
}

nt::Routine HeroCtrl::DoubleTap(float tapSpeed, float coolDown) {
    isDoubleTap = true;
    nt::RoutineHandle r;
    if (doFwd && !is2Fwd) r = start_routine(DoubleForward(tapSpeed, coolDown));
    else if (doBack && !is2Back) r = start_routine(DoubleBack(tapSpeed, coolDown));
    else if (doLeft && !is2Left) r = start_routine(DoubleLeft(tapSpeed, coolDown));
    else if (doRight && !is2Right) r = start_routine(DoubleRight(tapSpeed, coolDown));
    if (!r) {
        isDoubleTap = false;
        co_return;
    }
    co_await nt::wait_for(r);
    isDoubleTap = false;
}

nt::Routine HeroCtrl::DoubleForward(float dTapSpeed, float coolDown) {
    return tap_direction(nt::Key::W, &HeroCtrl::is2Fwd, param::Evade_F, dTapSpeed, coolDown);
}
nt::Routine HeroCtrl::DoubleBack(float dTapSpeed, float coolDown) {
    return tap_direction(nt::Key::S, &HeroCtrl::is2Back, param::Evade_B, dTapSpeed, coolDown);
}
nt::Routine HeroCtrl::DoubleLeft(float dTapSpeed, float coolDown) {
    return tap_direction(nt::Key::A, &HeroCtrl::is2Left, param::Evade_L, dTapSpeed, coolDown);
}
nt::Routine HeroCtrl::DoubleRight(float dTapSpeed, float coolDown) {
    return tap_direction(nt::Key::D, &HeroCtrl::is2Right, param::Evade_R, dTapSpeed, coolDown);
}

// The window is counted in frame times: it opens 0.1 s after the first press and stays open
// for dTapSpeed seconds of frames.
nt::Routine HeroCtrl::tap_direction(nt::Key key, bool HeroCtrl::*flag, nt::NameId evade, float dTapSpeed,
                                    float coolDown) {
    this->*flag = true;
    float t = 0;
    co_await nt::wait_seconds(kFirstGap);
    for (;;) {
        if (t >= dTapSpeed) {
            this->*flag = false;
            co_return;
        }
        t += world().clock().delta;
        co_await nt::wait_seconds(kPoll);
        if (world().input().key_pressed(key)) {
            if (nt::Animator* an = animator()) an->set_bool(evade, true);
            co_await nt::wait_seconds(coolDown);
            this->*flag = false;
            co_return;
        }
    }
}

} // namespace game
