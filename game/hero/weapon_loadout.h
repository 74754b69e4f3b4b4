#pragma once
// The weapon objects the hero carries, as the loadout builder of the armoury makes them. The
// hero finds the builder among its own components through this interface and tells it which
// weapons are drawn; the builder shows the drawn or holstered object of each pair.

namespace game {

class WeaponLoadout {
public:
    // Melee weapon and bow in the hand (true) or in the holster (false).
    virtual void show_weapons_drawn(bool melee, bool bow) = 0;

protected:
    ~WeaponLoadout() = default;
};

} // namespace game
