#pragma once
// The game's action and weapon icons ("Sword", "Bow", "Shuriken", "Fist", "Kick", "Jump",
// "Climb", "Hand"), drawn in icon space for pictures and on-screen buttons.
namespace nt {
class ShapeSet;
}

namespace game {

void add_icons(nt::ShapeSet& shapes);

} // namespace game
