#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the armoury's components (category chooser, controller, carousels, item cards,
// weapon looks and the loadout builders) for scene loading.
void register_armoury_components(nt::ComponentRegistry& registry);
}
