#pragma once
namespace nt {
class ComponentRegistry;
class World;
}

namespace game {
// Registers the hero's components (HeroCtrl, HeroCamera, UnderWaterFX) for scene loading.
void register_hero_components(nt::ComponentRegistry& registry);
// Adds the hero's poses and animator state behaviours to the world's animation system (a world
// without one has no animators to need them).
void install_hero_content(nt::World& world);
}
