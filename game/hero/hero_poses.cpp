// The hero's poses: moving, jumping and falling, evading, the sword, bare hands, the bow and
// throws, dances, objects and walls, climbing, water, hits and getting up.
#include "game/hero/hero_poses.h"

#include "engine/anim/pose_kit.h"
#include "engine/anim/pose_library.h"

namespace game {

using nt::Bone;
using nt::PoseKit;
using namespace nt::posing;

// The shared rest pose of the sword. The slashes start and end in it, the draw ends in it, the
// holster starts from it and the sword idle breathes on top of it, so a change here moves the
// joins of them all together.
void sword_guard(PoseKit& k) {
    arm(k, R, 35, 12, 75, -10, -20);
    arm(k, L, 25, 10, 60, 20);
    spine(k, 6, 10);
    head(k, -4, -8);
    crouch(k, 12);
    leg(k, L, 8, 0, 0, 4);
    leg(k, R, -8, 4, 0, 4);
}

namespace {


// ---------------------------------------------------------------- locomotion

void p_idle(float t, PoseKit& k) {
    stand(k);
    breathe(k, t, 1);
    // The hips tilt by 1.5 and the spine below by the same amount the other way on the same wave,
    // so the weight shifts while the chest stays upright.
    hips(k, 0, 0, 1.5f * wave(t, 0.5f));
    spine(k, 2, 0, -1.5f * wave(t, 0.5f));
    // The third argument shifts the head's waves against the body's, so the head does not move in
    // lockstep with the hips.
    head(k, -2 + 2 * wave(t, 1, 0.2f), 10 * wave(t, 0.5f, 0.1f), 0);
}

// The speed in vel belongs with the length of the cycle in kHeroPoses: 1.5 over 1.0 for the walk,
// 4.5 over 0.7 or about 3.15 per cycle for the run. Change one without the other and the feet no
// longer match the ground covered.
void p_walk(float t, PoseKit& k) {
    gait(k, t, {25, 45, 22, 14, 4, 0.035f, false});
    k.vel.z = 1.5f;
}
// Feeding 1 - t runs the gait cycle backwards, so the feet travel the right way for the negative
// vel.z.
void p_walk_back(float t, PoseKit& k) {
    gait(k, 1 - t, {20, 38, 14, 14, -2, 0.03f, false});
    k.vel.z = -1.2f;
}
// The last argument of side_step carries the direction, -1 left and 1 right, with the same sign as
// vel.x. The turns pass 0 to step on the spot.
void p_strafe_l(float t, PoseKit& k) { side_step(k, t, -1); k.vel.x = -1.4f; }
void p_strafe_r(float t, PoseKit& k) { side_step(k, t, 1); k.vel.x = 1.4f; }
void p_run(float t, PoseKit& k) {
    gait(k, t, {40, 85, 45, 80, 12, 0.06f, true});
    k.vel.z = 4.5f;
}
void p_sprint(float t, PoseKit& k) {
    gait(k, t, {52, 105, 65, 90, 22, 0.08f, true, 0, 8});
    k.vel.z = 7.0f;
}
void p_sneak(float t, PoseKit& k) {
    gait(k, t, {18, 30, 6, 60, 34, 0.02f, false, 38});
    // These arm values come on top of what gait has already set, so they hold the arms forward
    // while the gait still moves them.
    arm(k, L, 30, 12, 40);
    arm(k, R, 30, 12, 40);
    head(k, -26, 12 * wave(t, 0.5f));
    k.vel.z = 1.1f;
}
// A spine of 30 forward and a head of 24 back leave the face only 6 down, so the hero looks ahead
// out of the crouch. p_sneak balances its lean in the same way.
void p_sneak_idle(float t, PoseKit& k) {
    crouch(k, 28);
    spine(k, 30);
    head(k, -24, 20 * wave(t, 0.5f));
    arm(k, L, 30, 12, 70);
    arm(k, R, 30, 12, 70);
    breathe(k, t, 1);
}
void p_sword_idle(float t, PoseKit& k) {
    sword_guard(k);
    breathe(k, t, 1);
    // Added to the head angles of sword_guard, so the look around swings about the guard's -8 and
    // not about straight ahead.
    head(k, 0, 6 * wave(t, 0.5f));
}
void p_sword_run(float t, PoseKit& k) {
    gait(k, t, {38, 80, 10, 40, 14, 0.05f, true});
    // Only the sword arm gets extra angles; the left one goes on swinging with the gait. p_bow_run
    // does the same for the bow arm, which is the left.
    arm(k, R, 30, 14, 50, -10, -20);
    k.vel.z = 4.2f;
}
void p_bow_idle(float t, PoseKit& k) {
    stand(k);
    breathe(k, t, 1);
    arm(k, L, 20, 6, 30, 10);
    spine(k, 3, -6);
    leg(k, L, 6, 0, 0, 3);
    head(k, 0, 8 * wave(t, 0.5f));
}
void p_bow_run(float t, PoseKit& k) {
    gait(k, t, {38, 80, 30, 70, 12, 0.05f, true});
    arm(k, L, 20, 8, 30, 10);
    k.vel.z = 4.2f;
}
// The turn itself is in k.turn, negative to the left. The pose adds only a lead in the same
// direction, 10 at the hips and a further 20 at the head, so the eyes go first.
void p_turn_l(float t, PoseKit& k) {
    side_step(k, t, 0);
    hips(k, 0, -10, 0);
    head(k, 0, -20);
    k.turn = -90;
}
void p_turn_r(float t, PoseKit& k) {
    side_step(k, t, 0);
    hips(k, 0, 10, 0);
    head(k, 0, 20);
    k.turn = 90;
}
// Keys are pairs of a time between 0 and 1 and a pose, blended from one to the next. Here the body
// leans back at speed 2, has 0.3 left halfway and stands at the end; the last key sets no speed,
// so the slide is over by then.
void p_stop(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { spine(q, -12); leg(q, L, 35, 20, -10); leg(q, R, -20, 30, 10);
                                      arm(q, L, 30, 20, 30); arm(q, R, -20, 20, 30); q.hips.y -= 0.1f; q.vel.z = 2; }},
                {0.5f, [](PoseKit& q) { spine(q, 4); crouch(q, 15); stand(q); q.vel.z = 0.3f; }},
                {1, [](PoseKit& q) { stand(q); }}});
}

// ---------------------------------------------------------------- air

void p_jump(float t, PoseKit& k) {
    // The arms swing from 30 behind the body in the crouch to 150 up at the take-off, then the
    // legs tuck and reach down again. No key sets vel.y, so the height has to come from elsewhere;
    // the pose gives only a slight forward speed.
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 30); spine(q, 20); arm(q, L, -30, 10, 20); arm(q, R, -30, 10, 20); }},
                {0.25f, [](PoseKit& q) { spine(q, -4); head(q, -10); leg(q, L, -8, 4, 30); leg(q, R, -8, 4, 30);
                                          arm(q, L, 150, 15, 20); arm(q, R, 150, 15, 20); q.vel.z = 1; }},
                {0.6f, [](PoseKit& q) { spine(q, 8); leg(q, L, 70, 100, 10); leg(q, R, 40, 90, 10);
                                         arm(q, L, 90, 30, 40); arm(q, R, 90, 30, 40); q.vel.z = 1; }},
                {1, [](PoseKit& q) { spine(q, 6); leg(q, L, 30, 50, 10); leg(q, R, 10, 30, 10);
                                      arm(q, L, 60, 40, 40); arm(q, R, 60, 40, 40); }}});
}
void p_fall(float t, PoseKit& k) {
    // The same wave goes into left and right with opposite signs, so the limbs paddle in turn: at
    // w = 1 the left arm is at 145 and the right at 95, at w = -1 the reverse.
    float w = wave(t, 1);
    arm(k, L, 120 + 25 * w, 40, 30);
    arm(k, R, 120 - 25 * w, 40, 30);
    leg(k, L, 20 + 15 * w, 40, 15, 8);
    leg(k, R, 20 - 15 * w, 40, 15, 8);
    spine(k, -8);
    head(k, 15);
}
// The deepest crouch is the very first key, since the hero is already on the ground. Up to 0.35 it
// eases by only 5, which holds the impact; the rest of the time is spent rising.
void p_land(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 45); spine(q, 35); head(q, -25); arm(q, L, 40, 25, 40); arm(q, R, 40, 25, 40); }},
                {0.35f, [](PoseKit& q) { crouch(q, 40); spine(q, 30); head(q, -20); arm(q, L, 30, 20, 30); arm(q, R, 30, 20, 30); }},
                {1, [](PoseKit& q) { stand(q); }}});
}
void p_cliff_jump(float t, PoseKit& k) {
    // a swan dive: arms spread, back arched, legs together
    float a = smooth(seg(t, 0, 0.4f));
    hips(k, 40 * a);
    spine(k, -20 * a);
    head(k, -30 * a);
    arm(k, L, 10, 80 * a + 10, 10, 0);
    arm(k, R, 10, 80 * a + 10, 10, 0);
    leg(k, L, -10 * a, 10, 35 * a);
    leg(k, R, -10 * a, 10, 35 * a);
    k.vel.z = 3 * (1 - a) + 1;
}
void p_fly(float t, PoseKit& k) {
    float w = wave(t, 1);
    // Hips 70, spine -25 and head -45 add up to 0: the body lies almost level while the face still
    // looks straight ahead. Change one of the three and another has to make up for it.
    hips(k, 70);
    spine(k, -25);
    head(k, -45);
    arm(k, L, 150, 10, 5);
    arm(k, R, 15, 30, 10);
    leg(k, L, -5 + 4 * w, 15 + 6 * w, 45);
    leg(k, R, -5 - 4 * w, 20 - 6 * w, 45);
    k.hips.y -= 0.2f;
}

// ---------------------------------------------------------------- evasion

void tuck(PoseKit& q) {
    // The ball shared by the forward, backward and side rolls. It sets no hips, so each roll adds
    // its own turn and its own drop towards the ground.
    spine(q, 60);
    head(q, 50);
    leg(q, L, 110, 140, 30);
    leg(q, R, 110, 140, 30);
    arm(q, L, 70, 15, 90);
    arm(q, R, 70, 15, 90);
}
// The hips turn through 50, 180 and 310 to 360. The last two keys keep 360 although it looks the
// same as 0: a blend from 310 to 0 would roll the hero back the way he came.
void p_evade_f(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 25); spine(q, 30); arm(q, L, 60, 10, 20); arm(q, R, 60, 10, 20); q.vel.z = 3; }},
                {0.18f, [](PoseKit& q) { hips(q, 50); q.hips.y -= 0.35f; tuck(q); q.vel.z = 5.5f; }},
                {0.4f, [](PoseKit& q) { hips(q, 180); q.hips.y -= 0.5f; tuck(q); q.vel.z = 5; }},
                {0.62f, [](PoseKit& q) { hips(q, 310); q.hips.y -= 0.45f; tuck(q); q.vel.z = 4; }},
                {0.8f, [](PoseKit& q) { hips(q, 360); crouch(q, 40); spine(q, 25); arm(q, L, 40, 20, 40); arm(q, R, 40, 20, 40); q.vel.z = 2; }},
                {1, [](PoseKit& q) { hips(q, 360); stand(q); }}});
}
// Same scheme with negative angles and speeds. The hips drop furthest, by 0.55, as early as the
// second key, because he has to sit down before he can roll over his back.
void p_evade_b(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 30); spine(q, 20); arm(q, L, 30, 10, 50); arm(q, R, 30, 10, 50); q.vel.z = -2; }},
                {0.2f, [](PoseKit& q) { hips(q, -50); q.hips.y -= 0.55f; tuck(q); q.vel.z = -4.5f; }},
                {0.45f, [](PoseKit& q) { hips(q, -180); q.hips.y -= 0.5f; tuck(q); q.vel.z = -4; }},
                {0.7f, [](PoseKit& q) { hips(q, -320); q.hips.y -= 0.4f; tuck(q); q.vel.z = -3; }},
                {0.85f, [](PoseKit& q) { hips(q, -360); crouch(q, 35); spine(q, 20); q.vel.z = -1; }},
                {1, [](PoseKit& q) { hips(q, -360); stand(q); }}});
}
// The direction is a template argument because the pose table holds plain functions of time and
// kit, with no room for a parameter. As d is a compile-time constant, the lambdas can use it with
// an empty capture list.
template <int Dir>
void p_evade_side(float t, PoseKit& k) {
    // a sideways shoulder roll towards Dir (-1 left, +1 right)
    static constexpr float d = static_cast<float>(Dir);
    // The roll goes round the third hips angle, against the sign of d, while vel.x follows d. For
    // Dir = -1 the second key has a roll of +60 and a speed of -5. The small first angle only tips
    // him forward, and the end stays at a full turn as in p_evade_f.
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 25); spine(q, 15, 0, 15 * d); q.vel.x = 3 * d; }},
                {0.2f, [](PoseKit& q) { hips(q, 20, 0, -60 * d); q.hips.y -= 0.45f; tuck(q); q.vel.x = 5 * d; }},
                {0.45f, [](PoseKit& q) { hips(q, 20, 0, -180 * d); q.hips.y -= 0.5f; tuck(q); q.vel.x = 4.5f * d; }},
                {0.7f, [](PoseKit& q) { hips(q, 10, 0, -310 * d); q.hips.y -= 0.4f; tuck(q); q.vel.x = 3 * d; }},
                {0.85f, [](PoseKit& q) { hips(q, 0, 0, -360 * d); crouch(q, 35); spine(q, 20); q.vel.x = 1 * d; }},
                {1, [](PoseKit& q) { hips(q, 0, 0, -360 * d); stand(q); }}});
}

// ---------------------------------------------------------------- sword

void p_draw_sword(float t, PoseKit& k) {
    // The hand goes up over the right shoulder and comes back into the guard, so a slash can
    // follow without a jump.
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.45f, [](PoseKit& q) { stand(q); arm(q, R, 150, 20, 120, -30); head(q, 0, 10); }},
                {1, [](PoseKit& q) { sword_guard(q); }}});
}
// The reach over the shoulder uses the same angles as in p_draw_sword. Change both together, or
// the hand will fetch the sword from one place and put it back in another.
void p_holster(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { sword_guard(q); }},
                {0.5f, [](PoseKit& q) { stand(q); arm(q, R, 150, 20, 120, -30); head(q, 0, 10); }},
                {1, [](PoseKit& q) { stand(q); }}});
}
// A slash: guard -> wind-up -> strike -> recover, with a small lunge.
#define HERO_SLASH(fn, WIND, STRIKE, LUNGE)                                                    \
    void fn(float t, PoseKit& k) {                                                           \
        keys(k, t, {{0, [](PoseKit& q) { sword_guard(q); }},                                 \
                    {0.3f, [](PoseKit& q) { WIND; q.vel.z = LUNGE * 0.3f; }},                \
                    {0.52f, [](PoseKit& q) { STRIKE; q.vel.z = LUNGE; }},                    \
                    {0.75f, [](PoseKit& q) { STRIKE; q.vel.z = 0; }},                        \
                    {1, [](PoseKit& q) { sword_guard(q); }}});                               \
    }
// horizontal, right to left
HERO_SLASH(p_slash1,
         (crouch(q, 15), spine(q, 5, 45), arm(q, R, 80, 10, 40, 70, 70), arm(q, L, 30, 20, 50), leg(q, R, -12, 6)),
         (crouch(q, 18), spine(q, 12, -50), arm(q, R, 85, 10, 5, -85, 75), arm(q, L, 20, 30, 40), leg(q, L, 20, 10), leg(q, R, -15, 10)),
         1.5f)
// backhand, left to right
HERO_SLASH(p_slash2,
         (crouch(q, 15), spine(q, 8, -50), arm(q, R, 95, 5, 100, -80, 10), arm(q, L, 30, 20, 50), leg(q, L, 10, 6)),
         (crouch(q, 18), spine(q, 10, 55), arm(q, R, 80, 10, 8, 80, 75), arm(q, L, 10, 35, 30), leg(q, R, 22, 10), leg(q, L, -12, 10)),
         1.2f)
// overhead strike, the strong end of the left chain
HERO_SLASH(p_slash2_5,
         (crouch(q, 12), spine(q, -15, 10), head(q, -15), arm(q, R, 175, 10, 60, -10), arm(q, L, 170, 10, 60, 10), leg(q, R, -10, 6)),
         (crouch(q, 30), spine(q, 35, -5), head(q, -20), arm(q, R, 55, 10, 5, 0, 30), arm(q, L, 50, 10, 10, 15, 30), leg(q, L, 35, 20), leg(q, R, -20, 20)),
         2.0f)
// diagonal down from the right shoulder
HERO_SLASH(p_slash3,
         (crouch(q, 14), spine(q, -5, 40), arm(q, R, 150, 25, 80, 40), arm(q, L, 40, 20, 60), leg(q, R, -10, 6)),
         (crouch(q, 24), spine(q, 25, -40), arm(q, R, 30, 10, 10, -70, 20), arm(q, L, 20, 30, 40), leg(q, L, 25, 15), leg(q, R, -15, 15)),
         1.4f)
// rising cut from the left hip
HERO_SLASH(p_slash4,
         (crouch(q, 24), spine(q, 25, -45), arm(q, R, 10, 5, 40, -60, -20), arm(q, L, 20, 30, 40), leg(q, L, 20, 10)),
         (crouch(q, 10), spine(q, -10, 40), head(q, -10), arm(q, R, 160, 30, 10, 40), arm(q, L, 40, 30, 40), leg(q, R, 20, 10), leg(q, L, -15, 10)),
         1.2f)
#undef HERO_SLASH
// spinning slash: a full turn with the blade out
void p_slash5(float t, PoseKit& k) {
    // The hips carry the full turn while spine and arm unwind the same way: the spine from 50 to
    // -45, the arm from 70 to -80. From 0.65 to 0.8 the body holds the end of the cut as the lunge
    // speed stops, and the final guard keeps -360 so that nothing spins back.
    keys(k, t, {{0, [](PoseKit& q) { sword_guard(q); }},
                {0.25f, [](PoseKit& q) { crouch(q, 20); spine(q, 10, 50); arm(q, R, 85, 10, 60, 70); arm(q, L, 30, 30, 40); }},
                {0.45f, [](PoseKit& q) { hips(q, 0, -180); crouch(q, 22); spine(q, 10, -20); arm(q, R, 90, 30, 5, 60); arm(q, L, 20, 60, 10); q.vel.z = 2; }},
                {0.65f, [](PoseKit& q) { hips(q, 0, -360); crouch(q, 22); spine(q, 14, -45); arm(q, R, 85, 10, 5, -80); arm(q, L, 20, 40, 30); q.vel.z = 1; }},
                {0.8f, [](PoseKit& q) { hips(q, 0, -360); crouch(q, 20); spine(q, 12, -45); arm(q, R, 85, 10, 5, -80); arm(q, L, 20, 40, 30); }},
                {1, [](PoseKit& q) { hips(q, 0, -360); sword_guard(q); }}});
}

// ---------------------------------------------------------------- bare hands

void fists(PoseKit& q) {
    // The base for the punches and kicks below. Their keys call it first and add to it, so the
    // angles written there are offsets from these and not final positions.
    crouch(q, 14);
    spine(q, 8, 15);
    head(q, -5, -12);
    arm(q, L, 50, 15, 115, 15);
    arm(q, R, 35, 15, 125, -10);
    leg(q, L, 12, 0, 0, 4);
    leg(q, R, -10, 6, 0, 4);
}
// On top of fists the left elbow comes to 115 - 100 = 15, almost straight, and the upper arm to 50
// + 40 = 90, level. The key at 0.6 repeats the strike without the speed, so the fist stays out
// after the step has ended.
void p_punch1(float t, PoseKit& k) { // left jab
    keys(k, t, {{0, [](PoseKit& q) { fists(q); }},
                {0.35f, [](PoseKit& q) { fists(q); spine(q, 6, 15); arm(q, L, 40, -5, -100, 0); q.vel.z = 1.5f; }},
                {0.6f, [](PoseKit& q) { fists(q); spine(q, 6, 15); arm(q, L, 40, -5, -100, 0); }},
                {1, [](PoseKit& q) { fists(q); }}});
}
// The power comes from the trunk: with the 15 of fists, the spine winds up to 45, then spine and
// hips together go to 15 - 45 - 15 = -45, a swing of 90. The right elbow opens to 125 - 115 = 10.
void p_punch2(float t, PoseKit& k) { // right cross
    keys(k, t, {{0, [](PoseKit& q) { fists(q); }},
                {0.3f, [](PoseKit& q) { fists(q); spine(q, 4, 30); arm(q, R, -10, 0, 20); }},
                {0.55f, [](PoseKit& q) { fists(q); spine(q, 14, -45); hips(q, 0, -15); arm(q, R, 50, -10, -115, -15); leg(q, L, 10, 10); q.vel.z = 2; }},
                {0.7f, [](PoseKit& q) { fists(q); spine(q, 14, -45); hips(q, 0, -15); arm(q, R, 50, -10, -115, -15); }},
                {1, [](PoseKit& q) { fists(q); }}});
}
// The knee does the kick. The thigh is already up at 95 - 10 = 85 in the second key and stays
// there, while the knee goes from 116 to 6 and folds again before the foot comes down.
void p_kick1(float t, PoseKit& k) { // right front kick
    keys(k, t, {{0, [](PoseKit& q) { fists(q); }},
                {0.3f, [](PoseKit& q) { fists(q); spine(q, -6); leg(q, R, 95, 110, 10); q.hips.y += 0.03f; }},
                {0.5f, [](PoseKit& q) { fists(q); spine(q, -16); leg(q, R, 95, 0, -20); leg(q, L, -6, -6); q.vel.z = 1.5f; q.hips.y += 0.05f; }},
                {0.7f, [](PoseKit& q) { fists(q); spine(q, -6); leg(q, R, 80, 100, 10); }},
                {1, [](PoseKit& q) { fists(q); }}});
}
// The hips turn on through 120, 200 and 300 to 360, which faces the same way as the start, so the
// blend never reverses. At the strike the head turns 60 against the hips to keep the target in
// sight, and the left leg swings out by 85.
void p_kick2(float t, PoseKit& k) { // spinning roundhouse
    keys(k, t, {{0, [](PoseKit& q) { fists(q); }},
                {0.3f, [](PoseKit& q) { fists(q); hips(q, 0, 120); spine(q, 0, -40); leg(q, L, 40, 100, 0, 20); }},
                {0.55f, [](PoseKit& q) { fists(q); hips(q, 0, 200, 35); spine(q, -10, -50, 20); head(q, 0, -60);
                                          leg(q, L, 20, 5, 30, 85); q.vel.z = 2; q.hips.y += 0.05f; }},
                {0.75f, [](PoseKit& q) { fists(q); hips(q, 0, 300); leg(q, L, 30, 90, 10, 20); }},
                {1, [](PoseKit& q) { fists(q); hips(q, 0, 360); }}});
}

} // namespace

// ---------------------------------------------------------------- bow and throw

void bow_hold(PoseKit& q, float draw) {
    // side on, the left arm straight out along the heading; the right hand pulls the string
    // back to the chin
    hips(q, 0, 70);
    spine(q, 4, -20);
    head(q, 0, -50);
    leg(q, L, 10, 6, 0, 10);
    leg(q, R, -10, 6, 0, 10);
    arm(q, L, 90, 0, 4, -52);
    // draw runs from 0, string at rest, to 1, full draw: the elbow bends from 40 to 150. The 0.6
    // in p_bow_shot gives 40 + 66 = 106.
    arm(q, R, 90, 0, 40 + 110 * draw, -52 - 15 * draw, -10);
}

namespace {

// The bow comes up first, with the string untouched until 0.35, and the rest of the time goes into
// the pull. It ends at draw 1, exactly where p_bow_aim begins.
void p_bow_draw(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); arm(q, L, 20, 6, 30, 10); }},
                {0.35f, [](PoseKit& q) { bow_hold(q, 0); }},
                {1, [](PoseKit& q) { bow_hold(q, 1); }}});
}
void p_bow_aim(float t, PoseKit& k) {
    bow_hold(k, 1);
    // The sway goes into the chest alone. Both arms hang from it, so bow and string hand move as
    // one and the draw keeps its shape.
    add(k[Bone::Chest], 0.8f * wave(t, 1), 0, 0);
}
// Starts at full draw so that it joins on to the aim. At 0.12 the right elbow springs from 150 to
// 110 and the hand moves out by 25, as if the string had left it. The last key is the same as the
// first of p_bow_draw, so the next arrow can follow directly.
void p_bow_shot(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { bow_hold(q, 1); }},
                {0.12f, [](PoseKit& q) { bow_hold(q, 1); arm(q, R, 0, 25, -40, -20); arm(q, L, 5, 0, 0); }},
                {0.5f, [](PoseKit& q) { bow_hold(q, 0.6f); }},
                {1, [](PoseKit& q) { stand(q); arm(q, L, 20, 6, 30, 10); }}});
}
// The short gap between 0.3 and 0.45 makes the throw: the spine turns from 35 to -30 and the elbow
// opens from 110 to 0 in that time. The key at 0.7 lets the arm follow through before he stands.
void p_throw(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.3f, [](PoseKit& q) { spine(q, -10, 35); arm(q, R, 100, 50, 110, 60); arm(q, L, 60, 20, 20); leg(q, L, 20, 10); leg(q, R, -10, 10); }},
                {0.45f, [](PoseKit& q) { spine(q, 20, -30); arm(q, R, 90, 0, 0, -20, 40); arm(q, L, 0, 20, 40); leg(q, L, 25, 15); leg(q, R, -15, 10); }},
                {0.7f, [](PoseKit& q) { spine(q, 15, -25); arm(q, R, 50, 0, 10, -30); leg(q, L, 20, 15); leg(q, R, -10, 10); }},
                {1, [](PoseKit& q) { stand(q); }}});
}

// ---------------------------------------------------------------- dances

void p_dance1(float t, PoseKit& k) { // sway with waving arms
    float w = wave(t, 2), h = wave(t, 1);
    stand(k);
    hips(k, 0, 8 * h, 6 * w);
    k.hips.x += 0.05f * w;
    spine(k, 0, -10 * h, -8 * w);
    head(k, 0, 10 * h, 8 * w);
    arm(k, L, 0, 150 + 20 * w, 20);
    arm(k, R, 0, 150 - 20 * w, 20);
    // Splitting w at 0 bends one leg at a time. At w = 1 the left leg gets 15 and 30 while the
    // right keeps 5 and 10; at w = -1 they change over. The hips dip below by the size of w, so
    // they are lowest at both ends of the sway.
    leg(k, L, 5 + 10 * std::max(0.0f, w), 10 + 20 * std::max(0.0f, w), 0);
    leg(k, R, 5 + 10 * std::max(0.0f, -w), 10 + 20 * std::max(0.0f, -w), 0);
    k.hips.y -= 0.03f * std::fabs(w);
}
void p_dance2(float t, PoseKit& k) { // disco point
    float b = wave(t, 4);
    // side is either 1 or -1, with 0 counted as -1, so hips, head, arms and leg change over
    // together in one step and not by a blend. Only the bounce in b runs smoothly through it.
    float side = wave(t, 1) > 0 ? 1.0f : -1.0f;
    stand(k);
    hips(k, 0, 15 * side, 5 * b);
    spine(k, -4, -10 * side);
    head(k, -10 * side * 0 - 5, 20 * side);
    // The arm on the side of the point goes to 150 with a straight elbow, the other rests at 20
    // with the elbow bent to 90. The leg bent further down is the one opposite the pointing arm.
    arm(k, R, side > 0 ? 150 : 20, side > 0 ? 30 : 10, side > 0 ? 5 : 90, 20);
    arm(k, L, side < 0 ? 150 : 20, side < 0 ? 30 : 10, side < 0 ? 5 : 90, -20);
    crouch(k, 10 + 6 * b);
    leg(k, side > 0 ? L : R, 10, 20, 10, 10);
}
void p_dance3(float t, PoseKit& k) { // squat kicks, turning slowly
    float w = wave(t, 2);
    crouch(k, 45);
    spine(k, 5);
    arm(k, L, 90, 0, 90, 50);
    arm(k, R, 90, 0, 90, -50);
    // These are offsets on the crouch above. The sign of w picks the leg and both branches reach
    // the same values: at full swing 45 for the thigh, -90 for the knee, which takes the bend out
    // of the leg, and -20 for the foot.
    if (w > 0) leg(k, L, -45 + 90 * w, -90 * w, -20 * w);
    else leg(k, R, -45 - 90 * w, 90 * w, 20 * w);
    k.hips.y += 0.06f * std::fabs(w);
    head(k, -5, 0, 8 * w);
    k.turn = 60;
}

// ---------------------------------------------------------------- objects

void p_push(float t, PoseKit& k) {
    // The hands have almost the same angles as in p_push_idle, with an elbow of 40 against 50, so
    // they stay on the object when the hero starts or stops pushing. Keep the two in step.
    gait(k, t, {18, 30, 0, 30, 35, 0.02f, false, 10});
    arm(k, L, 80, 10, 40, 10, -60);
    arm(k, R, 80, 10, 40, -10, -60);
    head(k, -25);
    k.vel.z = 0.8f;
}
void p_push_idle(float t, PoseKit& k) {
    crouch(k, 14);
    spine(k, 35);
    head(k, -25);
    arm(k, L, 80, 10, 50, 10, -60);
    arm(k, R, 80, 10, 50, -10, -60);
    breathe(k, t, 1);
}
// The reversed cycle goes with the negative speed as in p_walk_back. The lean is backwards, -10
// against the 35 of the push, so his weight hangs on the nearly straight arms.
void p_pull(float t, PoseKit& k) {
    gait(k, 1 - t, {16, 28, 0, 30, -10, 0.02f, false, 16});
    arm(k, L, 75, 5, 20, 10);
    arm(k, R, 75, 5, 20, -10);
    k.vel.z = -0.6f;
}
// The hand has arrived at 0.4. The press is the small change up to 0.6: the elbow goes from 10 to
// 0, the arm from 80 to 85 and the spine from 10 to 12.
void p_push_button(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.4f, [](PoseKit& q) { stand(q); spine(q, 10, -10); arm(q, R, 80, -5, 10, -5, -40); leg(q, R, 10, 8); }},
                {0.6f, [](PoseKit& q) { stand(q); spine(q, 12, -10); arm(q, R, 85, -5, 0, -5, -50); leg(q, R, 12, 8); }},
                {1, [](PoseKit& q) { stand(q); }}});
}
// The arms come down from 140 to 60 while the knees bend to a crouch of 30, so the body's weight
// seems to pull the lever and not the arms alone.
void p_pull_lever(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.3f, [](PoseKit& q) { spine(q, 5); arm(q, L, 140, 10, 20); arm(q, R, 140, 10, 20); leg(q, R, 15, 10); }},
                {0.7f, [](PoseKit& q) { crouch(q, 30); spine(q, 25); arm(q, L, 60, 10, 30); arm(q, R, 60, 10, 30); }},
                {1, [](PoseKit& q) { stand(q); }}});
}
void p_balance(float t, PoseKit& k) {
    float w = wave(t, 1), s = wave(t, 0.5f, 0.25f);
    stand(k);
    arm(k, L, 0, 80 + 12 * w, 10);
    arm(k, R, 0, 80 - 12 * w, 10);
    // The sideways tilts of hips 4, spine -7 and head 3 add up to 0 on the same wave s: the trunk
    // wavers, but the head stays level.
    hips(k, 0, 0, 4 * s);
    spine(k, 4, 0, -7 * s);
    head(k, 10, 0, 3 * s);
    crouch(k, 8);
}
void p_balance_walk(float t, PoseKit& k) {
    gait(k, t, {16, 30, 0, 10, 6, 0.02f, false, 6});
    // The gait's own arm swing is set to 0, so the arms only seesaw: at w = 1 the left is at 90
    // and the right at 70, while the spine leans 6 the other way.
    float w = wave(t, 1);
    arm(k, L, -5, 80 + 10 * w, 10);
    arm(k, R, -5, 80 - 10 * w, 10);
    spine(k, 0, 0, -6 * w);
    head(k, 12);
    k.vel.z = 0.9f;
}

// ---------------------------------------------------------------- wall moves

template <int Dir>
void p_wall_run(float t, PoseKit& k) {
    // the wall is on side Dir (-1 left, +1 right): the body tilts away from it
    static constexpr float d = static_cast<float>(Dir);
    // Hips and spine together tilt by 50, and the head takes back 20 of it. The arm nearer the
    // wall is held out 30 further. Only these parts depend on Dir; the legs run the same on either
    // side.
    gait(k, t, {40, 90, 35, 80, 10, 0.03f, true});
    hips(k, 0, 0, 40 * d);
    spine(k, 0, 0, 10 * d);
    arm(k, Dir < 0 ? L : R, 0, 30, 30);
    head(k, 0, 10 * d, -20 * d);
    k.vel.z = 6;
}
// The climb is in vel.y; the 0.5 in vel.z keeps him pressed towards the wall. The hips tip back
// and the head further still, so he looks up where he is going.
void p_wall_run_up(float t, PoseKit& k) {
    gait(k, t, {45, 95, 40, 80, 0, 0.02f, true});
    hips(k, -15);
    head(k, -25);
    k.vel.y = 4;
    k.vel.z = 0.5f;
}
// The hands are planted at 0.3, and this is the one key with an upward speed. Then the legs pass
// to the side, with the hips tilted 20 and the spine 15 back against it. The end is a crouch with
// speed left, so a run can take over without a halt.
void p_ledge_vault(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 25); spine(q, 20); arm(q, L, 40, 10, 30); arm(q, R, 40, 10, 30); q.vel.z = 2; }},
                {0.3f, [](PoseKit& q) { spine(q, 40); arm(q, L, 80, 10, 10, 0, -60); arm(q, R, 80, 10, 10, 0, -60);
                                         leg(q, L, 90, 120, 10); leg(q, R, 70, 110, 10); q.hips.y += 0.1f; q.vel.z = 3; q.vel.y = 1; }},
                {0.6f, [](PoseKit& q) { hips(q, 0, 0, 20); spine(q, 30, 0, -15); arm(q, L, 50, 20, 10); arm(q, R, 30, 30, 10);
                                         leg(q, L, 80, 40, 10, 30); leg(q, R, 70, 50, 10, 30); q.vel.z = 3; }},
                {1, [](PoseKit& q) { crouch(q, 25); spine(q, 15); arm(q, L, 30, 20, 30); arm(q, R, 30, 20, 30); q.vel.z = 1; }}});
}

// ---------------------------------------------------------------- climbing

void hang_base(PoseKit& q) {
    // The shared hang. The climbs up and down end in it, the pull-up starts from it, and hanging,
    // shimmying and corners add to it, so these poses join without a jump. The legs differ by 5 to
    // keep him from looking like a mirror image.
    arm(q, L, 170, 8, 15, 0, -20);
    arm(q, R, 170, 8, 15, 0, -20);
    spine(q, -4);
    head(q, -20);
    leg(q, L, 20, 40, 20);
    leg(q, R, 15, 35, 20);
}
// Ends with crouch 45 and the arms 30 back, close to the 40 and 25 that p_climb_up starts with.
// Change one end, and the other has to follow.
void p_climb_prepare(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.6f, [](PoseKit& q) { crouch(q, 40); spine(q, 20); head(q, -35); arm(q, L, -20, 15, 30); arm(q, R, -20, 15, 30); }},
                {1, [](PoseKit& q) { crouch(q, 45); spine(q, 15); head(q, -45); arm(q, L, -30, 15, 30); arm(q, R, -30, 15, 30); }}});
}
// Only the key at 0.35, with the arms stretched to 175, sets an upward speed. The last key sets
// none: by then the hands hold the ledge.
void p_climb_up(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 40); spine(q, 20); head(q, -35); arm(q, L, -25, 15, 30); arm(q, R, -25, 15, 30); }},
                {0.35f, [](PoseKit& q) { head(q, -30); arm(q, L, 175, 10, 5); arm(q, R, 175, 10, 5); leg(q, L, -5, 5, 30); leg(q, R, -5, 5, 30); q.vel.y = 4; }},
                {1, [](PoseKit& q) { hang_base(q); }}});
}
// Gives no speed at all, only the way from standing to the hang. The drop below the edge has to be
// moved from outside the pose.
void p_climb_down(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.4f, [](PoseKit& q) { crouch(q, 50); spine(q, 40); head(q, 20); arm(q, L, 50, 20, 20); arm(q, R, 50, 20, 20); }},
                {1, [](PoseKit& q) { hang_base(q); }}});
}
void p_hang(float t, PoseKit& k) {
    hang_base(k);
    float w = wave(t, 1);
    // An offset on the legs of hang_base, the same for both, so they swing together like a
    // pendulum and not as if walking.
    leg(k, L, 4 * w, 3 * w, 0);
    leg(k, R, 4 * w, 3 * w, 0);
    head(k, 0, 15 * wave(t, 0.5f));
}
template <int Dir>
void p_shimmy(float t, PoseKit& k) {
    static constexpr float d = static_cast<float>(Dir);
    hang_base(k);
    float w = wave(t, 1);
    // lead and trail are the two halves of the wave, and one of them is 0 at any time. For Dir =
    // -1 and w = 1 the left hand reaches out by 20; at w = -1 the right one closes up by 10. So at
    // least one hand keeps its hold.
    float lead = std::max(0.0f, w), trail = std::max(0.0f, -w);
    arm(k, Dir < 0 ? L : R, 0, 20 * lead, 0);
    arm(k, Dir < 0 ? R : L, 0, -10 * trail, 10 * trail);
    hips(k, 0, 0, -5 * w * d);
    // The factor at the end is 0 for the leg that does not lead, so only the foot on the side of
    // travel steps out, in time with its hand.
    leg(k, L, 0, 0, 0, 10 * lead * (Dir < 0 ? 1 : 0));
    leg(k, R, 0, 0, 0, 10 * lead * (Dir > 0 ? 1 : 0));
    head(k, 0, 30 * d);
    k.vel.x = 0.6f * d;
}
template <int Dir>
void p_hang_end(float t, PoseKit& k) {
    // reaching out at the end of a ledge
    static constexpr float d = static_cast<float>(Dir);
    // Unlike the shimmy it sets no speed, because there is no ledge left to move along. The reach
    // stays fixed, and a slight rise and fall of 0.01 keeps the pose alive.
    hang_base(k);
    arm(k, Dir < 0 ? L : R, 0, 25, -5);
    hips(k, 0, 0, -8 * d);
    head(k, 0, 45 * d);
    k.hips.y += 0.01f * wave(t, 1);
}
template <int Dir>
void p_corner(float t, PoseKit& k) {
    static constexpr float d = static_cast<float>(Dir);
    // The sine is 0 at a = 0 and a = 1 and peaks between, so the lean, reach and look grow to 35,
    // 30 and 50 and fade out. The pose thus begins and ends in the plain hang, and only k.turn
    // brings him round the corner.
    float a = smooth(t);
    hang_base(k);
    hips(k, 0, 35 * d * std::sin(kPi * a), 0);
    arm(k, Dir < 0 ? L : R, 0, 30 * std::sin(kPi * a), 0);
    head(k, 0, 50 * d * std::sin(kPi * a));
    k.turn = 90 * d;
}
void p_overhang(float t, PoseKit& k) {
    // no footing: legs swing free below the hands
    float w = wave(t, 1);
    // Built without hang_base, whose bent legs would brace against a wall. Hips and thighs swing
    // together on w while the knees keep their bend, so the body swings as one piece from the
    // hands.
    arm(k, L, 175, 5, 5, 0, -20);
    arm(k, R, 175, 5, 5, 0, -20);
    hips(k, 10 * w);
    leg(k, L, 10 + 10 * w, 10, 30);
    leg(k, R, 5 + 10 * w, 15, 30);
    head(k, -25);
}
// Up first, then forward: vel.y is 4 at 0.4 and vel.z is 2 at 0.6, once the hips are over the edge
// and the hands press down. In the other order he would go through the ledge. It ends in a crouch
// and not upright.
void p_pull_up(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { hang_base(q); }},
                {0.4f, [](PoseKit& q) { spine(q, 30); head(q, -10); arm(q, L, 60, 30, 100); arm(q, R, 60, 30, 100);
                                         leg(q, L, 40, 60, 10); leg(q, R, 20, 50, 10); q.vel.y = 4; }},
                {0.6f, [](PoseKit& q) { spine(q, 45); arm(q, L, 20, 20, 30, 0, -60); arm(q, R, 20, 20, 30, 0, -60);
                                         leg(q, L, 110, 130, 10); leg(q, R, 60, 90, 10); q.vel.z = 2; }},
                {1, [](PoseKit& q) { crouch(q, 30); spine(q, 15); arm(q, L, 20, 15, 30); arm(q, R, 20, 15, 30); }}});
}
void p_wall_climb(float t, PoseKit& k) {
    // hand over hand against a wall, opposite arm and leg together
    float w = wave(t, 1);
    spine(k, 8);
    head(k, -25);
    // At w = 1 the left arm is up at 175 with the elbow at 15 and the right leg is drawn up to 80,
    // while the right arm is down at 125 and the left leg at 10. At w = -1 the sides change over.
    // The upward speed stays even through the whole cycle.
    arm(k, L, 150 + 25 * w, 20, 40 - 25 * w);
    arm(k, R, 150 - 25 * w, 20, 40 + 25 * w);
    leg(k, L, 45 - 35 * w, 80 - 50 * w, 30, 15);
    leg(k, R, 45 + 35 * w, 80 + 50 * w, 30, 15);
    k.hips.y -= 0.15f;
    k.vel.y = 0.9f;
}

// ---------------------------------------------------------------- water

void p_swim(float t, PoseKit& k) {
    // front crawl, body level
    float p = kTau * t;
    hips(k, 80);
    head(k, -55, 20 * std::sin(p));
    spine(k, 0, 8 * std::sin(p));
    for (int s = 0; s < 2; ++s) {
        // The right side runs half a turn behind the left, so one arm pulls while the other comes
        // forward. The elbow gets its extra bend only in the half where the sine is positive, and
        // the legs kick three times per arm stroke. Whole multiples keep the loop without a seam.
        float ph = p + (s == R ? kPi : 0.0f);
        arm(k, s, 90 + 90 * std::cos(ph), 25, 20 + 30 * std::max(0.0f, std::sin(ph)));
        leg(k, s, -5 + 12 * std::sin(3 * ph), 10 + 8 * std::max(0.0f, std::sin(3 * ph)), 40);
    }
    k.vel.z = 2.0f;
}
void p_float(float t, PoseKit& k) {
    // treading water upright
    float p = kTau * t;
    spine(k, 6);
    head(k, -10);
    // The arms scull together as mirror images: the same values, but opposite signs in the last
    // angle. The legs below work in turn, one bending as the other stretches, and the body bobs
    // twice per cycle.
    arm(k, L, 60, 40 + 20 * std::sin(p), 40, -30 * std::cos(p));
    arm(k, R, 60, 40 + 20 * std::sin(p), 40, 30 * std::cos(p));
    leg(k, L, 30 + 20 * std::sin(p), 50 + 30 * std::sin(p), 30, 10);
    leg(k, R, 30 - 20 * std::sin(p), 50 - 30 * std::sin(p), 30, 10);
    k.hips.y += 0.03f * std::sin(2 * p);
}

// ---------------------------------------------------------------- hits, falls, get-up

void p_get_hit(float t, PoseKit& k) {
    // The blow lands at 0.15 with the speed that throws him back, and the rest of the time is
    // recovery. Left and right are bent differently so that it looks like a hit from one side.
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.15f, [](PoseKit& q) { spine(q, -18, 10, 6); head(q, -25, 15); arm(q, L, 40, 30, 60); arm(q, R, 20, 35, 50);
                                          leg(q, L, -10, 15); leg(q, R, 10, 20); q.hips.y -= 0.05f; q.vel.z = -1.5f; }},
                {1, [](PoseKit& q) { stand(q); }}});
}
// The last pose of death, the first of the get-up and the still pose in between, so the three meet
// exactly. Taking kHipsHeight - 0.14 off the height leaves the hips 0.14 above the ground, about
// where a lying body has them.
void lie_back(PoseKit& q) {
    hips(q, -90);
    q.hips.y -= kHipsHeight - 0.14f;
    q.hips.z -= 0.1f;
    arm(q, L, 160, 20, 20);
    arm(q, R, 150, 30, 30);
    leg(q, L, 0, 8, -60, 6);
    leg(q, R, 8, 14, -60, 10);
    head(q, 5, 20);
}
// The counterpart with the hips turned the other way and the same height. It is the first key of
// p_stand_up_front, so the two must stay the same for the get-up to start without a jump.
void lie_front(PoseKit& q) {
    hips(q, 90);
    q.hips.y -= kHipsHeight - 0.14f;
    arm(q, L, 150, 30, 30);
    arm(q, R, 20, 20, 10);
    leg(q, L, 0, 10, 60, 8);
    leg(q, R, -5, 20, 60, 12);
    head(q, -40, 60);
}
// He sits up with the hands behind him, rocks forward over his feet into a deep crouch and only
// then stands. The hips rise from 0.14 above the ground in stages, so they do not float up on
// their own.
void p_stand_up_back(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { lie_back(q); }},
                {0.3f, [](PoseKit& q) { hips(q, -30); q.hips.y -= 0.75f; spine(q, 70); head(q, 10);
                                         arm(q, L, -40, 30, 10); arm(q, R, -40, 30, 10); leg(q, L, 80, 120, -20); leg(q, R, 20, 20, -40); }},
                {0.6f, [](PoseKit& q) { crouch(q, 65); spine(q, 50); arm(q, L, 30, 30, 20); arm(q, R, -20, 30, 10); leg(q, R, -20, 0, 0); }},
                {1, [](PoseKit& q) { stand(q); }}});
}
// Here the arms do the first part: at 0.3 the hands press down with the hips still 0.6 below
// standing height, then the feet come under him in the crouch at 0.6.
void p_stand_up_front(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { lie_front(q); }},
                {0.3f, [](PoseKit& q) { hips(q, 60); q.hips.y -= 0.6f; spine(q, -40); head(q, -30);
                                         arm(q, L, 70, 10, 10, 0, -60); arm(q, R, 70, 10, 10, 0, -60); leg(q, L, 10, 60); leg(q, R, 0, 40); }},
                {0.6f, [](PoseKit& q) { crouch(q, 60); spine(q, 45); arm(q, L, 60, 20, 10); arm(q, R, 60, 20, 10); }},
                {1, [](PoseKit& q) { stand(q); }}});
}
// Time is ignored, so the pose is quite still, without breathing, and can be held for as long as
// needed.
void p_lie_back(float, PoseKit& k) { lie_back(k); }
void p_lie_front(float, PoseKit& k) { lie_front(k); }
// At 0.8 he already lies there, but 0.05 too high, and the last fifth lets him settle. Ending in
// exactly lie_back allows the still pose to take over unnoticed.
void p_death(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.2f, [](PoseKit& q) { spine(q, -20); head(q, -30); arm(q, L, 30, 40, 30); arm(q, R, 30, 40, 30); leg(q, L, 10, 30); leg(q, R, 5, 25); q.hips.y -= 0.1f; }},
                {0.5f, [](PoseKit& q) { hips(q, -20); crouch(q, 45); spine(q, -15); head(q, -30); arm(q, L, 60, 50, 30); arm(q, R, 60, 50, 30); }},
                {0.8f, [](PoseKit& q) { lie_back(q); q.hips.y += 0.05f; }},
                {1, [](PoseKit& q) { lie_back(q); }}});
}


// Poses are found by the name in the first column. The last one is true for poses that go round
// and round or stay still, and false for those that run once from a start to an end: the keyed
// ones, cliff_jump and the corners. A template pose has one row per direction.
constexpr nt::PoseEntry kHeroPoses[] = {
    {"idle", p_idle, 3.0f, true},
    {"walk", p_walk, 1.0f, true},
    {"walk_back", p_walk_back, 1.0f, true},
    {"strafe_l", p_strafe_l, 0.9f, true},
    {"strafe_r", p_strafe_r, 0.9f, true},
    {"run", p_run, 0.7f, true},
    {"sprint", p_sprint, 0.6f, true},
    {"sneak", p_sneak, 1.3f, true},
    {"sneak_idle", p_sneak_idle, 3.0f, true},
    {"turn_l", p_turn_l, 0.8f, true},
    {"turn_r", p_turn_r, 0.8f, true},
    {"stop", p_stop, 0.6f, false},
    {"sword_idle", p_sword_idle, 2.5f, true},
    {"sword_run", p_sword_run, 0.7f, true},
    {"bow_idle", p_bow_idle, 2.5f, true},
    {"bow_run", p_bow_run, 0.7f, true},
    {"jump", p_jump, 0.7f, false},
    {"fall", p_fall, 0.8f, true},
    {"land", p_land, 0.5f, false},
    {"cliff_jump", p_cliff_jump, 1.2f, false},
    {"fly", p_fly, 2.0f, true},
    {"evade_f", p_evade_f, 0.8f, false},
    {"evade_b", p_evade_b, 0.8f, false},
    {"evade_l", p_evade_side<-1>, 0.8f, false},
    {"evade_r", p_evade_side<1>, 0.8f, false},
    {"draw_sword", p_draw_sword, 0.5f, false},
    {"holster", p_holster, 0.5f, false},
    {"slash1", p_slash1, 0.7f, false},
    {"slash2", p_slash2, 0.7f, false},
    {"slash2.5", p_slash2_5, 0.9f, false},
    {"slash3", p_slash3, 0.7f, false},
    {"slash4", p_slash4, 0.7f, false},
    {"slash5", p_slash5, 1.0f, false},
    {"punch1", p_punch1, 0.5f, false},
    {"punch2", p_punch2, 0.6f, false},
    {"kick1", p_kick1, 0.7f, false},
    {"kick2", p_kick2, 0.9f, false},
    {"bow_draw", p_bow_draw, 1.0f, false},
    {"bow_aim", p_bow_aim, 2.0f, true},
    {"bow_shot", p_bow_shot, 0.6f, false},
    {"throw", p_throw, 0.7f, false},
    {"dance1", p_dance1, 2.0f, true},
    {"dance2", p_dance2, 2.0f, true},
    {"dance3", p_dance3, 1.6f, true},
    {"push", p_push, 1.4f, true},
    {"push_idle", p_push_idle, 2.0f, true},
    {"pull", p_pull, 1.4f, true},
    {"push_button", p_push_button, 1.0f, false},
    {"pull_lever", p_pull_lever, 1.2f, false},
    {"balance", p_balance, 2.4f, true},
    {"balance_walk", p_balance_walk, 1.4f, true},
    {"wall_run_l", p_wall_run<-1>, 0.6f, true},
    {"wall_run_r", p_wall_run<1>, 0.6f, true},
    {"wall_run_up", p_wall_run_up, 0.6f, true},
    {"ledge_vault", p_ledge_vault, 0.9f, false},
    {"climb_prepare", p_climb_prepare, 0.9f, false},
    {"climb_up", p_climb_up, 0.8f, false},
    {"climb_down", p_climb_down, 0.8f, false},
    {"hang", p_hang, 2.0f, true},
    {"shimmy_l", p_shimmy<-1>, 1.0f, true},
    {"shimmy_r", p_shimmy<1>, 1.0f, true},
    {"hang_l", p_hang_end<-1>, 1.5f, true},
    {"hang_r", p_hang_end<1>, 1.5f, true},
    {"corner_l", p_corner<-1>, 1.0f, false},
    {"corner_r", p_corner<1>, 1.0f, false},
    {"overhang", p_overhang, 1.6f, true},
    {"pull_up", p_pull_up, 1.2f, false},
    {"wall_climb", p_wall_climb, 1.0f, true},
    {"swim", p_swim, 1.3f, true},
    {"float", p_float, 1.6f, true},
    {"get_hit", p_get_hit, 0.5f, false},
    {"stand_up_back", p_stand_up_back, 1.6f, false},
    {"stand_up_front", p_stand_up_front, 1.6f, false},
    {"lie_back", p_lie_back, 1.0f, true},
    {"lie_front", p_lie_front, 1.0f, true},
    {"death", p_death, 1.2f, false},
};

} // namespace

// Adds the hero's table first and then the weapon poses, which are kept apart, so one call fills
// the library with both. The table is constant and lives as long as the program.
void add_hero_poses(nt::PoseLibrary& poses) {
    poses.add(kHeroPoses);
    add_hero_weapon_poses(poses);
}

} // namespace game
