#pragma once
// The weapon objects the hero carries, as the loadout builder of the armoury makes them. The
// hero finds the builder among its own components through this interface: it shows and hides
// the pieces as its draw and holster moves reach for them, tells the builder what is in hand
// (kept across a rebuild), and asks how far the melee weapon reaches.
namespace nt {
class Object;
}

namespace game {

class WeaponLoadout {
public:
    enum class Piece { MeleeHand, MeleeHolster, BowHand, BowHolster };
    // The built object, or null when none was built.
    virtual nt::Object* weapon_piece(Piece piece) const = 0;
    // Length of the melee weapon's blade or haft in world units; 0 when none is built.
    virtual float melee_reach() const = 0;
    // Melee weapon and bow in the hand (true) or in the holster (false).
    virtual void show_weapons_drawn(bool melee, bool bow) = 0;

protected:
    ~WeaponLoadout() = default;
};

} // namespace game
