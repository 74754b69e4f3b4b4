#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the guided tutorial, the tip zones and the lesson components for scene loading.
void register_tutorial_components(nt::ComponentRegistry& registry);
}
