#pragma once
// What the executable puts into a world: every component class and the engine subsystems.
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/state_dump.h"

namespace nt::app {

void register_all_components(ComponentRegistry& registry);

// Adds the rendering, device, widget, physics, navigation, animation, audio and service
// subsystems in frame order, then the game's own. Returns false with `error` when the window
// cannot be opened.
bool add_subsystems(World& world, const Options& options, const ComponentRegistry& registry, std::string& error);

// The store before the first scene: a run that starts away from the main menu on an empty
// store gets the first-run values the menu would seed; --level is stored, a value that is no
// mission falling back to mission 1 with `note` saying so.
void prepare_store(World& world, const Options& options, std::string& note);

// Extra sections of the state dump (widgets).
std::vector<DumpSection> dump_sections();

// Saves a screenshot of the last frame into the screenshots folder beside the store;
// only the file name of `name` is used. False when there is no window.
bool save_screenshot(World& world, const std::string& screenshots_dir, const std::string& name);

} // namespace nt::app
