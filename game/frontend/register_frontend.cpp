/*
 * Hands the front end's component types to the engine's registry, so that scene loading can create
 * them. One call covers them all, and it has to come before the loading of a scene that uses them.
 * The registry is only borrowed for the call; nothing is kept here.
 */
#include "game/frontend/register_frontend.h"

#include "engine/data/component_registry.h"
#include "game/frontend/ad_panel_view.h"
#include "game/frontend/ads_initializer.h"
#include "game/frontend/chosen_hero.h"
#include "game/frontend/get_memory.h"
#include "game/frontend/interstitial_ad.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/panel_switch.h"
#include "game/frontend/poutac.h"
#include "game/frontend/procenta_slider.h"
#include "game/frontend/quality_script.h"
#include "game/frontend/quality_setting.h"
#include "game/frontend/rewarded_ads_button.h"
#include "game/frontend/select_difficulty.h"
#include "game/frontend/set_stars.h"
#include "game/frontend/store_link_notice.h"
#include "game/frontend/vyber_postavu.h"

namespace game {

void register_frontend_components(nt::ComponentRegistry& registry) {
    registry.add<mainMenu>();
    registry.add<setStars>();
    registry.add<PanelSwitch>();
    registry.add<ChosenHero>();
    registry.add<vyberPostavu>();
    registry.add<QualityScript>();
    registry.add<GetMemory>();
    registry.add<ProcentaSlider>();
    registry.add<SelectDifficulty>();
    registry.add<QualitySetting>();
    registry.add<Poutac>();
    // poutacID shares a header with Poutac but is a component in its own right, so it needs its
    // own registration.
    registry.add<poutacID>();
    registry.add<StoreLinkNotice>();
    registry.add<AdsInitializer>();
    registry.add<InterstitialAd>();
    registry.add<RewardedAdsButton>();
    registry.add<AdPanelView>();
}

} // namespace game
