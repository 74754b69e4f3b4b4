/*
 * Hands the world's pose library to add_enemy_poses, and does nothing when the world has no
 * AnimSystem.
 */
#include "game/combat/combat_content.h"

#include "engine/anim/anim_system.h"
#include "engine/core/world.h"
#include "game/combat/enemy_poses.h"

namespace game {

void install_combat_content(nt::World& world) {
    if (auto* anims = world.subsystem<nt::AnimSystem>()) add_enemy_poses(anims->poses());
}

} // namespace game
