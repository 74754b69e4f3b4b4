#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the front end's components (mainMenu, setStars, PanelSwitch, vyberPostavu) for
// scene loading.
void register_frontend_components(nt::ComponentRegistry& registry);
}
