#pragma once
// The virtual-controls package: the on-screen controls by name. Controls are TouchButton,
// TouchJoystick and TouchPad widgets on a canvas; they, the keyboard and the gamepad write the
// same named controls of the input state (engine/core/input_state.h), which game code reads.
#include <string_view>

#include "engine/core/math.h"

namespace nt {

class Object;
class Transform;
class World;

// Shows or hides every on-screen control answering to the name (a button by its control name,
// the joystick and the look pad also by their axis names). Empty names are ignored.
void set_control_visible(World& world, std::string_view name, bool shown);
// Whether some control of that name is shown; false when there is none.
bool control_visible(World& world, std::string_view name);
// Lets fingers that are down elsewhere slide into the named look pad ("FreeLookTouchPad").
void set_swipe_in(World& world, std::string_view pad, bool on);

// Builds the game's on-screen controls: a canvas (960 x 540 reference) with the look pad over
// the right part of the screen, the movement ring (joystick "Horizontal"/"Vertical" in the
// middle, edge buttons "Up", "Down", "Left", "Right") at the bottom left, and the action buttons
// ("Attack", "Kick", "Jump", "Weapon", "WeaponLuk", "weaponShuriken", "Climb", "PushButton")
// at the bottom right, plus "Next" (hidden) and "weaponShurikenTutorial" (hidden). Returns the
// canvas object, named "VirtualControls".
Object& create_phone_controls(World& world, Transform* parent = nullptr);

} // namespace nt
