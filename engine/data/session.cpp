/*
 * Builds the three members in declaration order, so config.content_dir is read before config is
 * moved into the world; serve() then gets a finished world.
 */
#include "engine/data/session.h"

#include <utility>

namespace nt {

ComponentRegistry Session::filled(const Registration& register_components) {
    ComponentRegistry registry;
    if (register_components) register_components(registry);
    return registry;
}

Session::Session(WorldConfig config, const Registration& register_components)
    : registry_(filled(register_components)), content_(registry_, config.content_dir), world_(std::move(config)) {
    content_.serve(world_);
}

} // namespace nt
