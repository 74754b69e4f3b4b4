/*
 * Splits the hero's setup in two: component types go into a registry, while poses and state
 * behaviours go into the animation system of one world. The second step does nothing, and reports
 * nothing, where that system is absent.
 */
#include "game/hero/register_hero.h"

#include "engine/anim/anim_system.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "game/hero/climb_ledge_check_animation_status.h"
#include "game/hero/hero_camera.h"
#include "game/hero/hero_ctrl.h"
#include "game/hero/hero_poses.h"
#include "game/hero/hero_sounds.h"
#include "game/hero/under_water_fx.h"

namespace game {

void register_hero_components(nt::ComponentRegistry& registry) {
    registry.add<HeroCtrl>();
    registry.add<HeroCamera>();
    registry.add<UnderWaterFX>();
    registry.add<HeroSounds>();
}

void install_hero_content(nt::World& world) {
    if (auto* anims = world.subsystem<nt::AnimSystem>()) {
        add_hero_poses(anims->poses());
        register_hero_behaviours(*anims);
    }
}

} // namespace game
