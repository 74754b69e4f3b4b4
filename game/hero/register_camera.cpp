/*
 * Adds two component types to the registry it is given and keeps no state itself.
 */
#include "game/hero/register_camera.h"

#include "engine/data/component_registry.h"
#include "game/hero/hero_camera.h"
#include "game/hero/under_water_fx.h"

void register_camera_components(nt::ComponentRegistry& registry) {
    registry.add<game::HeroCamera>();
    registry.add<game::UnderWaterFX>();
}
