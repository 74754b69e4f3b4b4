// Advertising on the real main menu: the consent question, interstitials on play-scene loads
// at most once a minute, rewarded videos, and the one surviving starter.
#include <gtest/gtest.h>

#include "engine/services/services.h"
#include "engine/ui/label.h"
#include "game/frontend/ad_panel_view.h"
#include "game/frontend/ads_initializer.h"
#include "game/frontend/interstitial_ad.h"
#include "game/shared/pref_keys.h"
#include "tests/game/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

nt::AdService& ads(GameWorld& g) { return g.world().subsystem<nt::Services>()->ads(); }

// The menu open, consent answered, the service up and the units loaded.
void menu_with_consent(GameWorld& g, bool allow) {
    g.open("mainMenu");
    EXPECT_TRUE(g.active("AdsConsent")) << "asked the first time";
    g.click(allow ? "ConsentYes" : "ConsentNo");
    EXPECT_FALSE(g.active("AdsConsent"));
    g.wait(2.5f);
}

TEST(FrontendAds, ConsentIsAskedOnceStoredAndHandedToTheService) {
    GameWorld g;
    menu_with_consent(g, false);
    EXPECT_EQ(g.store().get_int("adsConsent", -1), 0);
    EXPECT_EQ(ads(g).metadata("gdpr", "consent"), "false");
    EXPECT_EQ(ads(g).state(), nt::AdService::State::Ready);
    g.open("mainMenu");
    EXPECT_FALSE(g.active("AdsConsent")) << "answered before";
}

TEST(FrontendAds, RefusedConsentShowsNoInterstitialButRewardedVideosStillPay) {
    GameWorld g;
    menu_with_consent(g, false);
    g.open("gym");
    g.step(3);
    EXPECT_FALSE(ads(g).panel().visible);
    EXPECT_TRUE(testing::logged(g, "not allowed"));
    g.open("mainMenu");
    g.wait(2.5f);
    const int gold = g.store().get_int(keys::gold);
    g.click("RewardGold");
    g.step(2);
    ASSERT_TRUE(ads(g).panel().visible);
    EXPECT_EQ(ads(g).panel().kind, nt::AdKind::Rewarded);
    g.wait(15.2f);
    EXPECT_FALSE(ads(g).panel().visible);
    EXPECT_EQ(g.store().get_int(keys::gold), gold + 100);
}

TEST(FrontendAds, InterstitialOnPlaySceneLoadsAtMostOnceAMinute) {
    GameWorld g;
    menu_with_consent(g, true);
    EXPECT_EQ(ads(g).metadata("gdpr", "consent"), "true");
    g.open("gym");
    g.step(2);
    ASSERT_TRUE(ads(g).panel().visible) << "a play scene";
    EXPECT_TRUE(g.active("AdPanel"));
    EXPECT_NE(g.component<nt::Label>("Headline")->text, "");
    EXPECT_NE(g.component<nt::Label>("Countdown")->text.find("Closes in"), std::string::npos);
    EXPECT_FALSE(g.active("Close")) << "no close button in the first seconds";
    g.wait(3.2f);
    EXPECT_TRUE(g.active("Close"));
    g.click("Close");
    EXPECT_FALSE(ads(g).panel().visible);
    EXPECT_FALSE(g.active("AdPanel"));
    // The starter survived the loads, and there is only one.
    EXPECT_EQ(g.world().find_all_components<AdsInitializer>(true).size(), 1u);
    // Menu scenes never show one; a play scene 30 s later neither.
    g.open("mainMenu");
    g.step(2);
    EXPECT_EQ(g.world().find_all_components<AdsInitializer>(true).size(), 1u) << "the menu's copy removed itself";
    EXPECT_FALSE(ads(g).panel().visible);
    g.wait(20.0f);
    g.open("gym");
    g.step(2);
    EXPECT_FALSE(ads(g).panel().visible) << "less than a minute after the last";
    g.wait(38.0f);
    g.open("gym");
    g.step(2);
    EXPECT_TRUE(ads(g).panel().visible) << "a minute later";
}

TEST(FrontendAds, RewardedVideoPaysGoldOrExperienceOnlyWhenWatchedToTheEnd) {
    GameWorld g;
    menu_with_consent(g, true);
    const int gold = g.store().get_int(keys::gold);
    const float xp = g.store().get_float(keys::xp);
    // Closed early: nothing, and the unit is loaded again.
    g.click("RewardGold");
    g.step(2);
    ASSERT_TRUE(ads(g).panel().visible);
    EXPECT_TRUE(g.active("Close")) << "a rewarded video may be closed at any time";
    g.wait(4.0f);
    g.click("Close");
    g.wait(0.5f);
    EXPECT_EQ(g.store().get_int(keys::gold), gold);
    g.wait(2.0f);
    EXPECT_EQ(ads(g).unit_state("Rewarded_Android"), nt::AdService::UnitState::Loaded);
    // Watched to the end: exactly 100 gold, then exactly 100 experience.
    g.click("RewardGold");
    g.wait(15.5f);
    EXPECT_EQ(g.store().get_int(keys::gold), gold + 100);
    EXPECT_FLOAT_EQ(g.store().get_float(keys::xp), xp);
    g.wait(2.0f);
    g.click("RewardXp");
    g.wait(15.5f);
    EXPECT_EQ(g.store().get_int(keys::gold), gold + 100);
    EXPECT_FLOAT_EQ(g.store().get_float(keys::xp), xp + 100.0f);
}

} // namespace
} // namespace game
