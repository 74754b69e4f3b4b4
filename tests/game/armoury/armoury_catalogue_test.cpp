// The weapon catalogue: it matches the store's ownership lists and the first-run loadout,
// every entry builds a look, broken text is reported, and the shop scene carries the
// catalogue's prices and levels.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/model.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/weapon_look.h"
#include "tests/game/armoury/armoury_fixture.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::logged;

TEST(ArmouryCatalogue, FamiliesAreAsLongAsTheirOwnershipLists) {
    GameWorld g;
    const ArmouryCatalogue& cat = ArmouryCatalogue::of(g.world());
    ASSERT_FALSE(cat.empty());
    // Stops before ammunition, which is checked on its own below: its three entries map to three
    // separate store keys and not to one list.
    for (int c = 0; c < kAmmunitionCategory; ++c) {
        const ArmouryCategory* info = armoury_category(c);
        const PrefKey* key = find_pref_key(info->pole_key);
        ASSERT_NE(key, nullptr);
        // Ownership is stored by index, so a weapon added to the catalogue needs a place in the
        // saved list as well.
        EXPECT_EQ(static_cast<int>(cat.family(info->family).size()), key->array_length) << info->family;
    }
    const auto ammo = cat.family("ammunition");
    ASSERT_EQ(ammo.size(), 3u);
    EXPECT_EQ(ammunition_key(ammo[0].name), keys::arrows);
    EXPECT_EQ(ammunition_key(ammo[1].name), keys::arrowsRed);
    EXPECT_EQ(ammunition_key(ammo[2].name), keys::shurikens);
}

TEST(ArmouryCatalogue, FirstRunLoadoutMatchesTheStartingDamage) {
    GameWorld g;
    seed_first_run_values(g.world());
    const ArmouryCatalogue& cat = ArmouryCatalogue::of(g.world());
    // The stored damage and the entry at index 0 come from different places; changing the first
    // sword or bow without the seeded values breaks this.
    EXPECT_EQ(cat.at("swords", 0)->damage, g.store().get_int(keys::dmg));
    EXPECT_EQ(cat.at("bows", 0)->damage, g.store().get_int(keys::dmgLuk));
    // What the first run owns costs nothing to reach.
    EXPECT_EQ(cat.at("swords", 46)->level, 1);
}

TEST(ArmouryCatalogue, NamesAreUniqueAndEveryEntryBuildsALook) {
    GameWorld g;
    const ArmouryCatalogue& cat = ArmouryCatalogue::of(g.world());
    std::set<std::string> names;
    nt::Object& stand = g.world().create_object("Stand");
    for (const ArmouryCategory& c : armoury_categories()) {
        for (const WeaponEntry& e : cat.family(c.family)) {
            EXPECT_TRUE(names.insert(e.name).second) << e.name;
            // Compares addresses: the lookup by name must return the catalogue's own entry and not
            // a copy or another weapon of that name.
            EXPECT_EQ(cat.find(e.name), &e);
            nt::Vec3 size(0.0f);
            nt::Object* look = WeaponLook::build_shape(stand, e.shape, true, 1, &size);
            ASSERT_NE(look, nullptr) << e.name << " (" << e.shape.kind << ")";
            EXPECT_GE(look->transform().child_count(), 3u) << e.name;
            // The largest side must lie between 0.2 and 2 units, which catches shapes that came
            // out empty or at the wrong scale.
            EXPECT_GT(std::max({size.x, size.y, size.z}), 0.2f) << e.name;
            EXPECT_LT(std::max({size.x, size.y, size.z}), 2.0f) << e.name;
            // Removed right away so that the looks do not pile up on the stand; the step at the
            // end lets the removals finish.
            g.world().destroy(*look);
        }
    }
    g.step();
}

TEST(ArmouryCatalogue, UprightLooksStandCentredAndFitShrinksThem) {
    GameWorld g;
    const WeaponEntry* bow = ArmouryCatalogue::of(g.world()).at("bows", 1);
    // The batch holds creation back until the fields are set, so the look is built with its name,
    // pose and fit already in place.
    g.world().begin_batch();
    nt::Object& o = g.world().create_object("Preview");
    auto& look = o.add<WeaponLook>();
    look.item = bow->name;
    look.upright = true;
    look.fit = 0.5f;
    g.world().end_batch();
    ASSERT_EQ(look.built(), bow->name);
    // Starts with the limits crossed over, so the first part sets both. Only the parts' positions
    // are measured, not the extent of their meshes.
    nt::Vec3 lo(1e9f), hi(-1e9f);
    for (nt::Model* m : o.get_all_in_children<nt::Model>()) {
        const nt::Vec3 p = m->transform().position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_LT(std::fabs((lo.y + hi.y) * 0.5f), 0.05f);
    EXPECT_LE(hi.y - lo.y, 0.5f);
    // The scale is chosen so that the largest side becomes the fit: a side of 1.25 would need a
    // scale of 0.4 to give 0.5.
    EXPECT_NEAR(look.shown_scale() * std::max({look.size().x, look.size().y, look.size().z}), 0.5f, 1e-3f);
    // An unknown name also clears what was built, so the old bow does not stay on show under a
    // wrong name.
    look.set_item("No Such Bow");
    EXPECT_EQ(look.built(), "");
    EXPECT_TRUE(logged(g, "\"No Such Bow\" is not in the weapon catalogue"));
}

TEST(ArmouryCatalogue, BrokenTextLeavesItEmptyAndLogs) {
    GameWorld g;
    EXPECT_TRUE(ArmouryCatalogue::from_text(g.world(), "{ not json").empty());
    EXPECT_TRUE(logged(g, "not a weapon catalogue"));
    const ArmouryCatalogue c = ArmouryCatalogue::from_text(
        g.world(), R"({"families": {"swords": [{"name": "A", "price": 5, "look": {"metal": "red"}}, {"price": 1},
                                                {"name": "B", "level": 3}]}})");
    // The entry without a name is dropped and the rest close up: "B" is third in the text but gets
    // index 1. The bad colour on "A" is only logged and does not cost the entry.
    ASSERT_EQ(c.family("swords").size(), 2u);
    EXPECT_EQ(c.at("swords", 1)->name, "B");
    EXPECT_EQ(c.at("swords", 1)->index, 1);
    EXPECT_EQ(c.at("swords", 1)->level, 3);
    EXPECT_EQ(c.at("swords", 2), nullptr);
    EXPECT_EQ(c.at("swords", -1), nullptr);
    EXPECT_TRUE(c.family("bows").empty());
    EXPECT_TRUE(logged(g, "has no name; skipped"));
    EXPECT_TRUE(logged(g, "colour \"metal\" is not a colour"));
}

TEST(ArmouryCatalogue, ShopSceneCarriesTheCataloguePricesAndLevels) {
    GameWorld g;
    testing::seed_store(g, 0, 1000, 0);
    g.open("shop");
    const ArmouryCatalogue& cat = ArmouryCatalogue::of(g.world());
    // Includes ammunition, unlike the loop over the ownership lists, since it has a carousel in
    // the shop too.
    for (int c = 0; c <= kAmmunitionCategory; ++c) {
        // The category is put in the store and also shown through the controller, then a step lets
        // the carousel settle before it is read.
        g.store().set_int(keys::vyber, c);
        testing::controller(g).ShowCategory(c);
        g.step();
        SelectorManager* carousel = testing::carousel(g, c);
        ASSERT_NE(carousel, nullptr);
        const auto family = cat.family(armoury_category(c)->family);
        // Must hold before the loop, which uses the carousel's index to read the catalogue's
        // family.
        ASSERT_EQ(carousel->count(), static_cast<int>(family.size())) << c;
        for (int i = 0; i < carousel->count(); ++i) {
            const ItemsManager* item = carousel->item_record(i);
            ASSERT_NE(item, nullptr);
            const WeaponEntry& e = family[static_cast<std::size_t>(i)];
            EXPECT_EQ(item->object().name(), e.name);
            EXPECT_EQ(item->value, e.price) << e.name;
            EXPECT_EQ(item->AvailableAtLvl, e.level) << e.name;
            // Ammunition is left out: its ItemData is not compared with a damage value.
            if (c != kAmmunitionCategory) EXPECT_EQ(item->ItemData, e.damage) << e.name;
        }
    }
}

} // namespace
} // namespace game
