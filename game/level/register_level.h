#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the presentation and level helper components for scene loading.
void register_level_components(nt::ComponentRegistry& registry);
}
