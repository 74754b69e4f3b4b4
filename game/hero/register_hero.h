#pragma once
namespace nt {
class ComponentRegistry;
}

namespace game {
// Registers the hero's components (HeroCtrl, HeroCamera, UnderWaterFX) for scene loading.
void register_hero_components(nt::ComponentRegistry& registry);
}
