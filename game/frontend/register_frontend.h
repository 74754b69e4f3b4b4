#pragma once
// Scene-loadable components of the front end and of the mission flow: mainMenu, setStars,
// PanelSwitch, guiskript, ukoly, Loading, ReloadLvl, QuitGame and levelmanager.
namespace nt {
class ComponentRegistry;
}

namespace game {
void register_frontend_components(nt::ComponentRegistry& registry);
}
