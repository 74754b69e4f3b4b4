#include "game/register_game.h"

#include "engine/data/component_registry.h"
#include "game/frontend/register_frontend.h"
#include "game/hero/hero_ctrl.h"
#include "game/level/register_level.h"
#include "game/shared/shared_content.h"
#include "game/shared/variable_manager.h"

void register_game_components(nt::ComponentRegistry& registry) {
    registry.add<game::HeroCtrl>();
    registry.add<game::VariableManager>();
    game::register_frontend_components(registry);
    game::register_level_components(registry);
}

void install_game_content(nt::World& world) {
    game::install_shared_content(world);
}
