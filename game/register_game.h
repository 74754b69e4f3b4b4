#pragma once
// The one place that registers every game module's component classes and installs its
// subsystems, lowest module first.
#include <span>
#include <string_view>
#include <string>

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

// Before the first scene of a run that starts somewhere else than the main menu: an empty store
// gets the first-run values the menu would have seeded. False when the store held values.
bool seed_fresh_store(nt::World& world);

// The mission a start at mission `requested` plays: that one when it is a mission (1..30),
// otherwise mission 1, and `note` says so.
int start_mission(int requested, std::string& note);
