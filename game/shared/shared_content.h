#pragma once
// The content every game module shares, put into the engine's mechanisms: the application
// id, the key and gamepad bindings (content/bindings.json), the icons (icons.h) and the sound
// clips (sounds.h).
namespace nt {
class World;
}

namespace game {

// The store product id of the game.
inline constexpr const char* kApplicationId = "com.ninjatrail.game";

// Installs into the subsystems the world has; missing subsystems are skipped. Call after the
// engine subsystems are added and before the first scene loads.
void install_shared_content(nt::World& world);

} // namespace game
