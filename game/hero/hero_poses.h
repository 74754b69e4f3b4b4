#pragma once
// The hero's procedural poses ("idle", "run", "slash1", "hang" ...) by name, for the hero's
// controllers (content/controllers/) and the menu's characters.
namespace nt {
class PoseLibrary;
struct PoseKit;
} // namespace nt

namespace game {

void add_hero_poses(nt::PoseLibrary& poses);
// Drawing and putting away the weapons (hero_weapon_poses.cpp); add_hero_poses adds them too.
void add_hero_weapon_poses(nt::PoseLibrary& poses);

// Two-handed sword guard: right hand in front of the belly, blade up and forward.
void sword_guard(nt::PoseKit& k);

// Drawing a bow: the left arm out towards the target, the right hand pulling the string back
// to the chin as `draw` goes from 0 to 1. Enemy archers share it.
void bow_hold(nt::PoseKit& q, float draw);

} // namespace game
