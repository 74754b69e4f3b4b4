#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the shared components (VariableManager) for scene loading.
void register_shared_components(nt::ComponentRegistry& registry);
}
