#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the combat world's components: projectiles, training targets, hit effects.
void register_combat_components(nt::ComponentRegistry& registry);
}
