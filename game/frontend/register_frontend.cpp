#include "game/frontend/register_frontend.h"

#include "engine/data/component_registry.h"
#include "game/frontend/create_weapon.h"
#include "game/frontend/game_manager_selector.h"
#include "game/frontend/item_cards.h"
#include "game/frontend/items_manager.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/panel_switch.h"
#include "game/frontend/selector_editor.h"
#include "game/frontend/selector_manager.h"
#include "game/frontend/set_stars.h"
#include "game/frontend/vyber_postavu.h"
#include "game/frontend/vyber_zbrani.h"
#include "game/frontend/weapon_look.h"
#include "game/progress/guiskript.h"
#include "game/progress/levelmanager.h"
#include "game/progress/loading.h"
#include "game/progress/quit_game.h"
#include "game/progress/reload_lvl.h"
#include "game/progress/ukoly.h"

namespace game {

void register_frontend_components(nt::ComponentRegistry& registry) {
    registry.add<mainMenu>();
    registry.add<setStars>();
    registry.add<PanelSwitch>();
    registry.add<guiskript>();
    registry.add<ukoly>();
    registry.add<Loading>();
    registry.add<ReloadLvl>();
    registry.add<QuitGame>();
    registry.add<levelmanager>();
    // armoury
    registry.add<vyberZbrani>();
    registry.add<GameManagerSelector>();
    registry.add<SelectorManager>();
    registry.add<SelectorEditor>();
    registry.add<ItemsManager>();
    registry.add<ItemCards>();
    registry.add<ArmouryStats>();
    registry.add<ModelOnWidget>();
    registry.add<Turntable>();
    registry.add<WeaponLook>();
    registry.add<Create_Weapon>();
    registry.add<Create_Weapon_old>();
    registry.add<vyberPostavu>();
}

} // namespace game
