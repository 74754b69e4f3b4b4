#pragma once
// The hero's procedural poses ("idle", "run", "slash1", "hang" ...) by name, for the hero's
// controllers (content/controllers/) and the menu's characters.
namespace nt {
class PoseLibrary;
struct PoseKit;
} // namespace nt

namespace game {

void add_hero_poses(nt::PoseLibrary& poses);

// Drawing a bow: the left arm out towards the target, the right hand pulling the string back
// to the chin as `draw` goes from 0 to 1. Enemy archers share it.
void bow_hold(nt::PoseKit& q, float draw);

} // namespace game
