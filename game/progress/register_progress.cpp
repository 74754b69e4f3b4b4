/*
 * Hands the seven component classes of this module to the registry by type, one call each; a new
 * component of the module needs its own line here before scene loading can know it.
 */
#include "game/progress/register_progress.h"

#include "engine/data/component_registry.h"
#include "game/progress/guiskript.h"
#include "game/progress/levelmanager.h"
#include "game/progress/loading.h"
#include "game/progress/mission_start.h"
#include "game/progress/quit_game.h"
#include "game/progress/reload_lvl.h"
#include "game/progress/ukoly.h"

namespace game {

void register_progress_components(nt::ComponentRegistry& registry) {
    registry.add<guiskript>();
    registry.add<ukoly>();
    registry.add<Loading>();
    registry.add<ReloadLvl>();
    registry.add<QuitGame>();
    registry.add<levelmanager>();
    registry.add<MissionStart>();
}

} // namespace game
