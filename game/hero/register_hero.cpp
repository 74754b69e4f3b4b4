#include "game/hero/register_hero.h"

#include "engine/data/component_registry.h"
#include "game/hero/hero_camera.h"
#include "game/hero/hero_ctrl.h"
#include "game/hero/under_water_fx.h"

namespace game {

void register_hero_components(nt::ComponentRegistry& registry) {
    registry.add<HeroCtrl>();
    registry.add<HeroCamera>();
    registry.add<UnderWaterFX>();
}

} // namespace game
