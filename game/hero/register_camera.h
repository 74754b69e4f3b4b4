#pragma once
// Registers the hero camera's components (HeroCamera, UnderWaterFX) for scene loading.
namespace nt {
class ComponentRegistry;
}

void register_camera_components(nt::ComponentRegistry& registry);
