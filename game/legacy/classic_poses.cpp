// The legacy hero's poses, one per clip of his clip table, named "classic_" + the clip.
#include "game/legacy/classic_poses.h"

#include "engine/anim/pose_kit.h"
#include "engine/anim/pose_library.h"

namespace game {

using nt::Bone;
using nt::PoseKit;
using namespace nt::posing;

namespace {

// ---------------------------------------------------------------- standing and moving

void guard(PoseKit& k) {
    // Stance used by the sword idle, turn and stop, the slashes, the punches and the end of the
    // sword draw. A number changed here moves all of those clips.
    arm(k, R, 40, 14, 80, -10, -20);
    arm(k, L, 30, 12, 70, 20);
    spine(k, 8, 12);
    crouch(k, 14);
    leg(k, L, 8, 0, 0, 4);
    leg(k, R, -8, 4, 0, 4);
}
void p_idle(float t, PoseKit& k) {
    stand(k);
    breathe(k, t, 1);
    head(k, -2, 8 * wave(t, 0.5f));
}
void p_turn(float t, PoseKit& k) {
    side_step(k, t, 1);
    // The full 90 is written for every t rather than scaled by it. p_turn_l flips both this sign
    // and the step direction, and the two must agree.
    k.turn = 90;
}
void p_turn_l(float t, PoseKit& k) {
    side_step(k, t, -1);
    k.turn = -90;
}
// Walk, jog and run go through one generator, so they differ only by the numbers in the braces.
// Values left out at the end of a list take their defaults.
void p_walk(float t, PoseKit& k) { gait(k, t, {25, 45, 22, 14, 4, 0.035f, false}); }
void p_jog(float t, PoseKit& k) { gait(k, t, {40, 85, 45, 80, 12, 0.06f, true}); }
void p_run2(float t, PoseKit& k) { gait(k, t, {52, 105, 65, 90, 22, 0.08f, true, 0, 8}); }
void p_stop(float t, PoseKit& k) {
    stand(k);
    // s is the share of the braking pose still left: it falls as smooth(t) rises, so the lean and
    // the leg positions fade towards a plain stand.
    const float s = 1 - smooth(t);
    spine(k, -14 * s);
    leg(k, L, 30 * s, 20 * s);
    leg(k, R, -10 * s, 30 * s);
    arm(k, L, 30 * s, 20, 40);
    arm(k, R, 30 * s, 20, 40);
}
void p_sneak(float t, PoseKit& k) {
    gait(k, t, {18, 30, 6, 60, 34, 0.02f, false, 38});
    arm(k, L, 30, 12, 40);
    arm(k, R, 30, 12, 40);
}
void p_sneak_idle(float t, PoseKit& k) {
    crouch(k, 28);
    spine(k, 30);
    // The head takes -24 against the spine's 30, so the gaze stays nearly level while the body
    // leans.
    head(k, -24, 20 * wave(t, 0.5f));
    arm(k, L, 30, 12, 70);
    arm(k, R, 30, 12, 70);
}
void p_balance(float t, PoseKit& k) {
    stand(k);
    // The wave enters the two arms with opposite signs: at wave 1 the left has 86 and the right
    // 74, so they tilt like one beam while the hips sway.
    arm(k, L, 0, 80 + 6 * wave(t), 10);
    arm(k, R, 0, 80 - 6 * wave(t), 10);
    hips(k, 0, 0, 3 * wave(t));
}
void p_balance_walk(float t, PoseKit& k) {
    gait(k, t, {16, 30, 0, 10, 4, 0.02f, false});
    arm(k, L, 0, 80, 10);
    arm(k, R, 0, 80, 10);
}
void p_shuffle(float t, PoseKit& k) { side_step(k, t, 1); }

// ---------------------------------------------------------------- air

void p_jump(float t, PoseKit& k) {
    // The lift is complete at 0.4 of the clip and then holds. The left leg gets 50 and 80, the
    // right 10 and 40, so one knee leads.
    const float up = smooth(seg(t, 0, 0.4f));
    leg(k, L, 50 * up, 80 * up);
    leg(k, R, 10 * up, 40 * up);
    arm(k, L, 120 * up, 20, 20);
    arm(k, R, 120 * up, 20, 20);
    spine(k, 6);
}
void p_jump2(float t, PoseKit& k) {
    // Only the legs open with s, to 70 on the left and -30 on the right; the arms and spine have
    // their final values from the first moment.
    const float s = smooth(seg(t, 0, 0.5f));
    leg(k, L, 70 * s, 40);
    leg(k, R, -30 * s, 60);
    arm(k, L, -30, 20, 30);
    arm(k, R, 60, 20, 30);
    spine(k, 14);
}
void p_fall(float t, PoseKit& k) {
    // Left and right take the same wave with opposite signs, so the limbs work against each other:
    // at wave 1 the left leg is at 28 and the right at -3.
    leg(k, L, 20 + 8 * wave(t, 2), 30);
    leg(k, R, 5 - 8 * wave(t, 2), 40);
    arm(k, L, 40, 60 + 10 * wave(t, 2), 20);
    arm(k, R, 40, 60 - 10 * wave(t, 2), 20);
    spine(k, -6);
}
void p_cliff_jump(float t, PoseKit& k) {
    const float s = smooth(t);
    spine(k, 30 * s);
    arm(k, L, 160 * s, 10, 0);
    arm(k, R, 160 * s, 10, 0);
    leg(k, L, -10 * s, 10);
    leg(k, R, -10 * s, 10);
}
void p_land(float t, PoseKit& k) {
    // d begins at 1, so the deepest crouch, 43, comes at the moment of contact. It eases to 3 and
    // not to 0, which leaves a slight bend at the end.
    const float d = 1 - smooth(t);
    crouch(k, 40 * d + 3);
    spine(k, 25 * d);
    arm(k, L, 20 * d, 30 * d, 30);
    arm(k, R, 20 * d, 30 * d, 30);
}
void roll_body(PoseKit& k, float t, float dir) {
    // curl is 0 at both ends and 1 at t = 0.5, so the body folds to its tightest halfway (crouch
    // 55, spine 60) and opens again. Meanwhile the hips go round by 360; a whole turn equals none,
    // so the clip ends without having to unwind. dir is 1 or -1 and picks the way round.
    const float curl = std::sin(kPi * t);
    crouch(k, 55 * curl);
    spine(k, 60 * curl);
    head(k, 30 * curl);
    arm(k, L, 60 * curl, 10, 90 * curl);
    arm(k, R, 60 * curl, 10, 90 * curl);
    hips(k, dir * 360 * smooth(t), 0, 0);
}
void p_roll(float t, PoseKit& k) { roll_body(k, t, 1); }
void p_roll_back(float t, PoseKit& k) { roll_body(k, t, -1); }
void p_roll_impact(float t, PoseKit& k) { roll_body(k, t, 1); }
void p_roll_side_l(float t, PoseKit& k) {
    // The turn goes into the third hips value instead of the first, as in roll_body, so the body
    // rolls about another axis. The right-hand version differs only in the sign of the 360.
    const float curl = std::sin(kPi * t);
    crouch(k, 45 * curl);
    spine(k, 30 * curl);
    hips(k, 0, 0, -360 * smooth(t));
}
void p_roll_side_r(float t, PoseKit& k) {
    const float curl = std::sin(kPi * t);
    crouch(k, 45 * curl);
    spine(k, 30 * curl);
    hips(k, 0, 0, 360 * smooth(t));
}
void p_stand_up(float t, PoseKit& k) {
    const float s = smooth(t);
    crouch(k, 60 * (1 - s));
    spine(k, 70 * (1 - s));
    arm(k, L, 50 * (1 - s), 20, 30);
    arm(k, R, 50 * (1 - s), 20, 30);
    // The drop shrinks with the same factor as the bend, from 0.5 to 0, so the body rises as it
    // unfolds. It is subtracted rather than assigned, so a hip height set earlier in the pose
    // still counts.
    k.hips.y -= 0.5f * (1 - s);
}
void p_stand_up_back(float t, PoseKit& k) {
    const float s = smooth(t);
    crouch(k, 60 * (1 - s));
    // The spine and arm signs are the reverse of those in p_stand_up, because here he rises from
    // his back; the crouch and hip drop stay the same.
    spine(k, -30 * (1 - s));
    arm(k, L, -40 * (1 - s), 20, 10);
    arm(k, R, -40 * (1 - s), 20, 10);
    k.hips.y -= 0.5f * (1 - s);
}

// ---------------------------------------------------------------- climbing

void hang(PoseKit& k, float reach) {
    // Base of the hanging clips, with reach setting how far the arms are stretched: 1 gives a
    // third arm value of 10, while the 0.6 of the short hang gives 18.
    arm(k, L, 170, 16, 10 + 20 * (1 - reach));
    arm(k, R, 170, 16, 10 + 20 * (1 - reach));
    leg(k, L, 12, 20);
    leg(k, R, 6, 14);
    head(k, -14);
}
void p_climb_hang(float t, PoseKit& k) {
    hang(k, 1);
    leg(k, L, 3 * wave(t), 0);
}
void p_climb_hang_short(float t, PoseKit& k) {
    hang(k, 0.6f);
    leg(k, L, 40, 70);
    leg(k, R, 35, 60);
    (void)t;
}
void p_climb_edge(float t, PoseKit& k) {
    hang(k, 1);
    arm(k, L, 0, -10 * wave(t), 0);
    arm(k, R, 0, 10 * wave(t), 0);
    leg(k, L, 0, 0, 0, 14 * wave(t));
}
void p_climb_hang_side(float t, PoseKit& k) {
    hang(k, 1);
    spine(k, 0, 0, 10);
    (void)t;
}
void p_wallclimb(float t, PoseKit& k) {
    const float a = wave(t);
    // At a = 1 the left arm is at 175 and the right at 125, while the left leg is at 10 and the
    // right at 70. The opposite signs make the raised hand and the raised knee lie on different
    // sides, and a = -1 swaps them.
    arm(k, L, 150 + 25 * a, 20, 40 - 30 * a);
    arm(k, R, 150 - 25 * a, 20, 40 + 30 * a);
    leg(k, L, 40 - 30 * a, 70 - 40 * a);
    leg(k, R, 40 + 30 * a, 70 + 40 * a);
    spine(k, -6);
    head(k, -20);
}
void p_walljump(float t, PoseKit& k) {
    const float s = smooth(t);
    // The arms rise to 170 as the left leg's bend fades by the same s; the right leg holds 20 and
    // 30 throughout, so the push comes from one side.
    arm(k, L, 170 * s, 14, 20);
    arm(k, R, 170 * s, 14, 20);
    leg(k, L, 50 * (1 - s), 80 * (1 - s));
    leg(k, R, 20, 30);
    head(k, -20);
}
void p_climb_catch(float t, PoseKit& k) {
    hang(k, 1);
    // The swing starts at 20 and dies out as smooth(t) nears 1. Both legs share it, so they swing
    // as one after the catch.
    const float swing = (1 - smooth(t)) * 20;
    leg(k, L, swing, 30);
    leg(k, R, swing, 30);
}
void p_climb_up(float t, PoseKit& k) {
    // Pull up from the hang, knee over the edge, then stand.
    const float a = smooth(seg(t, 0, 0.5f));
    // b starts where a is complete. The arms go from 170 through 20 at half time to 0, and their
    // third value goes 10, 100, 20. Legs and spine carry the factor (1 - b), so the knee lift
    // peaks halfway and is gone once he stands.
    const float b = smooth(seg(t, 0.5f, 1));
    arm(k, L, 170 - 150 * a - 20 * b, 16, 10 + 90 * a - 80 * b);
    arm(k, R, 170 - 150 * a - 20 * b, 16, 10 + 90 * a - 80 * b);
    leg(k, L, 80 * a * (1 - b), 100 * a * (1 - b));
    leg(k, R, 20 * a * (1 - b), 30 * a * (1 - b));
    spine(k, 30 * a * (1 - b));
}
void p_climb_prepare(float t, PoseKit& k) {
    hang(k, 1);
    // The sine makes the crouch 0 at both ends and 25 halfway, so the body gathers and lets go
    // within the clip.
    crouch(k, 25 * std::sin(kPi * t));
    head(k, -30);
}
void p_climb_overhang(float t, PoseKit& k) {
    const float a = wave(t);
    // Arm and leg of the same side move together here, unlike in p_wallclimb: at a = 1 the left
    // has 180 and 90 and the right 160 and 70.
    arm(k, L, 170 + 10 * a, 14, 20);
    arm(k, R, 170 - 10 * a, 14, 20);
    leg(k, L, 80 + 10 * a, 90);
    leg(k, R, 80 - 10 * a, 90);
    spine(k, -20);
    head(k, -30);
}
void p_climb_ledge(float t, PoseKit& k) {
    // A vault over a low ledge: hands down, legs tucked to the side.
    const float s = std::sin(kPi * t);
    // Every term carries s, which is 0 at both ends and 1 halfway, so the vault starts and ends
    // without any of this bend. Both legs get the same numbers because they cross together.
    arm(k, L, 60 * s, 10, 10);
    arm(k, R, 60 * s, 10, 10);
    leg(k, L, 70 * s, 100 * s, 0, 20 * s);
    leg(k, R, 70 * s, 100 * s, 0, 20 * s);
    spine(k, 30 * s);
}
void p_climb_idle(float t, PoseKit& k) { hang(k, 1); breathe(k, t); }

// ---------------------------------------------------------------- water

void p_swim(float t, PoseKit& k) {
    // Face down along the surface: the body tipped forward from the hips, the head raised to
    // look ahead, the arms pulling in turn and the legs kicking.
    const float a = wave(t);
    hips(k, 72);
    k.hips.y += 0.5f;
    spine(k, -12);
    // The tilts work against each other along the body: 72 from the hips, -12 from the spine and
    // -55 here sum to 5, which leaves the face close to upright.
    head(k, -55);
    arm(k, L, 150 + 50 * a, 25, 25);
    arm(k, R, 150 - 50 * a, 25, 25);
    leg(k, L, -6 + 16 * wave(t, 2), 12);
    leg(k, R, -6 - 16 * wave(t, 2), 12);
}
void p_swim_idle(float t, PoseKit& k) {
    // Both arms take the wave with the same sign and scull together; the legs take it with
    // opposite signs and tread in turn.
    const float a = wave(t);
    arm(k, L, 20, 70 + 20 * a, 20);
    arm(k, R, 20, 70 + 20 * a, 20);
    leg(k, L, 20 + 20 * a, 30);
    leg(k, R, 20 - 20 * a, 30);
}

// ---------------------------------------------------------------- sword

void p_sword_idle(float t, PoseKit& k) {
    guard(k);
    breathe(k, t);
}
void p_sword_walk(float t, PoseKit& k) {
    gait(k, t, {22, 40, 8, 30, 8, 0.03f, false, 10});
    // These are the right-arm numbers of guard, so the sword hand matches the idle stance; change
    // the two together.
    arm(k, R, 40, 14, 80, -10, -20);
}
void p_sword_jog(float t, PoseKit& k) {
    gait(k, t, {38, 80, 10, 40, 14, 0.05f, true});
    arm(k, R, 30, 14, 50, -10, -20);
}
void p_sword_turn(float t, PoseKit& k) {
    guard(k);
    side_step(k, t, 1);
}
void p_sword_stop(float t, PoseKit& k) {
    guard(k);
    spine(k, -10 * (1 - smooth(t)));
}
// Shared swing of the slashes: the arm goes to `from` while winding up, to `to` during the cut,
// then everything falls back to the guard stance. `lean` and `twist` bend and turn the spine with
// it.
void slash(PoseKit& k, float t, float from, float to, float lean, float twist) {
    // The wind-up takes the first 0.3 of the clip, the cut runs from there to 0.6, the struck pose
    // holds until 0.7 and the return fills the rest. The factor (1 - back) on both s and c brings
    // the whole motion to 0 at the end.
    const float wind = smooth(seg(t, 0, 0.3f));
    const float cut = smooth(seg(t, 0.3f, 0.6f));
    const float back = smooth(seg(t, 0.7f, 1));
    const float s = wind * (1 - back);
    const float c = cut * (1 - back);
    guard(k);
    // With the numbers of p_slash1 the wound-up arm is at 130 (s = 1, c = 0) and the finished cut
    // at 130 + (-40 - 130) = -40 (s = 1, c = 1).
    arm(k, R, from * s + (to - from) * c, 30, 30 * (1 - c), -40 * s + 80 * c);
    arm(k, L, 30, 20, 60);
    // The term s - 2 * c turns the twist over during the cut: with twist 25 the spine goes from 25
    // when wound up to -25 at the end of the blow.
    spine(k, lean * c, twist * (s - 2 * c));
    leg(k, L, 20 * c, 10 * c);
}
void p_slash1(float t, PoseKit& k) { slash(k, t, 130, -40, 18, 25); }
// from and to are equal, so the first arm value stays level during the cut and the blow is carried
// by the twist, the lean and the other arm values.
void p_slash2(float t, PoseKit& k) { slash(k, t, 60, 60, 10, -40); }
void p_slash25(float t, PoseKit& k) { slash(k, t, 160, -60, 28, 15); }
void p_slash3(float t, PoseKit& k) { slash(k, t, 90, 20, 14, 45); }
void p_slash4(float t, PoseKit& k) { slash(k, t, 120, -30, 20, -30); }
// A twist of 0 keeps the spine facing forward, which makes this a straight downward cut with the
// widest arm range, 170 to -70.
void p_slash5(float t, PoseKit& k) { slash(k, t, 170, -70, 30, 0); }
void p_sword_draw(float t, PoseKit& k) {
    const float s = std::sin(kPi * t);
    stand(k);
    arm(k, R, 160 * s, 20, 60 * s, 0, 0);
    spine(k, 4, 10 * s);
    if (t > 0.6f) guard(k);
}

// ---------------------------------------------------------------- bare hands

void p_punch(float t, PoseKit& k, int side) {
    // hit rises and falls between 0.1 and 0.8 of the clip, so it starts and ends in the guard. At
    // 1 the arm has 90 and a third value of 0, fully out; the spine turns by 30 according to the
    // side, and the opposite leg steps.
    const float hit = std::sin(kPi * smooth(seg(t, 0.1f, 0.8f)));
    guard(k);
    arm(k, side, 90 * hit, 0, 100 * (1 - hit));
    spine(k, 8 * hit, (side == R ? 30.0f : -30.0f) * hit);
    leg(k, side == R ? L : R, 20 * hit, 10);
}
// The table takes functions of time and kit alone, so thin wrappers like this one bind the extra
// arguments of the shared moves.
void p_punch1(float t, PoseKit& k) { p_punch(t, k, R); }
void p_punch2(float t, PoseKit& k) { p_punch(t, k, L); }
void p_kick(float t, PoseKit& k, float height) {
    const float hit = std::sin(kPi * smooth(seg(t, 0.1f, 0.85f)));
    stand(k);
    // The second value is 10 when hit is 0 or 1 and peaks at 90 * 0.25 + 10 = 32.5 when hit is
    // 0.5, so the knee folds on the way out and back and is nearly straight at full height.
    leg(k, R, height * hit, 90 * (1 - hit) * hit + 10);
    leg(k, L, -10 * hit, 10);
    spine(k, -20 * hit, 20 * hit);
    arm(k, L, 40, 30, 80);
    arm(k, R, -20 * hit, 40, 60);
}
void p_kick1(float t, PoseKit& k) { p_kick(t, k, 80); }
void p_kick2(float t, PoseKit& k) { p_kick(t, k, 110); }
void p_throw(float t, PoseKit& k) {
    const float wind = smooth(seg(t, 0, 0.4f));
    const float out = smooth(seg(t, 0.4f, 0.6f));
    stand(k);
    // out begins where wind is complete. Wound up, the four arm values are 60, 60, 120, -60; after
    // release they are 100, 0, 0, 30. Nothing takes them back, so the clip ends in the
    // follow-through.
    arm(k, R, 60 + 40 * out, 20 + 40 * wind - 60 * out, 120 * wind * (1 - out), -60 * wind + 90 * out);
    spine(k, 10 * out, -30 * wind + 40 * out);
}

// ---------------------------------------------------------------- bow and firearms

void p_bow_idle(float t, PoseKit& k) {
    stand(k);
    arm(k, L, 20, 10, 20);
    arm(k, R, 10, 10, 20);
    breathe(k, t);
}
void p_bow_walk(float t, PoseKit& k) {
    gait(k, t, {25, 45, 10, 14, 4, 0.035f, false});
    arm(k, L, 20, 10, 20);
}
void p_bow_jog(float t, PoseKit& k) {
    gait(k, t, {40, 85, 20, 60, 12, 0.06f, true});
    arm(k, L, 30, 10, 40);
}
void p_bow_aim(float t, PoseKit& k) {
    const float s = smooth(seg(t, 0, 0.3f));
    stand(k);
    // The spine turns by 60 and the head by -60, so the shoulders go side-on while the eyes stay
    // on the target. The last value of both arms carries the same -60; all of these must change
    // together. The aim is complete at 0.3 and then holds.
    spine(k, 0, 60 * s);
    head(k, 0, -60 * s);
    arm(k, L, 90 * s, 0, 0, -60 * s);
    arm(k, R, 90 * s, 0, 140 * s, -60 * s);
}
void p_bow_holster(float t, PoseKit& k) {
    stand(k);
    arm(k, L, 150 * std::sin(kPi * t), 20, 40);
}
void p_pistol(float t, PoseKit& k) {
    stand(k);
    arm(k, R, 85, 0, 0);
    breathe(k, t);
}

// ---------------------------------------------------------------- others

void p_dance1(float t, PoseKit& k) {
    stand(k);
    arm(k, L, 150 + 20 * wave(t, 2), 30, 30);
    arm(k, R, 150 - 20 * wave(t, 2), 30, 30);
    hips(k, 0, 30 * wave(t), 0);
    crouch(k, 10 + 10 * wave(t, 4));
}
void p_dance2(float t, PoseKit& k) {
    side_step(k, t * 2, 1);
    arm(k, L, 90, 60 + 30 * wave(t, 2), 60);
    arm(k, R, 90, 60 - 30 * wave(t, 2), 60);
}
void p_dance3(float t, PoseKit& k) {
    stand(k);
    spine(k, 20 * wave(t, 2));
    arm(k, L, 160, 10 + 40 * wave(t, 2), 10);
    arm(k, R, 160, 10 - 40 * wave(t, 2), 10);
    // A whole turn leaves him facing the way he started.
    k.turn = 360;
}
void p_pull_lever(float t, PoseKit& k) {
    // Between 0.2 and 0.8 of the clip the arms come down from 110 and 100 to 30 on both sides,
    // while the spine bends from 10 to 25 to put weight behind the pull.
    const float s = smooth(seg(t, 0.2f, 0.8f));
    stand(k);
    arm(k, R, 110 - 80 * s, 10, 20);
    arm(k, L, 100 - 70 * s, 10, 20);
    spine(k, 10 + 15 * s);
}
void p_push_button(float t, PoseKit& k) {
    // Halfway through, the arm is at 90 with a third value of 0, fully out; at both ends it is
    // back at 0 and 40.
    const float s = std::sin(kPi * t);
    stand(k);
    arm(k, R, 90 * s, 0, 40 * (1 - s));
}

// Ties clip names to the functions above. The spelling mixes cases, as in classic_turn_R and
// classic_climb_hangShort, so keep the names letter for letter; a new pose function does nothing
// until it has a row here.
const nt::PoseEntry kPoses[] = {
    {"classic_idle", p_idle, 3.0f, true},
    {"classic_turn_R", p_turn, 0.9f, true},
    {"classic_turn_L", p_turn_l, 0.9f, true},
    {"classic_walk", p_walk, 1.1f, true},
    {"classic_jogging", p_jog, 0.7f, true},
    {"classic_run2", p_run2, 0.6f, true},
    {"classic_stop", p_stop, 0.6f, false},
    {"classic_shuffle", p_shuffle, 0.8f, true},
    {"classic_sneak", p_sneak, 1.3f, true},
    {"classic_sneak_idle", p_sneak_idle, 2.5f, true},
    {"classic_balance_idle", p_balance, 2.0f, true},
    {"classic_balance_walk", p_balance_walk, 1.4f, true},
    {"classic_jump", p_jump, 0.8f, false},
    {"classic_jump2", p_jump2, 0.8f, false},
    {"classic_fall", p_fall, 0.8f, true},
    {"classic_cliff_jump", p_cliff_jump, 0.8f, false},
    {"classic_land", p_land, 0.5f, false},
    {"classic_roll", p_roll, 0.8f, false},
    {"classic_roll_back", p_roll_back, 0.8f, false},
    {"classic_roll_impact", p_roll_impact, 0.9f, false},
    {"classic_roll_side_L", p_roll_side_l, 0.7f, false},
    {"classic_roll_side_R", p_roll_side_r, 0.7f, false},
    {"classic_stand_up", p_stand_up, 0.9f, false},
    {"classic_stand_up_back", p_stand_up_back, 0.9f, false},
    {"classic_climb_hang", p_climb_hang, 2.0f, true},
    {"classic_climb_hangShort", p_climb_hang_short, 2.0f, true},
    {"classic_climb_edge", p_climb_edge, 1.0f, true},
    {"classic_climb_hangSide", p_climb_hang_side, 1.5f, true},
    {"classic_climb_wallclimb", p_wallclimb, 1.0f, true},
    {"classic_climb_walljump", p_walljump, 0.6f, true},
    {"classic_climb_catch", p_climb_catch, 0.5f, false},
    {"classic_climb_up", p_climb_up, 1.0f, false},
    {"classic_climb_prepare", p_climb_prepare, 0.9f, false},
    {"classic_climb_overhang", p_climb_overhang, 1.1f, false},
    {"classic_climb_ledge", p_climb_ledge, 0.8f, false},
    {"classic_climb_idle", p_climb_idle, 2.0f, true},
    {"classic_swim", p_swim, 1.2f, true},
    {"classic_swim_idle", p_swim_idle, 1.6f, true},
    {"classic_sword_idle", p_sword_idle, 2.5f, true},
    {"classic_sword_walk", p_sword_walk, 1.1f, true},
    {"classic_sword_jogging", p_sword_jog, 0.7f, true},
    {"classic_sword_turn", p_sword_turn, 0.9f, true},
    {"classic_sword_stop", p_sword_stop, 0.5f, false},
    {"classic_sword_slash1", p_slash1, 0.6f, false},
    {"classic_sword_slash2", p_slash2, 0.7f, false},
    {"classic_sword_slash2.5", p_slash25, 0.8f, false},
    {"classic_sword_slash3", p_slash3, 0.6f, false},
    {"classic_sword_slash4", p_slash4, 0.7f, false},
    {"classic_sword_slash5", p_slash5, 0.8f, false},
    {"classic_sword_draw", p_sword_draw, 0.7f, false},
    {"classic_unarmed_punch1", p_punch1, 0.5f, false},
    {"classic_unarmed_punch2", p_punch2, 0.5f, false},
    {"classic_unarmed_kick1", p_kick1, 0.7f, false},
    {"classic_unarmed_kick2", p_kick2, 0.8f, false},
    {"classic_throw_shuriken", p_throw, 0.6f, false},
    {"classic_bow_idle", p_bow_idle, 2.5f, true},
    {"classic_bow_walk", p_bow_walk, 1.1f, true},
    {"classic_bow_jogging", p_bow_jog, 0.7f, true},
    {"classic_bow_shoot", p_bow_aim, 1.3f, false},
    {"classic_bow_holster", p_bow_holster, 0.8f, false},
    {"classic_pistol", p_pistol, 2.0f, true},
    {"classic_dance_1", p_dance1, 2.0f, false},
    {"classic_dance_2", p_dance2, 2.0f, true},
    {"classic_dance_3", p_dance3, 2.0f, false},
    {"classic_pull_lever", p_pull_lever, 1.2f, false},
    {"classic_push_button", p_push_button, 0.8f, false},
};

} // namespace

// The functions and the table sit in an unnamed namespace, so this call is the one way for other
// code to get at them.
void add_classic_poses(nt::PoseLibrary& poses) { poses.add(kPoses); }

} // namespace game
