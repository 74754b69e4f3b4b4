#pragma once
// The enemies' procedural poses ("enemy_idle", "axe_swing", "enemy_shot", "mummy_walk",
// "mummy_attack", "roar").
namespace nt {
class PoseLibrary;
}

namespace game {

void add_enemy_poses(nt::PoseLibrary& poses);

} // namespace game
