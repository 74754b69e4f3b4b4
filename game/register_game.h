#pragma once
// Registers every game component class for scene and template loading.
namespace nt {
class ComponentRegistry;
}

void register_game_components(nt::ComponentRegistry& registry);
