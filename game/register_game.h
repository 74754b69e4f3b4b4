#pragma once
// The one place that registers every game module's component classes, lowest module first.
namespace nt {
class ComponentRegistry;
class World;
}

void register_game_components(nt::ComponentRegistry& registry);

// Puts the game's content (poses, icons, sounds, bindings, ...) into the engine subsystems of
// a world; call after adding them and before loading a scene.
void install_game_content(nt::World& world);
