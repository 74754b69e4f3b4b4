#pragma once
// What the combat module puts into a world's engine subsystems: the enemies' poses.
namespace nt {
class World;
}

namespace game {

void install_combat_content(nt::World& world);

} // namespace game
