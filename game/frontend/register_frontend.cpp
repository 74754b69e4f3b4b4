#include "game/frontend/register_frontend.h"

#include "engine/data/component_registry.h"
#include "game/frontend/chosen_hero.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/panel_switch.h"
#include "game/frontend/set_stars.h"
#include "game/frontend/vyber_postavu.h"

namespace game {

void register_frontend_components(nt::ComponentRegistry& registry) {
    registry.add<mainMenu>();
    registry.add<setStars>();
    registry.add<PanelSwitch>();
    registry.add<ChosenHero>();
    registry.add<vyberPostavu>();
}

} // namespace game
