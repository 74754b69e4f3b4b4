#pragma once
// One running game's owner: the component registry, the content and the world, made in that
// order and destroyed in the reverse one. The world's objects and subsystems (the scene
// manager, the animation system ...) keep references to the registry and the content; they
// all go first, so nothing of the world ever outlives what it was made from.
//
//   nt::Session session(config, [](nt::ComponentRegistry& r) { register_my_components(r); });
//   session.world().add_subsystem<nt::PhysicsSystem>(session.world());   // explicit set-up
//   auto& scenes = session.world().add_subsystem<nt::SceneManager>(session.world(), session.content());
#include <functional>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/content.h"

namespace nt {

class Session {
public:
    using Registration = std::function<void(ComponentRegistry&)>;

    // Fills the registry with `register_components` before the content and the world exist;
    // the content folder is `config.content_dir`.
    explicit Session(WorldConfig config, const Registration& register_components = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const ComponentRegistry& registry() const { return registry_; }
    Content& content() { return content_; }
    World& world() { return world_; }
    const World& world() const { return world_; }

private:
    static ComponentRegistry filled(const Registration& register_components);

    // Declaration order is construction order; destruction runs it backwards.
    ComponentRegistry registry_;
    Content content_;
    World world_;
};

} // namespace nt
