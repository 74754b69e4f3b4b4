// The legacy hero's clips on the ground, in the air, climbing, swimming and evading.
#include <cmath>
#include <random>

#include "engine/anim/clip_player.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_motor.h"
#include "game/shared/game_names.h"

namespace game {

namespace {

const HeroAnim::ActionState kNone = HeroAnim::ActionState::None;

} // namespace

void HeroAnim::Movement() {
    // 1.05 is the walk and jog clip speed, played as -1.05 when moving backwards; the two flags at
    // the end are walkOnly and fixedThreshold.
    Movement({"idle", "turn_L", "turn_R", "walk", "jogging", "stop", 1.05f, 0.4f, 0.4f, false, false});
    // Movement() gives way as soon as actionState is set, so the walking clips and the action
    // clips do not fight over the player.
    UnarmedActions();
}

void HeroAnim::SwordMovement() {
    Movement({"sword_idle", "sword_turn_L", "sword_turn_R", "sword_walk", "sword_jogging", "sword_stop", 1, 0.4f,
              0.4f, false, false});
    SwordAttacks();
}

void HeroAnim::BowMovement() {
    nt::World& w = world();
    if (actionState == kNone)
        Movement({"bow_idle", "bow_turn_L", "bow_turn_R", "bow_walk", "bow_jogging", "stop", 1, 0.4f, 0.4f, false,
                  false});
    // shoot and draw
    if (utok2 && celkemSipy > 0 && !clip_playing("bow_shoot")) actionState = ActionState::ShootBow;
    // Checked after the shot request, so the draw wins when both come in the same frame.
    if (w.input().key_pressed(nt::Key::C)) actionState = ActionState::DrawBow;
    if (actionState == ActionState::DrawBow) {
        fade("bow_draw", 0.1f);
        aC = "bow_draw";
    } else if (actionState == ActionState::ShootBow) {
        fade("bow_shoot", 0.1f);
        aC = "bow_shoot";
    } else {
        return;
    }
    // The action ends slightly before the clip does, so the next fade starts from a moving pose.
    // The speed test keeps a clip that is held still near its end from counting as finished.
    if (clip_left(aC) <= 0.1f && clips() && clips()->speed(aC) != 0) actionState = kNone;
}

void HeroAnim::SneakMovement() {
    // Walk and jog use the same clip, and walkOnly keeps it on the walk branch. The empty stop
    // name turns off the stopping step, which tests the first character.
    Movement({"sneak_idle", "sneak_turn_L", "sneak_turn_R", "sneak", "sneak", "", 1, 0.3f, 0.3f, true, false});
}

void HeroAnim::BalanceMovement() {
    Movement({"balance_idle", "balance_turn_L", "balance_turn_R", "balance_walk", "balance_jogging", "", 1, 0.2f,
              0.6f, false, true});
}

void HeroAnim::Movement(const MoveClips& m) {
    // A running action or evade owns the clips; fading to idle or walk here would cut it off.
    if (actionState != kNone || evadeState != EvadeState::None) return;
    nt::World& w = world();
    const nt::InputState& in = w.input();
    nt::ClipPlayer* p = clips();
    if (!p) return;
    const nt::Vec3 v = horizontal_velocity();
    const float speed = glm::length(v);
    const bool keyboardH = in.key_held(nt::Key::A) || in.key_held(nt::Key::D);

    // 1. the stop clip after a run
    if (m.stop[0] && in.key_released(nt::Key::W)) {
        // Decided once, when W is released: the stop clip follows only if the hero was faster than
        // the given share of running speed.
        stopMotion = speed > runSpeed * stopMotionModifier;
    } else if (m.stop[0] && stopMotion && !keyboardH) {
        fade(m.stop, 0.3f);
        // Pressing W again speeds the clip up a hundredfold, so it runs out almost at once and
        // walking resumes. The return below keeps idle and walk from replacing it until then.
        p->set_speed(m.stop, in.key_held(nt::Key::W) ? 100.0f : 1.0f);
        if (clip_left(m.stop) <= 0.01f) stopMotion = false;
        return;
    }

    // Only the heading matters, so the height is dropped. The length check avoids normalizing a
    // near-zero vector.
    nt::Vec3 facing = transform().forward();
    facing.y = 0;
    if (glm::length(facing) > 1e-4f) facing = glm::normalize(facing);
    if (speed < walkSpeed) {
        // 2. standing: shuffle round on the spot, or idle
        if (nt::angle_degrees(lastRootForward, facing) > 1.0f) {
            // The angle only says that the feet lag behind the facing; which way to shuffle comes
            // from the sign of the look axis.
            const float turn = in.axis(controls::HorizontalFreeLook);
            fade(turn < 0 ? m.turnL : m.turnR, 0.4f);
            // Capped at 1 so a long frame cannot carry the blend past the facing. With a delta of
            // 0.02 and a shuffleSpeed of 5, a tenth of the way is covered.
            const float t = std::min(1.0f, w.clock().delta * shuffleSpeed);
            // The small offset avoids a zero vector: opposite directions blended at exactly one
            // half cancel out and could not be normalized.
            lastRootForward = glm::normalize(glm::mix(lastRootForward, facing, t) + nt::Vec3(1e-6f, 0, 0));
        } else {
            fade(m.idle, m.idleFade);
        }
        return;
    }
    // 3. walking and jogging, backwards when the velocity points away from the facing
    const float threshold = m.fixedThreshold || vertical_input() < 0 ? 91.0f : 140.0f;
    // Moving 100 degrees away from the facing plays the clip backwards under the 91 limit but
    // forwards under 140. The walk and jog clips therefore need no separate backward versions.
    const float dir = nt::angle_degrees(facing, glm::normalize(v)) > threshold ? -m.back : m.back;
    p->set_speed(m.walk, dir);
    p->set_speed(m.jog, dir);
    if (m.walkOnly || speed < runSpeed) {
        fade(m.walk, m.walkFade);
    } else {
        fade(m.jog, m.walkFade);
        // Replaces the speed set just above with a faster one for sprinting and keeps only its
        // direction.
        if (speed >= sprintSpeed) p->set_speed(m.jog, 1.5f * (dir < 0 ? -1.0f : 1.0f));
    }
    // Keeps the feet lined up while moving, so coming to a halt does not begin with a shuffle on
    // the spot.
    lastRootForward = facing;
}

// Turns the current action into a clip, then clears the action when 0.1 or less of the clip is
// left, which hands control back to Movement().
void HeroAnim::UnarmedActions() {
    nt::World& w = world();
    const nt::InputState& in = w.input();
    if (weaponState != WeaponState::None) {
        if (in.key_pressed(nt::Key::T) && pocetShurikenu > 0 && !utok3) {
            actionState = ActionState::ThrowShuriken;
            invoke("zmeniWeaponState", 1);
        }
        if (in.key_pressed(nt::Key::B)) actionState = ActionState::PullLever;
        if (in.key_pressed(nt::Key::N)) actionState = ActionState::PushButton;
        if (in.key_pressed(nt::Key::G)) actionState = ActionState::Dance1;
        if (in.key_pressed(nt::Key::H)) actionState = ActionState::Dance2;
        if (in.key_pressed(nt::Key::J)) actionState = ActionState::Dance3;
    }
    const char* clip = nullptr;
    float f = 0.3f;
    // Marks clips that are not faded in again while they already play; the others are passed to
    // fade() on each call.
    bool once = false;
    switch (actionState) {
    case ActionState::Unarmed_L1: clip = "unarmed_punch1"; f = 0.2f; break;
    case ActionState::Unarmed_L2: clip = "unarmed_punch2"; f = 0.1f; break;
    case ActionState::Unarmed_R1: clip = "unarmed_kick1"; f = 0.2f; break;
    case ActionState::Unarmed_R2: clip = "unarmed_kick2"; f = 0.1f; break;
    case ActionState::DrawSword: clip = "sword_holster"; break;
    case ActionState::ThrowShuriken: clip = "throw_shuriken"; break;
    case ActionState::Dance1: clip = "dance_1"; once = true; break;
    case ActionState::Dance2: clip = "dance_2"; break;
    case ActionState::Dance3: clip = "dance_3"; once = true; break;
    case ActionState::PullLever: clip = "pull_lever"; once = true; break;
    case ActionState::PushButton: clip = "push_button"; once = true; break;
    case ActionState::DrawBow: clip = "bow_holster"; break;
    case ActionState::DrawRifle: clip = "rifle_holster"; break;
    case ActionState::DrawPistol: clip = "pistol_holster"; break;
    // With no action, or with one handled elsewhere such as a sword slash, nothing is faded and aC
    // keeps the last clip.
    default: return;
    }
    if (!(once && clip_playing(clip))) fade(clip, f);
    aC = clip;
    if (clip_left(aC) <= 0.1f) actionState = kNone;
}

void HeroAnim::SwordAttacks() {
    const char* clip = nullptr;
    float f = 0.1f;
    switch (actionState) {
    case ActionState::Attack_L1: clip = "sword_slash1"; break;
    case ActionState::Attack_L2: clip = "sword_slash2"; f = 0.2f; break;
    case ActionState::Attack_L3: clip = "sword_slash2.5"; break;
    case ActionState::Attack_R1: clip = "sword_slash3"; break;
    case ActionState::Attack_R2: clip = "sword_slash4"; f = 0.2f; break;
    case ActionState::Attack_R3: clip = "sword_slash5"; f = 0.2f; break;
    case ActionState::DrawSword: clip = "sword_draw"; f = 0.3f; break;
    // Actions that are not sword moves, such as kicks, dances or a throw, are passed on, so they
    // work with the sword in hand too.
    default: UnarmedActions(); return;
    }
    fade(clip, f);
    aC = clip;
    // Falling back to no action ends the combo: the next press in atttack() starts at the first
    // slash again.
    if (clip_left(aC) <= 0.1f) {
        actionState = kNone;
        doMeleeDel("None");
    }
}

void HeroAnim::JumpOff() {
    const char* clip = inSprintJump ? "jump2" : "jump";
    if (!clip_playing(clip)) fade(clip, 0.2f);
}

// sipkaaa is raised for 2 s by the "sipka" trigger in on_trigger_enter().
void HeroAnim::FreeFall() { fade(sipkaaa ? "cliff_jump" : "fall", 0.4f); }

void HeroAnim::Dash() {
    fade(impactM, 0.1f);
    // True only while the rolling impact has more than 0.1 left; another impact clip leaves it
    // false.
    impactRoll = impactM == "roll_impact" && clip_left("roll_impact") > 0.1f;
}

void HeroAnim::SwimMovement() {
    fade("swim_forwards", 0.5f);
    // Entering water ends an evade, which would otherwise keep evadeState set because
    // EvadeMotions() is what normally finishes it.
    if (evadeState != EvadeState::None) EvadeReset();
}

void HeroAnim::EvadeMotions() {
    const char* clip = nullptr;
    switch (evadeState) {
    case EvadeState::Forward:
        if (grounded()) {
            fade("roll", 0.2f);
            // In the air a roll already under way is allowed to finish, and its clip is still
            // watched for the end; otherwise the hero goes into cliff_jump.
            clip = "roll";
        } else if (!clip_playing("roll")) {
            fade("cliff_jump", 0.4f);
            clip = "cliff_jump";
        } else {
            clip = "roll";
        }
        break;
    case EvadeState::Backward: fade("roll_back", 0.1f); clip = "roll_back"; break;
    case EvadeState::Left: fade("roll_side_L", 0.2f); clip = "roll_side_L"; break;
    case EvadeState::Right: fade("roll_side_R", 0.1f); clip = "roll_side_R"; break;
    case EvadeState::None: EvadeReset(); return;
    }
    // The time test keeps a clip that has not advanced yet from being taken as finished.
    if (clip && clip_left(clip) <= 0.1f && clips() && clips()->time(clip) > 0) EvadeReset();
}

void HeroAnim::EvadeReset() {
    // Makes the call harmless when no evade is going on, since SwimMovement() and EvadeMotions()
    // can come here repeatedly.
    if (evadeState == EvadeState::None && mainState != MainState::Evade) return;
    doSwitchDel(false);
    // The state from before the evade is restored unless it may no longer hold. Combat comes back
    // as Combat, but after Jumping, Falling or Balance the hero's present situation decides
    // through resting_state().
    const auto last = static_cast<MainState>(lastMainState);
    if (mainState == MainState::Evade)
        mainState = (last == MainState::Jumping || last == MainState::Falling || last == MainState::Balance ||
                     last == MainState::Evade)
                        ? resting_state()
                        : last;
    currRot *= 0.5f;
    leanRot = 0;
    evadeState = EvadeState::None;
    // kotoul outlasts the evade by half a second; kotoulKonec() clears it.
    invoke("kotoulKonec", 0.5f);
    // All evade clips go back to their start, so the next evade is measured from zero and not from
    // the old end position.
    if (nt::ClipPlayer* p = clips())
        for (const char* c : {"roll", "roll_back", "roll_side_L", "roll_side_R", "cliff_jump"}) p->rewind(c);
}

void HeroAnim::kotoulKonec() { kotoul = false; }

// Plays one of up to three variants of a climbing clip and holds *flag up for its length. The flag
// is written again after the wait, so it must outlive the routine; ClimbMovement() passes members.
nt::Routine HeroAnim::RandomClip(const char* base, float speed, bool* flag) {
    static thread_local std::mt19937 rng(7);
    const int n = std::uniform_int_distribution<int>(1, 3)(rng);
    std::string clip = base;
    // Variant 1 is the bare name unless the name ends in an underscore: climb_ledge gives
    // climb_ledge, climb_ledge2 or climb_ledge3, while climb_ gives climb_1, climb_2 or climb_3.
    if (n > 1 || clip.back() == '_') clip += std::to_string(n);
    *flag = true;
    randomClipRunning_ = true;
    if (nt::ClipPlayer* p = clips()) {
        // Not each clip needs all its variants; a missing one falls back to the base name.
        if (!p->has_clip(clip)) clip = base;
        p->rewind(clip);
        p->set_speed(clip, speed);
        p->cross_fade(clip, 0.1f);
        aC = clip;
        // Playing faster shortens the wait: a length of 2.2 at speed 1.1 takes 2 s. The lower
        // bound keeps a speed of 0 from dividing by zero.
        co_await nt::wait_seconds(p->length(clip) / std::max(speed, 0.01f));
    }
    *flag = false;
    randomClipRunning_ = false;
}

void HeroAnim::ClimbMovement() {
    const float vIn = vertical_input();
    const float hIn = horizontal_input();
    nt::ClipPlayer* p = clips();
    if (!p) return;
    auto random_once = [&](const char* base, float speed, bool* flag) {
        // The climb state lasts over many calls, and without this check each of them would start
        // another routine and pick another variant.
        if (randomFor_ == climbState) return;
        randomFor_ = climbState;
        start_routine(RandomClip(base, speed, flag));
    };
    switch (climbState) {
    case ClimbState::WallClimb:
        fade("climb_wallclimb", 0.4f);
        // One clip serves both directions: up plays it forwards, down backwards, and with no input
        // it freezes in place on the wall.
        p->set_speed("climb_wallclimb", vIn > 0 ? 1.0f : vIn < 0 ? -1.0f : 0.0f);
        break;
    case ClimbState::WallJump: fade("climb_walljump", 0.4f); break;
    case ClimbState::PreOh: fade("climb_preOh", 0.3f); break;
    case ClimbState::Catch: fade("climb_catch", 0.0f); break;
    case ClimbState::Edge:
        if (std::abs(hIn) < 0.01f) {
            fade(isShort ? "climb_hangShort" : "climb_hang", 0.15f);
        } else {
            const char* c = isShort ? "climb_edgeShort" : "climb_edge";
            fade(c, 0.2f);
            p->set_speed(c, hIn > 0 ? 1.0f : -1.0f);
            // The corner clip gets its direction here, while the input along the edge is known,
            // because the Corner case only fades it in.
            p->set_speed("climb_corner", hIn > 0 ? 1.0f : -1.0f);
        }
        break;
    case ClimbState::Corner: fade("climb_corner", 0.4f); break;
    case ClimbState::HangL: fade("climb_hangL", 0.3f); break;
    case ClimbState::HangR: fade("climb_hangR", 0.3f); break;
    case ClimbState::Top: fade("climb_lift", 0.2f); break;
    case ClimbState::Overhang: random_once("climb_overhang", 1, &overhangMotion); break;
    case ClimbState::Prepare: random_once("climb_prepare", 1, &prepareMotion); break;
    case ClimbState::PreShort: random_once("climb_preShort", 1, &preShortMotion); break;
    case ClimbState::Ledge: random_once("climb_ledge", 1.1f, &climbMotion); break;
    case ClimbState::Climb: random_once("climb_", 1, &climbMotion); break;
    case ClimbState::Short: random_once("climb_short", 1, &shortMotion); break;
    case ClimbState::None: break;
    }
}

} // namespace game
