#pragma once
// The player level and the one way every screen writes it.
#include <string>

namespace game {

// The whole thousands of xp.
int player_level(float xp);
// "LVL " and the level: the HUD, the armoury and its cards all show it so.
std::string level_label(int level);

} // namespace game
