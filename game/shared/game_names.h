#pragma once
// Tags, layers and control names the game relies on, as precomputed ids.
#include <string_view>

#include "engine/core/name.h"

namespace game {

namespace tags {
inline constexpr nt::NameId Player = nt::hash_name("Player");
inline constexpr nt::NameId gui = nt::hash_name("gui");
inline constexpr nt::NameId MainCamera = nt::hash_name("MainCamera");
inline constexpr nt::NameId CrosHair = nt::hash_name("CrosHair");
inline constexpr nt::NameId RootBone = nt::hash_name("RootBone");
inline constexpr nt::NameId barb = nt::hash_name("barb");
inline constexpr nt::NameId bones = nt::hash_name("bones");
inline constexpr nt::NameId sud = nt::hash_name("sud");
inline constexpr nt::NameId past = nt::hash_name("past");
inline constexpr nt::NameId Arrow = nt::hash_name("Arrow");
inline constexpr nt::NameId ArrowEnemy = nt::hash_name("ArrowEnemy");
inline constexpr nt::NameId shurikenHozenej = nt::hash_name("shurikenHozenej");
inline constexpr nt::NameId Takes = nt::hash_name("Takes");
inline constexpr nt::NameId Push = nt::hash_name("Push");
} // namespace tags

namespace layers {
inline constexpr int Carried = 8;      // an object the hero carries along (pushed box, stuck arrow)
inline constexpr int Climbable = 9;    // climbable geometry
inline constexpr int Pushable = 13;    // a pushable object standing free
inline constexpr int BalanceBeam = 23; // balance beams
inline constexpr int Cinematic = 24;
inline constexpr int Projectile = 25;  // thrown projectiles with bodies: they never meet each other   // cutscene starters that a hero arrow's aim ray sets off
} // namespace layers

// Named controls of the on-screen controls, with the keyboard and gamepad bound to them.
namespace controls {
inline constexpr nt::NameId Horizontal = nt::hash_name("Horizontal");
inline constexpr nt::NameId Vertical = nt::hash_name("Vertical");
inline constexpr nt::NameId HorizontalFreeLook = nt::hash_name("HorizontalFreeLook");
inline constexpr nt::NameId VerticalFreeLook = nt::hash_name("VerticalFreeLook");
inline constexpr nt::NameId FreeLookTouchPad = nt::hash_name("FreeLookTouchPad");
inline constexpr nt::NameId Up = nt::hash_name("Up");
inline constexpr nt::NameId Down = nt::hash_name("Down");
inline constexpr nt::NameId Left = nt::hash_name("Left");
inline constexpr nt::NameId Right = nt::hash_name("Right");
inline constexpr nt::NameId Jump = nt::hash_name("Jump");
inline constexpr nt::NameId Attack = nt::hash_name("Attack");
inline constexpr nt::NameId Kick = nt::hash_name("Kick");
inline constexpr nt::NameId Weapon = nt::hash_name("Weapon");
inline constexpr nt::NameId WeaponLuk = nt::hash_name("WeaponLuk");
inline constexpr nt::NameId weaponShuriken = nt::hash_name("weaponShuriken");
inline constexpr nt::NameId weaponShurikenTutorial = nt::hash_name("weaponShurikenTutorial");
inline constexpr nt::NameId Climb = nt::hash_name("Climb");
inline constexpr nt::NameId PushButton = nt::hash_name("PushButton");
inline constexpr nt::NameId Next = nt::hash_name("Next");

// The whole control table by name, as replays and bindings name the controls.
inline constexpr std::string_view names[] = {
    "Horizontal", "Vertical", "HorizontalFreeLook", "VerticalFreeLook", "FreeLookTouchPad",
    "Up", "Down", "Left", "Right", "Jump", "Attack", "Kick", "Weapon", "WeaponLuk",
    "weaponShuriken", "weaponShurikenTutorial", "Climb", "PushButton", "Next",
};
} // namespace controls

} // namespace game
