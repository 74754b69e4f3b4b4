/*
 * Joins the game's modules to the engine at startup. One function passes the component registry
 * through the modules, another passes a world to those that bring content, and the rest settle how
 * a run begins: control names, first-run values and the mission to play. No state is kept here, so
 * results follow from the arguments.
 */
#include "game/register_game.h"

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "game/armoury/register_armoury.h"
#include "game/combat/combat_content.h"
#include "game/combat/register_combat.h"
#include "game/frontend/register_frontend.h"
#include "game/hero/register_hero.h"
#include "game/legacy/register_legacy.h"
#include "game/level/register_level.h"
#include "game/progress/register_progress.h"
#include "game/shared/game_names.h"
#include "game/shared/register_shared.h"
#include "game/shared/pref_keys.h"
#include "game/shared/shared_content.h"
#include "game/tutorial/register_tutorial.h"

void register_game_components(nt::ComponentRegistry& registry) {
    game::register_shared_components(registry);
    game::register_progress_components(registry);
    game::register_hero_components(registry);
    game::register_legacy_components(registry);
    game::register_combat_components(registry);
    game::register_level_components(registry);
    game::register_tutorial_components(registry);
    game::register_armoury_components(registry);
    game::register_frontend_components(registry);
}

void install_game_content(nt::World& world) {
    game::install_shared_content(world);
    game::install_hero_content(world);
    game::install_legacy_content(world);
    game::install_combat_content(world);
    game::install_armoury_content(world);
}

std::span<const std::string_view> game_control_names() { return game::controls::names; }

bool seed_fresh_store(nt::World& world) {
    // A single stored value is enough to leave the store alone, so saved progress is not
    // overwritten.
    if (!world.store().empty()) return false;
    game::seed_first_run_values(world);
    return true;
}

int start_mission(int requested, std::string& note) {
    // 30 is returned as it is and note stays untouched; 0 or 31 falls through to mission 1 with
    // note filled.
    if (requested >= 1 && requested <= game::kMissionCount) return requested;
    note = "--level " + std::to_string(requested) + " is not a mission (1 to " + std::to_string(game::kMissionCount) +
           "); playing mission 1";
    return 1;
}
