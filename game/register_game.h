#pragma once
// The one place that registers every game module's component classes, lowest module first.
namespace nt {
class ComponentRegistry;
}

void register_game_components(nt::ComponentRegistry& registry);
