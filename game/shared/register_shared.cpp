/*
 * Adds VariableManager to the component registry, so that scene loading can create it.
 */
#include "game/shared/register_shared.h"

#include "engine/data/component_registry.h"
#include "game/shared/variable_manager.h"

namespace game {

void register_shared_components(nt::ComponentRegistry& registry) { registry.add<VariableManager>(); }

} // namespace game
