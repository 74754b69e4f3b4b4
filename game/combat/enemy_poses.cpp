// The enemies' poses: a heavier stance, the axe, the archer's shot, the shambling mummy and
// a roar.
#include "game/combat/enemy_poses.h"

#include "engine/anim/pose_kit.h"
#include "engine/anim/pose_library.h"
#include "game/hero/hero_poses.h"

namespace game {

using nt::Bone;
using nt::PoseKit;
using namespace nt::posing;

namespace {

void p_axe_swing(float t, PoseKit& k) { // two-handed overhead chop
    // The keys at 0 and 1 set the same pose, so the chop ends where it began. The deepest crouch
    // (32) and the forward speed of 1.5 belong to the key at 0.6.
    keys(k, t, {{0, [](PoseKit& q) { crouch(q, 12); spine(q, 8); arm(q, R, 40, 15, 70, -20); arm(q, L, 40, 15, 70, 20); }},
                {0.4f, [](PoseKit& q) { crouch(q, 10); spine(q, -20, 15); head(q, -20); arm(q, R, 175, 10, 60, -10); arm(q, L, 170, 10, 60, 15); leg(q, R, -10, 8); }},
                {0.6f, [](PoseKit& q) { crouch(q, 32); spine(q, 40, -5); head(q, -20); arm(q, R, 50, 10, 5, 5); arm(q, L, 45, 10, 10, 15); leg(q, L, 35, 25); leg(q, R, -15, 20); q.vel.z = 1.5f; }},
                {0.8f, [](PoseKit& q) { crouch(q, 30); spine(q, 38); arm(q, R, 45, 10, 5, 5); arm(q, L, 40, 10, 10, 15); leg(q, L, 35, 25); }},
                {1, [](PoseKit& q) { crouch(q, 12); spine(q, 8); arm(q, R, 40, 15, 70, -20); arm(q, L, 40, 15, 70, 20); }}});
}
// Only the breathing and the head turn depend on t; the rest is a fixed stance. The turn is 15
// where the wave is 1.
void p_enemy_idle(float t, PoseKit& k) { // heavier stance, weapon ready
    crouch(k, 10);
    leg(k, L, 8, 0, 0, 6);
    leg(k, R, -8, 0, 0, 6);
    arm(k, R, 30, 18, 60, -10);
    arm(k, L, 20, 16, 40, 10);
    spine(k, 6);
    breathe(k, t, 1);
    head(k, 0, 15 * wave(t, 0.5f));
}
void p_mummy_walk(float t, PoseKit& k) {
    // Both arms ride the same wave with opposite signs: where it is 1 the left is at 85 + 4 = 89
    // and the right at 80 - 4 = 76.
    gait(k, t, {16, 20, 0, 0, 10, 0.03f, false});
    arm(k, L, 85 + 4 * wave(t, 1), 8, 5);
    arm(k, R, 80 - 4 * wave(t, 1), 8, 8);
    head(k, 10, 0, 12);
    spine(k, 0, 0, 6 * wave(t, 1));
    k.vel.z = 0.8f;
}
void p_mummy_attack(float t, PoseKit& k) {
    // The first and last keys hold the arms at 85 and 80, the middle of the sway in p_mummy_walk,
    // with the same head tilt. Change them together with the walk, or the blow will no longer
    // start and end in the walk's pose.
    keys(k, t, {{0, [](PoseKit& q) { arm(q, L, 85, 8, 5); arm(q, R, 80, 8, 8); head(q, 10, 0, 12); }},
                {0.4f, [](PoseKit& q) { spine(q, -15); arm(q, L, 160, 20, 20); arm(q, R, 160, 20, 20); head(q, -20); leg(q, R, -10, 8); }},
                {0.6f, [](PoseKit& q) { spine(q, 35); crouch(q, 20); arm(q, L, 70, 10, 5, 15); arm(q, R, 70, 10, 5, -15); leg(q, L, 30, 20); q.vel.z = 2; }},
                {1, [](PoseKit& q) { arm(q, L, 85, 8, 5); arm(q, R, 80, 8, 8); head(q, 10, 0, 12); }}});
}
void p_enemy_shot(float t, PoseKit& k) { // draw, hold, loose
    // The bow_hold value climbs from 0.2 to 1, stays there from 0.3 to 0.7, and the right arm
    // moves only at 0.78, after bow_hold has posed it.
    keys(k, t, {{0, [](PoseKit& q) { stand(q); arm(q, L, 20, 6, 30, 10); }},
                {0.3f, [](PoseKit& q) { bow_hold(q, 0.2f); }},
                {0.7f, [](PoseKit& q) { bow_hold(q, 1); }},
                {0.78f, [](PoseKit& q) { bow_hold(q, 1); arm(q, R, 0, 25, -40, -20); }},
                {1, [](PoseKit& q) { bow_hold(q, 0.3f); }}});
}
void p_roar(float t, PoseKit& k) {
    // The keys at 0.3 and 0.7 differ by a few degrees at most, which holds the roar with a slight
    // swell between them.
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.3f, [](PoseKit& q) { spine(q, -20); head(q, -30); arm(q, L, 30, 70, 80); arm(q, R, 30, 70, 80); crouch(q, 15); }},
                {0.7f, [](PoseKit& q) { spine(q, -22); head(q, -32); arm(q, L, 30, 75, 85); arm(q, R, 30, 75, 85); crouch(q, 16); }},
                {1, [](PoseKit& q) { stand(q); }}});
}
void p_enemy_block(float t, PoseKit& k) { // weapon held across, braced
    crouch(k, 18);
    leg(k, L, 14, 0, 0, 8);
    leg(k, R, -12, 0, 0, 8);
    spine(k, 10);
    head(k, -6);
    arm(k, R, 110, 25, 95, -35);
    arm(k, L, 95, 35, 100, 35);
    breathe(k, t, 0.5f);
}

// The pose functions are private to this file, so a new one can be played by name only once it has
// a row here.
constexpr nt::PoseEntry kEnemyPoses[] = {
    {"enemy_idle", p_enemy_idle, 2.5f, true},
    {"axe_swing", p_axe_swing, 1.2f, false},
    {"enemy_shot", p_enemy_shot, 1.6f, false},
    {"mummy_walk", p_mummy_walk, 1.6f, true},
    {"mummy_attack", p_mummy_attack, 1.1f, false},
    {"roar", p_roar, 1.4f, false},
    {"enemy_block", p_enemy_block, 1.2f, true},
};

} // namespace

void add_enemy_poses(nt::PoseLibrary& poses) {
    // The table has static storage, so it outlives any library that keeps referring to it.
    poses.add(kEnemyPoses);
}

} // namespace game
