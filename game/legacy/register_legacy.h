#pragma once
namespace nt {
class ComponentRegistry;
class World;
} // namespace nt

namespace game {

void register_legacy_components(nt::ComponentRegistry& registry);
// The legacy hero's poses in the world's pose library.
void install_legacy_content(nt::World& world);

} // namespace game
