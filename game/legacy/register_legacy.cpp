/*
 * Makes the legacy hero's component types known to a registry and, separately, puts his poses into
 * a world's pose library.
 */
#include "game/legacy/register_legacy.h"

#include "engine/anim/anim_system.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "game/legacy/classic_camera.h"
#include "game/legacy/classic_campaign.h"
#include "game/legacy/classic_hit_volume.h"
#include "game/legacy/classic_poses.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_physic.h"
#include "game/legacy/hero_swim.h"
#include "game/legacy/trail_fx.h"

namespace game {

// A new legacy component needs its line here to be in the registry that the caller passes.
void register_legacy_components(nt::ComponentRegistry& registry) {
    registry.add<HeroAnim>();
    registry.add<HeroMotor>();
    registry.add<HeroPhysic>();
    registry.add<HeroSwim>();
    registry.add<HeroClimb>();
    registry.add<guiskriptZaloha>();
    registry.add<ClassicCamera>();
    registry.add<ClassicHitVolume>();
    registry.add<ClassicCampaign>();
    registry.add<TrailFX>();
}

void install_legacy_content(nt::World& world) {
    // A world without an animation system is left unchanged.
    if (auto* anims = world.subsystem<nt::AnimSystem>()) add_classic_poses(anims->poses());
}

} // namespace game
