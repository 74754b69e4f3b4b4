#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the mission-flow components (guiskript, ukoly, Loading, ReloadLvl, QuitGame,
// levelmanager) for scene loading.
void register_progress_components(nt::ComponentRegistry& registry);
}
