#pragma once
namespace nt {
class ComponentRegistry;
class World;
}

namespace game {
// Registers the armoury's components (category chooser, controller, carousels, item cards,
// weapon looks and the loadout builders) for scene loading.
void register_armoury_components(nt::ComponentRegistry& registry);
// Adds the weapon catalogue (content/catalogue/weapons.json) to the world.
void install_armoury_content(nt::World& world);
}
