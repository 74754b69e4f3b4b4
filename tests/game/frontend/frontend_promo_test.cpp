// The cross-promotion panel and the rating prompt on the real main menu.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

#include "engine/services/services.h"
#include "engine/ui/label.h"
#include "engine/ui/widget_rect.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/poutac.h"
#include "game/frontend/store_link_notice.h"
#include "game/shared/pref_keys.h"
#include "tests/game/game_world.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

using testing::GameWorld;

// The order matters: a name's position is the entry index used in the store keys and in the
// expected rotation, so shadowdojo is entry 2.
const char* const kEntries[] = {"samurairidge", "lanternrun", "shadowdojo", "dragonkeep"};

// The entry the panel shows, -1 for none (or no panel).
int shown(GameWorld& g) {
    // The loop runs on after a hit so that a second active entry is reported too, instead of being
    // hidden by the first.
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (g.active(kEntries[i])) {
            EXPECT_EQ(found, -1) << "two entries at once";
            found = i;
        }
    return found;
}

// The list keeps what was opened earlier in the same world, so tests read the newest addresses
// from its end.
const std::vector<std::string>& opened(GameWorld& g) { return g.world().subsystem<nt::Services>()->opened_addresses(); }

TEST(FrontendPromo, EachCreationStartsOneEntryFurtherAndRotatesEverySevenSeconds) {
    GameWorld g;
    g.open("mainMenu");
    EXPECT_EQ(shown(g), -1) << "nothing before 0.2 s";
    // The first entry comes at 0.2 s and the next 7 s later, at about 7.2 s. The waits end at
    // 0.25, 6.75 and 7.35 s, on either side of both changes.
    g.wait(0.25f);
    EXPECT_EQ(shown(g), 0);
    g.wait(6.5f);
    EXPECT_EQ(shown(g), 0);
    g.wait(0.6f);
    EXPECT_EQ(shown(g), 1) << "rotated after 7 s";
    // Later visits start one further than the last shown, wrapping after the last.
    for (int expect : {2, 3, 0, 1, 2}) {
        // Each visit lasts only a quarter of a second, far less than a rotation, so the step from
        // one expected entry to the next comes from the new creation alone.
        g.open("mainMenu");
        g.wait(0.25f);
        EXPECT_EQ(shown(g), expect);
    }
}

TEST(FrontendPromo, NextAndEscapeMoveOnAtOnceAndRestartTheRotation) {
    GameWorld g;
    g.open("mainMenu");
    // Next is pressed at 5 s and the entry is checked 5 s later. A rotation still counting from
    // the start would have moved on at about 7.2 s, so entry 1 shows that the count began again.
    g.wait(5.0f);
    g.click("Next");
    EXPECT_EQ(shown(g), 1);
    g.wait(5.0f);
    EXPECT_EQ(shown(g), 1) << "the 7 s started again";
    g.press_key(nt::Key::Escape);
    EXPECT_EQ(shown(g), 2);
    EXPECT_FALSE(g.world().quit_requested()) << "Escape with the panel up does not quit";
    // Escape restarts the count as Next does: entry 2 came up with the key press and gives way
    // after a full 7 s.
    g.wait(7.1f);
    EXPECT_EQ(shown(g), 3);
}

TEST(FrontendPromo, OpenedGamesAreSkippedAndAPanelWithEveryGameOpenedStaysAway) {
    GameWorld g;
    g.open("mainMenu");
    g.wait(0.3f);
    // Entries 0 and 1 opened before: the panel shows entry 2.
    g.store().set_int(vypnout_key(0), 1);
    g.store().set_int(vypnout_key(1), 1);
    // 3 is the last entry, so the start wraps round to 0. Entries 0 and 1 are marked as opened and
    // passed over, which leaves 2.
    g.store().set_int(keys::index, 3);
    g.open("mainMenu"); // starts at index + 1 = 0, which is opened
    g.wait(0.25f);
    EXPECT_EQ(shown(g), 2);
    // Marks entry 3 while the panel is already up, so entry 2 is the last one unopened and tapping
    // it leaves nothing to rotate to.
    g.store().set_int(vypnout_key(3), 1);
    // Tapping the last unopened entry: its store page, the panel gone after 1 s.
    g.click("shadowdojo");
    ASSERT_FALSE(opened(g).empty());
    EXPECT_EQ(opened(g).back(), "market://details?id=com.ninjatrail.shadowdojo");
    EXPECT_EQ(g.store().get_int(vypnout_key(2)), 1);
    // The panel stays for a second after the tap, so it must still be active here and gone after
    // 1.1 s.
    EXPECT_TRUE(g.active("CrossPromo"));
    g.wait(1.1f);
    EXPECT_FALSE(g.active("CrossPromo"));
    // Every game opened: the next creation hides the panel at once.
    g.open("mainMenu");
    EXPECT_FALSE(g.active("CrossPromo"));
    // Longer than the 0.2 s start and one 7 s rotation together, so a timer left running would
    // have brought an entry back by now.
    g.wait(8.0f);
    EXPECT_EQ(shown(g), -1);
}

TEST(FrontendPromo, RatingPromptOpensTheStorePageAndPaysFiveHundredGold) {
    GameWorld g;
    g.open("mainMenu");
    EXPECT_FALSE(g.active("RatePrompt")) << "mission 2 not finished";
    g.store().set_int("cas2", 80);
    g.open("mainMenu");
    EXPECT_TRUE(g.active("RatePrompt"));
    // Declining hides it for this visit only.
    g.click("oknoRateNo");
    EXPECT_FALSE(g.active("RatePrompt"));
    // Declining writes nothing, which is why the prompt returns on the next visit. Accepting sets
    // showToast to 1 and ends that.
    EXPECT_EQ(g.store().get_int(keys::showToast), 0);
    g.open("mainMenu");
    ASSERT_TRUE(g.active("RatePrompt"));
    // Taken after the last opening of the menu, so the widgets belong to the current scene, and
    // the payment is measured against whatever gold is there.
    const int gold = g.store().get_int(keys::gold);
    auto* reward = g.component<nt::WidgetRect>("Reward");
    auto* marker = g.component<nt::WidgetRect>("GoldMarker");
    // The centre is kept as a copy because the reward moves; the distance flown is measured from
    // here.
    const nt::Vec2 start = reward->rect().center();
    g.click("oknoRate");
    EXPECT_EQ(opened(g).back(), "market://details?id=com.ninjatrail.game");
    EXPECT_EQ(g.store().get_int(keys::showToast), 1);
    // Payment waits for the flight to end: at 2.5 s the reward is on its way and the gold
    // unchanged, and at 3.1 s it has landed and 500 has been added.
    g.wait(2.5f);
    EXPECT_EQ(g.store().get_int(keys::gold), gold) << "paid after the flight";
    EXPECT_GT(glm::length(reward->rect().center() - start), 50.0f) << "the reward flies";
    g.wait(0.6f);
    EXPECT_EQ(g.store().get_int(keys::gold), gold + 500);
    EXPECT_EQ(g.component<nt::Label>("goldLabel")->text, "Gold: " + std::to_string(gold + 500));
    EXPECT_LT(glm::length(reward->rect().center() - marker->rect().center()), 1.0f) << "it landed on the marker";
    EXPECT_FALSE(g.active("RatePrompt"));
    g.open("mainMenu");
    EXPECT_FALSE(g.active("RatePrompt")) << "accepted once, asked no more";
}

TEST(FrontendPromo, StoreAndSocialButtonsOpenTheirAddresses) {
    GameWorld g;
    g.open("mainMenu");
    // Four clicks add four addresses in this order. The checks count back from the end of the
    // list, so anything opened earlier makes no difference.
    for (const char* b : {"rate", "moregames", "facebook", "youtube"}) g.click(b);
    const auto& a = opened(g);
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a[a.size() - 4], "market://details?id=com.ninjatrail.game");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // address begins with this text.
    EXPECT_EQ(a[a.size() - 3].rfind("market://search?q=", 0), 0u);
    EXPECT_EQ(a[a.size() - 2].rfind("https://", 0), 0u);
    EXPECT_EQ(a[a.size() - 1].rfind("https://", 0), 0u);
}

} // namespace
} // namespace game

namespace game {
namespace {

// On a desktop without a store app the menu says so instead of failing silently.
TEST(FrontendPromo, AStorePageNothingOpensIsToldInALabel) {
    nt::testkit::TempDir dir("frontend-no-store");
    const std::string opener = dir.file("opener.sh");
    // A tiny shell script takes the place of the system's opener and fails with a non-zero exit
    // code. It must be made executable before it can be run.
    nt::testkit::write_file(opener, "#!/bin/sh\nexit 4\n");
    ::chmod(opener.c_str(), 0755);
    nt::WorldConfig config = nt::testkit::quiet_config();
    config.headless = false;
    nt::World world(config);
    nt::ServicesConfig sc;
    sc.opener = opener;
    auto& services = world.add_subsystem<nt::Services>(world, sc);
    nt::Object& text = world.create_object("notice");
    auto& label = text.add<nt::Label>();
    // The text starts hidden, so its becoming active is the sign that the notice came up. The
    // component sits on another object, which stays active and can switch this one on.
    text.set_active(false);
    auto& notice = world.create_object("links").add<StoreLinkNotice>();
    notice.label = &label;
    world.step(1.0f / 60.0f);
    // The call reports success because the opener was started. Its failure is known only once the
    // process has ended, so the notice comes some frames later.
    ASSERT_TRUE(services.open_address("market://details?id=com.ninjatrail.game"));
    // The opener runs in real time while the world's clock moves only by steps, so each step is
    // paired with a short sleep. The loop ends as soon as the text shows and gives up after 200
    // rounds, at least two seconds of sleeping.
    for (int i = 0; i < 200 && !text.active_self(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        world.step(1.0f / 60.0f);
    }
    ASSERT_TRUE(text.active_self());
    EXPECT_EQ(label.text, "No app store on this computer opens market://details?id=com.ninjatrail.game");
    // 365 frames are a little over six seconds at sixty a second.
    nt::testkit::run_frames(world, 6 * 60 + 5);
    EXPECT_FALSE(text.active_self()) << "gone after a few seconds";
}

} // namespace
} // namespace game
