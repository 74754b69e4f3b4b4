// Drawing and putting away the weapons: the sword from and to the sheath at the left hip, the
// bow from and to the back. Each holds the hand at the weapon through the middle of the move,
// when the hero's draw and holster routine swaps the sheathed and the drawn piece.
#include "engine/anim/pose_kit.h"
#include "engine/anim/pose_library.h"
#include "game/hero/hero_poses.h"

namespace game {

using nt::PoseKit;
using namespace nt::posing;

namespace {

// The right hand crosses to the hilt at the left hip.
void reach_left_hip(PoseKit& q) {
    stand(q);
    crouch(q, 6);
    spine(q, 10, -28);
    head(q, 14, -30);
    arm(q, R, 10, -32, 42, -30, 20);
    arm(q, L, 12, 12, 40, 10);
}
void p_draw_from_hip(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.35f, [](PoseKit& q) { reach_left_hip(q); }},
                {0.75f, [](PoseKit& q) { reach_left_hip(q); spine(q, 2, -4); arm(q, R, 8, 6, 6, 10); }},
                {0.88f, [](PoseKit& q) { sword_guard(q); arm(q, R, 30, 25, -20, 25); spine(q, 0, 12); }},
                {1, [](PoseKit& q) { sword_guard(q); }}});
}
void p_sheathe_at_hip(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { sword_guard(q); }},
                {0.3f, [](PoseKit& q) { sword_guard(q); arm(q, R, 20, 20, -15, 20); spine(q, 0, 10); }},
                {0.55f, [](PoseKit& q) { reach_left_hip(q); spine(q, 2, -4); arm(q, R, 8, 6, 6, 10); }},
                {0.8f, [](PoseKit& q) { reach_left_hip(q); }},
                {1, [](PoseKit& q) { stand(q); }}});
}

// The left hand reaches over the left shoulder for the bow on the back.
void reach_over_shoulder(PoseKit& q) {
    stand(q);
    spine(q, -4, 18);
    head(q, -8, 25);
    arm(q, L, 165, 25, 110, 25);
    arm(q, R, 10, 10, 30);
}
void p_draw_from_back(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); }},
                {0.4f, [](PoseKit& q) { reach_over_shoulder(q); }},
                {0.75f, [](PoseKit& q) { reach_over_shoulder(q); arm(q, L, -15, -5, -20, 0); }},
                {1, [](PoseKit& q) { stand(q); arm(q, L, 25, 8, 45, 15); }}});
}
void p_stow_on_back(float t, PoseKit& k) {
    keys(k, t, {{0, [](PoseKit& q) { stand(q); arm(q, L, 25, 8, 45, 15); }},
                {0.45f, [](PoseKit& q) { reach_over_shoulder(q); arm(q, L, -15, -5, -20, 0); }},
                {0.85f, [](PoseKit& q) { reach_over_shoulder(q); }},
                {1, [](PoseKit& q) { stand(q); }}});
}

// The swaps come 0.3 s (bow away: 0.6 s) into the move, at the animator's speed of 1.2 to 1.
constexpr nt::PoseEntry kWeaponPoses[] = {
    {"draw_from_hip", p_draw_from_hip, 0.5f, false},
    {"sheathe_at_hip", p_sheathe_at_hip, 0.5f, false},
    {"draw_from_back", p_draw_from_back, 0.5f, false},
    {"stow_on_back", p_stow_on_back, 0.9f, false},
};

} // namespace

void add_hero_weapon_poses(nt::PoseLibrary& poses) { poses.add(kWeaponPoses); }

} // namespace game
