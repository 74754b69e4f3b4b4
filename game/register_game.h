#pragma once
// The one place that registers every game module's component classes and installs its
// subsystems, lowest module first.
#include <span>
#include <string_view>

namespace nt {
class ComponentRegistry;
class World;
}

void register_game_components(nt::ComponentRegistry& registry);

// Puts the game's content (poses, icons, sounds, bindings, animator behaviours, ...) into the
// engine subsystems of a world and adds the game's own (the weapon catalogue); call after
// adding the engine's and before loading a scene.
void install_game_content(nt::World& world);

// The names of the game's controls, which replays may drive.
std::span<const std::string_view> game_control_names();
