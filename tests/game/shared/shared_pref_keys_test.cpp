// The table of preference keys and the first-run values it seeds.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/world.h"
#include "game/shared/pref_keys.h"
#include "game/shared/saved_arrays.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Seeds a fresh preference store and compares it with the expected first-run values, then checks
// the weapon ownership arrays, the reset path and the key table itself. Each test that touches the
// store builds its own world and calls seed_first_run_values before reading, so no value carries
// over between tests. The ownership arrays are read through SavedArrays, which ties the seeded
// text to the decoder the game uses.
TEST(SharedPrefKeys, FreshStoreLooksLikeAFreshInstall) {
    nt::World world(nt::testkit::quiet_config());
    seed_first_run_values(world);
    auto& s = world.store();
    EXPECT_TRUE(s.has("ad"));
    // The fallback of -1 tells a stored 0 from a key that is absent.
    EXPECT_EQ(s.get_int("ad", -1), 0);
    EXPECT_EQ(s.get_int("gold"), 20);
    EXPECT_FLOAT_EQ(s.get_float("xp"), 1000.0f);
    EXPECT_EQ(s.get_int("level"), 1);
    EXPECT_EQ(s.get_int("maxlevel"), 1);
    // Both key families run from 1 to 30 inclusive: cas1 to cas30 hold 999999, and the bare
    // numbers hold 0.
    for (int n = 1; n <= 30; ++n) {
        EXPECT_EQ(s.get_int("cas" + std::to_string(n)), 999999) << n;
        EXPECT_TRUE(s.has(std::to_string(n)));
        EXPECT_EQ(s.get_int(std::to_string(n), -1), 0);
    }
    EXPECT_FALSE(s.has("cas31"));
    EXPECT_FALSE(s.has("arrowsRed"));
    // An absent key reads as 0 as well, so has() above is what shows that it was not seeded.
    EXPECT_EQ(s.get_int("arrowsRed"), 0);
    EXPECT_FLOAT_EQ(s.get_float("Music"), 0.4f);
    EXPECT_FLOAT_EQ(s.get_float("Sound"), 1.0f);
    EXPECT_FLOAT_EQ(s.get_float("VerticalFreeLook"), 1.3f);
    EXPECT_FLOAT_EQ(s.get_float("HorizontalFreeLook"), 1.3f);
    EXPECT_FLOAT_EQ(s.get_float("dohled"), 100.0f);
    EXPECT_EQ(s.get_int("diff"), 1);
    EXPECT_EQ(s.get_int("dmg"), 10);
    EXPECT_EQ(s.get_text("zbran"), "mec");
    for (const char* unseeded : {"vyber", "update", "tutorialOkno", "TutorialNoob", "number", "ram"})
        EXPECT_FALSE(s.has(unseeded)) << unseeded;
}

TEST(SharedPrefKeys, OwnershipArraysStartWithTheFreeWeapons) {
    nt::World world(nt::testkit::quiet_config());
    seed_first_run_values(world);
    // The set holds the indices that start owned: in swordsPole, 0 and 46 of the 52 entries are 1
    // and the rest are 0.
    const struct { const char* key; std::size_t length; std::set<std::size_t> owned; } cases[] = {
        {"bowsPole", 17, {0}},
        {"swordsPole", 52, {0, 46}},
        {"macesPole", 40, {0}},
        {"axesPole", 30, {0}},
    };
    for (const auto& c : cases) {
        const auto v = SavedArrays::GetIntArray(world, c.key);
        ASSERT_EQ(v.size(), c.length) << c.key;
        // count() on a set gives 0 or 1, so an entry must be exactly one of these, not merely
        // nonzero.
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], c.owned.count(i) ? 1 : 0) << c.key << " " << i;
    }
    // Decoding trouble is logged, so an empty log shows that the four arrays were read without
    // complaint.
    EXPECT_TRUE(world.log().recent().empty());
}

TEST(SharedPrefKeys, ResetThenSeedGivesTheSameStore) {
    nt::World world(nt::testkit::quiet_config());
    seed_first_run_values(world);
    const std::string fresh = world.store().to_json_text();
    world.store().set_int("gold", 999);
    world.store().set_float("Music", 0.0f);
    // This key is not seeded, so it would remain in the text if erase_all left anything behind.
    world.store().set_int("arrowsRed", 3);
    world.store().erase_all();
    seed_first_run_values(world);
    EXPECT_EQ(world.store().to_json_text(), fresh);
}

TEST(SharedPrefKeys, TableHasEveryKeyOnceWithItsType) {
    std::set<std::string> seen;
    // insert reports false in second when the key is already there, which makes a duplicate row
    // fail under its own name.
    for (const PrefKey& k : pref_keys()) EXPECT_TRUE(seen.insert(k.key).second) << k.key;
    // The position matters here: "ad" has to stay the first row.
    EXPECT_EQ(pref_keys().front().key, "ad");
    const struct { const char* key; PrefType type; } cases[] = {
        {"xp", PrefType::Float}, {"gold", PrefType::Int}, {"zbran", PrefType::Text},
        {"bowsPole", PrefType::IntArray}, {"HorizontalFreeLook", PrefType::Float}, {"cas30", PrefType::Int},
        {"30", PrefType::Int}, {"arrowsRed", PrefType::Int},
    };
    for (const auto& c : cases) {
        const PrefKey* k = find_pref_key(c.key);
        ASSERT_NE(k, nullptr) << c.key;
        EXPECT_EQ(k->type, c.type) << c.key;
    }
    EXPECT_EQ(find_pref_key("cas31"), nullptr);
    EXPECT_EQ(vypnout_key(3), "vypnout3");
}

} // namespace
} // namespace game
