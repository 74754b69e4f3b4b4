/*
 * Connects the armoury to the engine: twelve component types go into the registry, and a separate
 * call installs the weapon catalogue into the world.
 */
#include "game/armoury/register_armoury.h"

#include "engine/data/component_registry.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/create_weapon.h"
#include "game/armoury/game_manager_selector.h"
#include "game/armoury/item_cards.h"
#include "game/armoury/items_manager.h"
#include "game/armoury/selector_editor.h"
#include "game/armoury/selector_manager.h"
#include "game/armoury/vyber_zbrani.h"
#include "game/armoury/weapon_look.h"

namespace game {

// A new armoury component needs its own add line here, or this call will not register it. Both
// Create_Weapon and Create_Weapon_old are added.
void register_armoury_components(nt::ComponentRegistry& registry) {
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
}

void install_armoury_content(nt::World& world) { ArmouryCatalogue::install(world); }

} // namespace game
