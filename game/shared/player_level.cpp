/*
 * Cuts xp to whole thousands: 2999 gives level 2.
 */
#include "game/shared/player_level.h"

#include <cmath>

namespace game {

int player_level(float xp) { return static_cast<int>(std::trunc(xp / 1000.0f)); }

std::string level_label(int level) { return "LVL " + std::to_string(level); }

} // namespace game
