// The armoury scene "shop": set-up from the store, the carousels' texts, buying, selecting,
// leaving, the category bar and the item cards.
#include <gtest/gtest.h>

#include <deque>
#include <limits>

#include "engine/render/camera.h"
#include "engine/services/services.h"
#include "engine/ui/slider.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/item_cards.h"
#include "tests/game/armoury/armoury_fixture.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::carousel;
using testing::controller;
using testing::logged;
using testing::seed_store;
using testing::stored_array;
using testing::text;

// These numbers are at once the stored category, the digit given to carousel() and the argument of
// armoury_category(). The set-up test loops from 0 to kAmmo, so they must stay consecutive with
// kAmmo last.
constexpr int kBows = 0, kAxes = 1, kSwords = 2, kMaces = 3, kAmmo = 4;

// Opens the shop on a category with a first-run store, gold and experience.
void open_shop(GameWorld& g, int vyber, int gold = 500, float xp = 4300) {
    // The store is filled before the scene opens, because set-up reads category, gold and
    // experience from it. A test that changes the store after this call must also update the
    // controller or open the scene again.
    seed_store(g, gold, xp, vyber);
    g.open("shop");
}

// Gives tests a reference to one item's record, so i must be an index that the carousel has.
// EXPECT_NE is used since ASSERT_NE returns without a value and does not compile in a function
// that must return one.
ItemsManager& item(GameWorld& g, int digit, int i) {
    ItemsManager* rec = carousel(g, digit)->item_record(i);
    EXPECT_NE(rec, nullptr) << "item " << i;
    return *rec;
}

TEST(ArmouryShop, SetUpShowsTheStoredCategoryWithLevelGoldAndOwnership) {
    GameWorld g;
    open_shop(g, kSwords, 640, 4300);
    // The comparison with c == kSwords checks both directions: the stored category is visible and
    // the other four are hidden.
    for (int c = 0; c <= kAmmo; ++c) EXPECT_EQ(carousel(g, c)->object().active_in_hierarchy(), c == kSwords) << c;
    EXPECT_TRUE(g.active("Select"));
    GameManagerSelector& gm = controller(g);
    // 4300 experience makes level 4 here. Tests that need a player on level 1 pass 1000 instead.
    EXPECT_EQ(gm.Level, 4);
    EXPECT_EQ(gm.Coins, 640);
    EXPECT_EQ(gm.swordsPoleX.size(), 52u);
    // First run: swords 0 and 46 are owned, every other sword is locked.
    for (int i = 0; i < 52; ++i) EXPECT_EQ(item(g, kSwords, i).Locked, i != 0 && i != 46) << i;
    // Opens on the equipped sword.
    EXPECT_EQ(carousel(g, kSwords)->IndexSelected, 0);
    EXPECT_EQ(text(g, "TextItemSelected"), "Training Katana");
    EXPECT_EQ(text(g, "TextLevel"), "LVL 4");
    EXPECT_EQ(text(g, "TotalCoins"), "640 gold");
    EXPECT_EQ(text(g, "ItemDataSelected"), "Damage 10");
    // The price is blank because the opening sword is owned; a locked one shows "Price N gold".
    EXPECT_EQ(text(g, "ItemPrice"), "");
    EXPECT_FLOAT_EQ(g.world().clock().time_scale, 1.0f);
}

TEST(ArmouryShop, AmmunitionCategoryHasNoSelectButton) {
    GameWorld g;
    open_shop(g, kAmmo);
    EXPECT_TRUE(carousel(g, kAmmo)->object().active_in_hierarchy());
    EXPECT_FALSE(g.active("Select"));
    EXPECT_EQ(text(g, "TextItemSelected"), "Arrow");
}

TEST(ArmouryShop, StoredCategoryOutsideTheListFallsBackToBowsAndLogs) {
    // -1 lies just below the list, 5 just past kAmmo and 99 far outside, so both bounds are
    // covered. Each value gets a world of its own, so the log line found must come from that
    // value.
    for (int bad : {-1, 5, 99}) {
        GameWorld g;
        open_shop(g, bad);
        EXPECT_TRUE(carousel(g, kBows)->object().active_in_hierarchy()) << bad;
        EXPECT_TRUE(logged(g, "is not a category")) << bad;
        // The live carousel still answers the buttons.
        g.click("PressedNext");
        // Moving from 0 to 1 shows that the fallback carousel takes input and is not merely
        // visible.
        EXPECT_EQ(carousel(g, kBows)->IndexSelected, 1) << bad;
    }
}

TEST(ArmouryShop, IndexWrapsAtBothEnds) {
    GameWorld g;
    open_shop(g, kSwords);
    SelectorManager* c = carousel(g, kSwords);
    g.click("PressedPrev");
    // With 52 swords, one step back from index 0 lands on 51, the last one.
    EXPECT_EQ(c->IndexSelected, 51);
    EXPECT_EQ(text(g, "TextItemSelected"), c->Items[51]->name());
    g.click("PressedNext");
    EXPECT_EQ(c->IndexSelected, 0);
    // The index is written directly to hand UpdateValues a value out of range. count() is 52, one
    // past the end, and must become 0; -1 must become 51.
    c->IndexSelected = c->count();
    c->UpdateValues();
    EXPECT_EQ(c->IndexSelected, 0);
    c->IndexSelected = -1;
    c->UpdateValues();
    EXPECT_EQ(c->IndexSelected, 51);
}

TEST(ArmouryShop, LockedItemShowsItsPriceAndLevel) {
    GameWorld g;
    open_shop(g, kSwords, 500, 1000);
    SelectorManager* c = carousel(g, kSwords);
    c->SelectIndex(51);
    const ItemsManager& last = item(g, kSwords, 51);
    // The level text is expected only if the sword needs more than the player's level 1, so the
    // test stops here if the catalogue no longer provides that.
    ASSERT_GT(last.AvailableAtLvl, 1);
    EXPECT_EQ(text(g, "ItemData"), "Available at level " + std::to_string(last.AvailableAtLvl));
    EXPECT_EQ(text(g, "ItemPrice"), "Price " + std::to_string(last.value) + " gold");
}

// Refused purchases: the message and nothing else.
struct Refusal {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other rows.
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in messages
    // instead of the struct's raw bytes.
    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
    int item;        // sword index
    int gold_offset; // gold = price + offset
    float xp;
    const char* message;
};

class ArmouryRefusal : public ::testing::TestWithParam<Refusal> {};

// Prices are known only once the scene is open, so the scene starts with no gold and the amount is
// worked out from the item's price afterwards. Store, controller, ownership list and lock state
// are then compared across the click.
TEST_P(ArmouryRefusal, ShowsTheReasonAndChangesNothing) {
    const Refusal r = GetParam();
    GameWorld g;
    seed_store(g, 0, r.xp, kSwords);
    g.open("shop");
    SelectorManager* c = carousel(g, kSwords);
    const int price = item(g, kSwords, r.item).value;
    // The clamp keeps gold from going negative: the row with offset -1000000 ends up with exactly
    // 0.
    const int gold = std::max(0, price + r.gold_offset);
    // Both copies of the gold must be set, because the open scene already took its Coins from the
    // seeded 0.
    g.store().set_int(keys::gold, gold);
    controller(g).Coins = gold;
    c->SelectIndex(r.item);
    const bool was_locked = item(g, kSwords, r.item).Locked;
    // Taken just before the click, so the later comparison catches a change to any entry and not
    // only to the item's own.
    const std::vector<int> before = stored_array(g, keys::swordsPole);
    g.click("Purchase");
    EXPECT_EQ(text(g, "ItemData"), r.message);
    EXPECT_EQ(g.store().get_int(keys::gold), gold);
    EXPECT_EQ(controller(g).Coins, gold);
    EXPECT_EQ(stored_array(g, keys::swordsPole), before);
    EXPECT_EQ(item(g, kSwords, r.item).Locked, was_locked);
}

// The rows also fix the order of the checks. LevelBeatsGold fails on level and is 10 gold short,
// yet expects the level message; OwnedWithoutGold has no gold, yet expects to hear that the item
// is owned.
INSTANTIATE_TEST_SUITE_P(Armoury, ArmouryRefusal,
                         ::testing::Values(Refusal{"TenGoldShort", 1, -10, 1000, "Not enough coins"},
                                           Refusal{"LevelTooLow", 51, 100, 1000, "Low level"},
                                           Refusal{"LevelBeatsGold", 51, -10, 1000, "Low level"},
                                           Refusal{"OwnedWithGold", 0, 100, 1000, "Already Owned"},
                                           Refusal{"OwnedWithoutGold", 46, -1000000, 1000, "Already Owned"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArmouryShop, BuyingASwordOwnsItStoresTheListAndTakesThePrice) {
    GameWorld g;
    open_shop(g, kSwords, 500, 1000);
    SelectorManager* c = carousel(g, kSwords);
    g.click("PressedNext");
    ASSERT_EQ(c->IndexSelected, 1);
    const int price = item(g, kSwords, 1).value;
    ASSERT_GT(price, 0);
    // Together with the check above, this makes sure that 500 gold pays for the sword and that the
    // price is not zero, which would make the gold checks below pass without any charge.
    ASSERT_LE(price, 500);
    g.click("Purchase");
    EXPECT_FALSE(item(g, kSwords, 1).Locked);
    const std::vector<int> owned = stored_array(g, keys::swordsPole);
    ASSERT_EQ(owned.size(), 52u);
    EXPECT_EQ(owned[1], 1);
    EXPECT_EQ(owned[0], 1);
    EXPECT_EQ(owned[46], 1);
    // An unbought neighbour must stay 0, which shows that the purchase marks one entry and not a
    // range.
    EXPECT_EQ(owned[2], 0);
    EXPECT_EQ(g.store().get_int(keys::gold), 500 - price);
    EXPECT_EQ(controller(g).Coins, 500 - price);
    // CoinsSpent records what this visit has cost; ResetPurchase brings it back to 0 when the
    // coins are returned.
    EXPECT_EQ(controller(g).CoinsSpent, price);
    EXPECT_EQ(text(g, "ItemPrice"), "");
    EXPECT_EQ(text(g, "TotalCoins"), std::to_string(500 - price) + " gold");
    // The other lists are stored as they were.
    EXPECT_EQ(stored_array(g, keys::bowsPole), SavedArrays::GetIntArray(g.world(), keys::bowsPole));
    EXPECT_EQ(stored_array(g, keys::bowsPole).size(), 17u);
    // A second purchase of the same sword is refused.
    g.click("Purchase");
    EXPECT_EQ(text(g, "ItemData"), "Already Owned");
    EXPECT_EQ(g.store().get_int(keys::gold), 500 - price);
}

TEST(ArmouryShop, BuyingIntoAShortOwnershipListGrowsIt) {
    GameWorld g;
    seed_store(g, 500, 20000, kAxes);
    // Replaces the list that seed_store wrote, so it has to come after seeding and before the
    // scene reads it.
    SavedArrays::SetIntArray(g.world(), keys::axesPole, {1});
    g.open("shop");
    carousel(g, kAxes)->SelectIndex(2);
    g.click("Purchase");
    // The list had one entry and the bought axe has index 2, so it grows to three. Entry 1 is
    // filled with 0 because that axe is still locked.
    EXPECT_EQ(stored_array(g, keys::axesPole), (std::vector<int>{1, 0, 1}));
}

TEST(ArmouryShop, BuyingAmmunitionAddsFiveAndStaysBuyable) {
    // Pairs each ammunition item's position in the carousel with the store key that holds its
    // count.
    struct Case {
        int index;
        std::string_view key;
    };
    for (const Case& k : {Case{0, keys::arrows}, Case{1, keys::arrowsRed}, Case{2, keys::shurikens}}) {
        GameWorld g;
        seed_store(g, 500, 3000, kAmmo);
        // The starting count of 7 makes each pack of five visible: 7, then 12, then 17.
        g.store().set_int(k.key, 7);
        g.open("shop");
        SelectorManager* c = carousel(g, kAmmo);
        c->SelectIndex(k.index);
        ItemsManager& ammo = item(g, kAmmo, k.index);
        EXPECT_EQ(ammo.ItemData, 7);
        EXPECT_EQ(text(g, "ItemDataSelected"), "Count 7");
        g.click("Purchase");
        EXPECT_EQ(g.store().get_int(k.key), 12) << k.key;
        EXPECT_EQ(ammo.ItemData, 12);
        // Ammunition stays locked after a purchase, unlike a sword. An unlocked item would answer
        // the second click with "Already Owned".
        EXPECT_TRUE(ammo.Locked);
        EXPECT_EQ(g.store().get_int(keys::gold), 500 - ammo.value);
        g.click("Purchase");
        EXPECT_EQ(g.store().get_int(k.key), 17) << k.key;
        EXPECT_EQ(text(g, "ItemDataSelected"), "Count 17");
    }
}

TEST(ArmouryShop, AFullPouchRefusesAmmunitionAndKeepsTheGold) {
    GameWorld g;
    seed_store(g, 500, 3000, kAmmo);
    // Two below the largest int, so adding five would overflow by three. Signed overflow is
    // undefined in C++, so the limit has to be tested before the addition.
    const int full = std::numeric_limits<int>::max() - 2;
    g.store().set_int(keys::arrows, full);
    g.open("shop");
    carousel(g, kAmmo)->SelectIndex(0);
    g.click("Purchase");
    EXPECT_EQ(g.store().get_int(keys::arrows), full) << "no wrap below zero";
    EXPECT_EQ(g.store().get_int(keys::gold), 500) << "nothing charged";
    EXPECT_EQ(text(g, "ItemData"), "Cannot carry more");
}

TEST(ArmouryShop, SelectingALockedItemWritesNothing) {
    GameWorld g;
    open_shop(g, kSwords);
    // Sword 3 is not among the first-run swords 0 and 46, so it is locked.
    carousel(g, kSwords)->SelectIndex(3);
    g.click("Select");
    EXPECT_EQ(text(g, "ItemData"), "Unlock first");
    // Index 0, "mec" and damage 10 are the equipment of the first-run store, so these three checks
    // show that the refused click left it alone.
    EXPECT_EQ(g.store().get_int(keys::indexZbrane), 0);
    EXPECT_EQ(g.store().get_text(keys::zbran), "mec");
    EXPECT_EQ(g.store().get_int(keys::dmg), 10);
    // Scene changes take effect on a step, so without this one a wrongly requested return to the
    // menu would go unnoticed.
    g.step();
    EXPECT_EQ(g.world().scene_name(), "shop");
}

TEST(ArmouryShop, SelectingWritesTheEquipmentOfTheCategoryAndReturnsToTheMenu) {
    struct Case {
        int vyber;
        int index;
    };
    // Ammunition is left out because its category has no select button.
    for (const Case& k : {Case{kBows, 3}, Case{kAxes, 2}, Case{kSwords, 46}, Case{kMaces, 5}}) {
        GameWorld g;
        // Zero gold shows that selecting an owned item costs nothing.
        open_shop(g, k.vyber, 0, 1000);
        const ArmouryCategory* cat = armoury_category(k.vyber);
        std::vector<int> owned = stored_array(g, cat->pole_key);
        // Ownership is granted through the store instead of a purchase. The scene has already read
        // the old list, so it is opened again below, and the carousel must be fetched after that.
        owned[static_cast<std::size_t>(k.index)] = 1;
        SavedArrays::SetIntArray(g.world(), cat->pole_key, owned);
        g.open("shop");
        SelectorManager* c = carousel(g, k.vyber);
        c->SelectIndex(k.index);
        const int damage = item(g, k.vyber, k.index).ItemData;
        g.click("Select");
        auto& s = g.store();
        // A bow is stored under its own two keys and leaves the hand weapon as it was. The other
        // categories write weapon, index and damage and leave the bow at 0, so a player keeps one
        // of each.
        if (k.vyber == kBows) {
            EXPECT_EQ(s.get_int(keys::luk), k.index);
            EXPECT_EQ(s.get_int(keys::dmgLuk), damage);
            EXPECT_EQ(s.get_text(keys::zbran), "mec");
        } else {
            EXPECT_EQ(s.get_text(keys::zbran), cat->zbran);
            EXPECT_EQ(s.get_int(keys::indexZbrane), k.index);
            EXPECT_EQ(s.get_int(keys::dmg), damage);
            EXPECT_EQ(s.get_int(keys::luk), 0);
        }
        g.step();
        EXPECT_EQ(g.world().scene_name(), "mainMenu") << k.vyber;
    }
}

TEST(ArmouryShop, SelectingAnItemWithoutDamageStoresZeroNotTheLastItemSeen) {
    GameWorld g;
    open_shop(g, kBows);
    SelectorManager* c = carousel(g, kBows);
    // 33 is a marker that must be overwritten: the final 0 then proves that selecting wrote the
    // value, not that it was 0 from the start.
    g.store().set_int(keys::dmgLuk, 33);
    g.click("PressedNext"); // a bow with a damage bonus
    ASSERT_GT(item(g, kBows, 1).ItemData, 0);
    g.click("PressedPrev"); // the first bow has none
    ASSERT_EQ(item(g, kBows, 0).ItemData, 0);
    // The carousel holds the damage of the current item in dmgData. Passing a bow with a bonus and
    // coming back must clear it, or the first bow would be stored with the other's damage.
    EXPECT_EQ(c->dmgData, 0);
    g.click("Select");
    EXPECT_EQ(g.store().get_int(keys::dmgLuk), 0);
}

TEST(ArmouryShop, CarouselsOfOtherCategoriesIgnoreTheButtons) {
    GameWorld g;
    // Plenty of gold and experience rule out a refusal over price or level, so only the carousel
    // not being live can explain why nothing happens.
    open_shop(g, kSwords, 5000, 20000);
    // The bow carousel, switched on by hand, is not the live one.
    SelectorManager* bows = carousel(g, kBows);
    bows->object().set_active(true);
    g.step();
    bows->SelectIndex(2);
    EXPECT_EQ(bows->IndexSelected, 0);
    // SelectIndex was ignored, so the current item is set by hand. This gives Purchase and Select
    // a real target that they must still leave alone.
    bows->current = item(g, kBows, 2).object().get<ItemsManager>();
    bows->Purchase();
    bows->Select();
    EXPECT_TRUE(item(g, kBows, 2).Locked);
    EXPECT_EQ(stored_array(g, keys::bowsPole)[2], 0);
    EXPECT_EQ(g.store().get_int(keys::gold), 5000);
    EXPECT_EQ(g.store().get_int(keys::luk), 0);
    // The texts still belong to the sword carousel.
    EXPECT_EQ(text(g, "TextItemSelected"), "Training Katana");
}

TEST(ArmouryShop, ResetPurchaseGivesTheCoinsBackButNotTheStoredGold) {
    GameWorld g;
    open_shop(g, kSwords, 500, 1000);
    SelectorManager* c = carousel(g, kSwords);
    c->SelectIndex(2);
    const int price = item(g, kSwords, 2).value;
    g.click("Purchase");
    ASSERT_EQ(controller(g).Coins, 500 - price);
    // With a price P, Coins go from 500 to 500 - P and back to 500, while the stored gold stays at
    // 500 - P. Only the controller's numbers are rolled back.
    c->ResetPurchase();
    EXPECT_EQ(controller(g).Coins, 500);
    EXPECT_EQ(controller(g).CoinsSpent, 0);
    EXPECT_EQ(g.store().get_int(keys::gold), 500 - price);
    // Items above the player's level are locked again.
    for (int i = 0; i < c->count(); ++i)
        if (item(g, kSwords, i).AvailableAtLvl > 1) EXPECT_TRUE(item(g, kSwords, i).Locked) << i;
}

TEST(ArmouryShop, BackOutsideAMissionLoadsTheMenuOrTheChooser) {
    for (auto [button, scene] : {std::pair{"back", "mainMenu"}, std::pair{"back2", "predvyber"}}) {
        GameWorld g;
        open_shop(g, kSwords);
        // The button is a const char*, so it is wrapped in a string to compare text instead of
        // pointers. "back" calls the controller directly, while "back2" goes through a click.
        if (std::string(button) == "back") controller(g).back();
        else g.click(button);
        g.step();
        EXPECT_EQ(g.world().scene_name(), scene);
    }
}

TEST(ArmouryShop, InsideAMissionBackClosesTheArmouryThroughTheMissionController) {
    GameWorld g;
    seed_store(g, 500, 1000, kSwords);
    // Must be set before the scene opens, since set-up hides the category tabs when a mission is
    // running.
    g.store().set_int(keys::ingame, 1);
    nt::Object& gui = g.world().create_object("gui");
    gui.set_tag("gui");
    // Without this the object would go away when the shop scene is loaded, and the back buttons
    // would find nothing to call.
    gui.keep_across_scenes();
    auto& closer = gui.add<testing::ShopCloser>();
    g.open("shop");
    EXPECT_FALSE(g.active("CategoryTabs"));
    g.click("back2");
    EXPECT_EQ(closer.closed, 1);
    controller(g).back();
    EXPECT_EQ(closer.closed, 2);
    // Gives a requested scene change the chance to happen; the scene must still be the shop,
    // because inside a mission back only closes the armoury.
    g.step();
    EXPECT_EQ(g.world().scene_name(), "shop");
}

TEST(ArmouryShop, InsideAMissionWithoutAControllerBackLogs) {
    GameWorld g;
    seed_store(g, 500, 1000, kSwords);
    g.store().set_int(keys::ingame, 1);
    g.open("shop");
    g.click("back2");
    EXPECT_TRUE(logged(g, "no mission controller"));
}

TEST(ArmouryShop, QualitySliderSetsTheLevelStoresItAndShowsPercent) {
    GameWorld g;
    open_shop(g, kSwords);
    GameManagerSelector& gm = controller(g);
    gm.OnQualitySliderChange(3.0f);
    EXPECT_EQ(g.store().get_int(keys::SetQualityLevel), 3);
    EXPECT_EQ(g.world().subsystem<nt::Services>()->quality().current(), 3);
    EXPECT_EQ(gm.percentLabel->text, "60%");
    // The stored level drops the fraction, so 2.7 gives 2 and not 3. The label uses the full value
    // at 20 percent a level: 2.7 * 20 = 54, as 3 * 20 = 60 above.
    gm.OnQualitySliderChange(2.7f);
    EXPECT_EQ(g.store().get_int(keys::SetQualityLevel), 2);
    EXPECT_EQ(gm.percentLabel->text, "54%");
    // The slider in the scene calls it.
    gm.QualitySlider->set_value(4);
    EXPECT_EQ(g.store().get_int(keys::SetQualityLevel), 4);
}

TEST(ArmouryShop, CategoryBarShowsAnotherCarousel) {
    GameWorld g;
    open_shop(g, kSwords);
    // The digit in the button's name is the category. The click stores it at once, but the
    // carousels, the select button and the texts are checked only after a step.
    g.click("ShowCategory4");
    EXPECT_EQ(g.store().get_int(keys::vyber), 4);
    g.step();
    EXPECT_TRUE(carousel(g, kAmmo)->object().active_in_hierarchy());
    EXPECT_FALSE(carousel(g, kSwords)->object().active_in_hierarchy());
    EXPECT_FALSE(g.active("Select"));
    EXPECT_EQ(text(g, "TextItemSelected"), "Arrow");
    g.click("ShowCategory2");
    g.step();
    EXPECT_TRUE(g.active("Select"));
    EXPECT_EQ(text(g, "TextItemSelected"), "Training Katana");
}

TEST(ArmouryShop, PageButtonsAndPressedButtonsOfTheController) {
    GameWorld g;
    open_shop(g, kSwords);
    GameManagerSelector& gm = controller(g);
    // The index moves between 0 and 1 only: next from 1 wraps to 0, and prev from 0 wraps to 1.
    gm.next();
    EXPECT_EQ(gm.index, 1);
    gm.next();
    EXPECT_EQ(gm.index, 0);
    gm.prev();
    EXPECT_EQ(gm.index, 1);
    gm.jedna();
    // The stored button number counts from zero, so jedna gives 0 and tri gives 2.
    EXPECT_EQ(g.store().get_int(keys::zmacklytlacitko), 0);
    gm.tri();
    EXPECT_EQ(g.store().get_int(keys::zmacklytlacitko), 2);
}

TEST(ArmouryShop, CardsMarkOwnedEquippedAndLevelLockedItems) {
    GameWorld g;
    open_shop(g, kSwords, 500, 1000);
    auto* cards = g.world().find_component<ItemCards>();
    ASSERT_NE(cards, nullptr);
    SelectorManager* c = carousel(g, kSwords);
    using Mark = ItemCards::Mark;
    // mark_of works from the carousel and an index alone, so the marks can be checked before any
    // frame has filled the cards. Sword 0 is owned too, and being equipped takes precedence.
    EXPECT_EQ(ItemCards::mark_of(*c, 0), Mark::Equipped);
    EXPECT_EQ(ItemCards::mark_of(*c, 46), Mark::Owned);
    EXPECT_EQ(ItemCards::mark_of(*c, 1), Mark::ForSale);
    EXPECT_EQ(ItemCards::mark_of(*c, 51), Mark::LowLevel);
    // The cards' labels are refreshed during a frame, so their texts are read only after a step.
    g.step();
    // The middle card is the selection, the ones left of it the items before it.
    EXPECT_EQ(text(g, "Status"), "EQUIPPED");
    // Card 2 is the middle one and shows the selection, so card k shows item IndexSelected + k -
    // 2. With item 0 selected, card 1 wraps round to sword 51 and card 3 shows sword 1.
    nt::Object* middle = cards->cards[2].get();
    nt::Object* left = cards->cards[1].get();
    auto card_text = [](nt::Object* card, const std::string& name) {
        for (nt::Label* l : card->get_all_in_children<nt::Label>(true))
            if (l->object().name() == name) return l->text;
        // An empty text when no label has the name lets the comparison fail with a message instead
        // of crashing.
        return std::string();
    };
    EXPECT_EQ(card_text(middle, "Name"), "Training Katana");
    EXPECT_EQ(card_text(middle, "Price"), "EQUIPPED");
    EXPECT_EQ(card_text(left, "Name"), c->Items[51]->name());
    EXPECT_EQ(card_text(left, "Price"), "LVL " + std::to_string(item(g, kSwords, 51).AvailableAtLvl));
    EXPECT_EQ(card_text(cards->cards[3].get(), "Price"), std::to_string(item(g, kSwords, 1).value));
    // A tap on the card right of the middle selects that item.
    g.click("PickCard4");
    // Card 4 lies two places right of the middle, so the tap moves from item 0 to 0 + 2 = 2.
    EXPECT_EQ(c->IndexSelected, 2);
    g.step();
    EXPECT_EQ(card_text(cards->cards[2].get(), "Name"), c->Items[2]->name());
    EXPECT_EQ(text(g, "Status"), "FOR SALE");
}

// The buttons beside the selection: grey while they cannot act, "LOCKED" only for a level lock.
TEST(ArmouryShop, ButtonsSayLockedOnlyForALevelLock) {
    GameWorld g;
    open_shop(g, kSwords, 20, 1000);
    auto* cards = g.world().find_component<ItemCards>();
    ASSERT_NE(cards, nullptr);
    SelectorManager* c = carousel(g, kSwords);
    const int dear = 2, cheap_enough = 1, high = 51;
    // These checks tie the chosen indices to the catalogue: sword 2 must cost more than 20 gold,
    // and sword 51 must be beyond level 1.
    ASSERT_GT(item(g, kSwords, dear).value, 20);
    ASSERT_EQ(ItemCards::mark_of(*c, high), ItemCards::Mark::LowLevel);
    struct Case {
        int index, gold;
        std::string equip;
        bool buy_grey;
        std::string note_start;
    };
    const Case cases[] = {
        {dear, 20, "EQUIP", true, "You need " + std::to_string(item(g, kSwords, dear).value - 20) + " more gold"},
        {cheap_enough, 500, "EQUIP", false, "Buy it"},
        {high, 500, "LOCKED", true, "Gain experience"},
        {46, 20, "EQUIP", true, "Yours"},
    };
    for (const Case& k : cases) {
        // Only the stored gold is changed, not the controller's Coins; after the new selection and
        // a step, the button colour and the note must fit the new amount.
        g.store().set_int(keys::gold, k.gold);
        c->SelectIndex(k.index);
        g.step();
        EXPECT_EQ(cards->equipLabel->text, k.equip) << k.index;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        // The rest of the note may vary.
        EXPECT_EQ(cards->note->text.rfind(k.note_start, 0), 0u) << k.index << ": " << cards->note->text;
        const nt::Color buy = cards->buyFace->color;
        EXPECT_EQ(buy.r < 0.5f, k.buy_grey) << k.index; // the buy face is red only while it can buy
    }
}

// Moves the mouse (pointer 0) frame by frame, as the device layer does.
class PointerScript : public nt::Subsystem {
public:
    struct Step {
        nt::Vec2 at;
        bool down;
    };
    std::deque<Step> steps;
    // Plays one queued step per frame. Once the queue is empty it leaves the pointer as it was, so
    // a script must end with a release or the button stays down.
    void poll_input(nt::World& world) override {
        if (steps.empty()) return;
        const Step s = steps.front();
        steps.pop_front();
        auto& pointers = world.input().pointers();
        if (pointers.empty()) pointers.push_back({});
        nt::Pointer& p = pointers.front();
        // pressed and the start position are set only on the change from up to down, and released
        // only on the change back. Holding the button over several frames therefore counts as one
        // press.
        if (s.down && !p.down) {
            p.pressed = true;
            p.start = s.at;
        }
        if (!s.down && p.down) p.released = true;
        p.down = s.down;
        p.position = s.at;
        world.input().set_mouse_position(s.at);
    }
    // Press and release take two frames, so a test has to step at least twice after queuing a tap.
    void tap(nt::Vec2 at) {
        steps.push_back({at, true});
        steps.push_back({at, false});
    }
    // Queues frames + 1 held positions, both ends included, and then the release. From x 600 to
    // 300 in 10 frames moves 30 pixels a frame and takes 12 steps. frames must be above zero
    // because it is the divisor.
    void drag(nt::Vec2 from, nt::Vec2 to, int frames) {
        for (int i = 0; i <= frames; ++i) steps.push_back({from + (to - from) * (static_cast<float>(i) / frames), true});
        steps.push_back({to, false});
    }
};

// Projects an item's world position through the carousel's own camera and drops the depth. This is
// the reverse of item_at, which finds the item at a screen point.
nt::Vec2 on_screen(SelectorManager& c, int i) {
    const nt::Vec3 p = c.cam->world_to_screen(c.Items[static_cast<std::size_t>(i)]->transform().position());
    return {p.x, p.y};
}

TEST(ArmouryShop, TappingAnItemSelectsItAndDraggingTurnsTheRing) {
    GameWorld g;
    auto& pointer = g.world().add_subsystem<PointerScript>();
    open_shop(g, kSwords, 500, 1000);
    SelectorManager* c = carousel(g, kSwords);
    // The ring turns over time, so positions are measured only after it has had time to settle.
    g.wait(1.5f);
    // The selected item stands in front of the camera, left of the information panel.
    const nt::Vec2 front = on_screen(*c, 0);
    EXPECT_NEAR(front.x, 440, 60);
    EXPECT_NEAR(front.y, 360, 80);
    EXPECT_EQ(c->item_at(front), 0);
    // The next item stands to its right; a tap on it selects it.
    const nt::Vec2 right = on_screen(*c, 1);
    EXPECT_GT(right.x, front.x + 100);
    ASSERT_EQ(c->item_at(right), 1);
    pointer.tap(right);
    g.step(3);
    EXPECT_EQ(c->IndexSelected, 1);
    EXPECT_EQ(text(g, "TextItemSelected"), c->Items[1]->name());
    // Dragging to the left brings later items to the front.
    g.wait(1.5f);
    pointer.drag({600, 300}, {300, 300}, 10);
    // The drag fills 12 frames; the two extra ones let its release be handled before the index is
    // read.
    g.step(14);
    EXPECT_GT(c->IndexSelected, 1);
    const int after_drag = c->IndexSelected;
    g.wait(1.5f);
    // After a drag the ring must come to rest with the selected item exactly in front, not at the
    // angle where the mouse let go.
    EXPECT_EQ(c->item_at(on_screen(*c, after_drag)), after_drag);
    EXPECT_NEAR(on_screen(*c, after_drag).x, 440, 60);
    // A press on a widget does not reach the ring.
    pointer.tap({1075, 440}); // the buy button
    g.step(3);
    EXPECT_EQ(c->IndexSelected, after_drag);
}

TEST(ArmouryShop, LineLayoutSlidesTheSelectedItemToTheStart) {
    GameWorld g;
    // Category 3 matches the digit at the start of the object's name below. The carousel is built
    // by hand without the shop's widgets, which is why the missing text is logged at the end.
    g.store().set_int(keys::vyber, 3);
    nt::World& w = g.world();
    w.begin_batch();
    nt::Object& line = w.create_object("3 Line");
    line.transform().set_position({10, 0, 0});
    for (int i = 0; i < 4; ++i) w.create_object("Item" + std::to_string(i), &line.transform()).add<ItemsManager>();
    auto& layout = line.add<SelectorEditor>();
    layout.circular = false;
    layout.radius = 3;              // items 1.5 apart
    layout.linear = {1, 0, 0};
    auto& c = line.add<SelectorManager>();
    // FirstItem counts from one, so 3 opens on index 2.
    c.FirstItem = 3;
    w.end_batch();
    g.step();
    EXPECT_EQ(c.IndexSelected, 2);
    // Items stand 1.5 apart, so item 2 lies at 2 * 1.5 = 3. The whole line then moves back by 3,
    // from x 10 to 7, to bring that item to the start.
    EXPECT_FLOAT_EQ(line.transform().child(2).local_position().x, 3.0f);
    // Item 2 stands where item 0 stood.
    EXPECT_NEAR(line.transform().position().x, 10.0f - 3.0f, 1e-4f);
    // The layout places the items once and switches itself off, so it does not go on moving them
    // afterwards.
    EXPECT_FALSE(layout.enabled());
    c.Pressed(true);
    g.wait(3);
    EXPECT_EQ(c.IndexSelected, 3);
    // Item 3 lies at 3 * 1.5 = 4.5, so the line ends at 10 - 4.5 = 5.5. The slide takes time,
    // hence the wait and the wider tolerance.
    EXPECT_NEAR(line.transform().position().x, 10.0f - 4.5f, 0.01f);
    c.Pressed(true); // wraps to the first item and slides back
    g.wait(3);
    EXPECT_NEAR(line.transform().position().x, 10.0f, 0.01f);
    EXPECT_TRUE(logged(g, "TextGUI not found"));
}

TEST(ArmouryShop, ArrowKeysStepThroughTheItems) {
    GameWorld g;
    open_shop(g, kSwords);
    SelectorManager* c = carousel(g, kSwords);
    g.press_key(nt::Key::Right);
    // Right and Up both go forward, Left and Down both go back, so the index runs 1, 2, 1, 0.
    EXPECT_EQ(c->IndexSelected, 1);
    g.press_key(nt::Key::Up);
    EXPECT_EQ(c->IndexSelected, 2);
    g.press_key(nt::Key::Left);
    g.press_key(nt::Key::Down);
    EXPECT_EQ(c->IndexSelected, 0);
}

} // namespace
} // namespace game

namespace game {
namespace {

// A short or unreadable ownership list grows to hold a purchase; the entries it gains take
// what their items show, so the free starting sword stays owned.
TEST(ArmouryShop, BuyingIntoAShortOrUnreadableListKeepsTheFreeSword) {
    for (const bool unreadable : {false, true}) {
        testing::GameWorld g;
        testing::seed_store(g, 500, 1000, 2);
        // Both variants overwrite the seeded list before the scene opens: one with text that
        // cannot be parsed, the other with an empty array.
        if (unreadable) g.store().set_text(keys::swordsPole, "not an array");
        else SavedArrays::SetIntArray(g.world(), keys::swordsPole, {});
        g.open("shop");
        SelectorManager* c = testing::carousel(g, 2);
        ASSERT_NE(c, nullptr);
        // The stored list has no entry for sword 0 in either variant, so its unlocked state comes
        // from the item itself. The purchase must carry that state into the list.
        ASSERT_FALSE(c->item_record(0)->Locked) << "the starting sword is free";
        g.click("PressedNext");
        ASSERT_EQ(c->IndexSelected, 1);
        ASSERT_TRUE(c->item_record(1)->Locked);
        g.click("Purchase");
        const std::vector<int> owned = testing::stored_array(g, keys::swordsPole);
        // The list grows only as far as the bought index, so buying sword 1 gives two entries and
        // not 52.
        ASSERT_EQ(owned.size(), 2u) << unreadable;
        EXPECT_EQ(owned[0], 1) << unreadable;
        EXPECT_EQ(owned[1], 1) << unreadable;
        // The armoury opened again reads the starting sword as owned.
        g.open("shop");
        // The scene was loaded anew, so the carousel is fetched again instead of reusing the
        // earlier pointer.
        SelectorManager* again = testing::carousel(g, 2);
        EXPECT_FALSE(again->item_record(0)->Locked) << unreadable;
        EXPECT_FALSE(again->item_record(1)->Locked) << unreadable;
    }
}

} // namespace
} // namespace game
