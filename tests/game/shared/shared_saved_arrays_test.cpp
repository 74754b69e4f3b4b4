// The integer-array encoding of the preference store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/shared/saved_arrays.h"
#include "tests/testkit/testkit.h"

namespace game {
namespace {

// Tests how integer arrays are kept as text in the preference store: a type byte of 1, then four
// little-endian bytes per value, all written as base64. The fixture supplies a world with a store
// and a log, and the tests go through both directions as well as broken input. A failed read gives
// an empty array, so the log is what tells an error from an array that is truly empty.
struct SharedArrayStore : ::testing::Test {
    nt::World world{nt::testkit::quiet_config()};
    int corrupt_lines(const std::string& key) {
        int n = 0;
        // The sum comes first, then the comparison, whose bool adds 0 or 1. The whole line must
        // match, so a message about another key is not counted.
        for (const auto& l : world.log().recent()) n += l == "Corrupt preference file for " + key;
        return n;
    }
};

TEST(SharedSavedArrays, EncodesTheThreeReferenceArrays) {
    // The text length follows from 1 + 4n bytes: no values give 1 byte and 4 characters, three
    // values give 13 bytes and 20 characters, and two values give 9 bytes, which fill 12
    // characters without padding.
    const struct { std::vector<int> values; std::string text; } cases[] = {
        {{}, "AQ=="},
        {{1, 0, 0}, "AQEAAAAAAAAAAAAAAA=="},
        {{5, -1}, "AQUAAAD/////"},
    };
    for (const auto& c : cases) EXPECT_EQ(SavedArrays::encode_int_array(c.values), c.text);
}

TEST_F(SharedArrayStore, StoresTextAndReadsItBack) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // 256 and 65536 put their set bit in the second and third byte, which would expose a wrong
    // byte order.
    const std::vector<int> values{0, 1, -1, 2147483647, -2147483647 - 1, 46, 256, 65536};
    EXPECT_TRUE(SavedArrays::SetIntArray(world, "swordsPole", values));
    ASSERT_NE(world.store().find_text("swordsPole"), nullptr);
    EXPECT_EQ(*world.store().find_text("swordsPole"), SavedArrays::encode_int_array(values));
    EXPECT_EQ(SavedArrays::GetIntArray(world, "swordsPole"), values);
    // Every length round-trips, so every padding case of the text is covered.
    for (int n = 0; n < 9; ++n) {
        std::vector<int> v;
        // Values start at -7 and reach 7 * 1000003 - 7 = 7000014, well inside an int.
        for (int k = 0; k < n; ++k) v.push_back(k * 1000003 - 7);
        SavedArrays::SetIntArray(world, "axesPole", v);
        EXPECT_EQ(SavedArrays::GetIntArray(world, "axesPole"), v) << n;
    }
    EXPECT_TRUE(world.log().recent().empty());
}

TEST_F(SharedArrayStore, ReadsTheReferenceTexts) {
    world.store().set_text("a", "AQUAAAD/////");
    EXPECT_EQ(SavedArrays::GetIntArray(world, "a"), (std::vector<int>{5, -1}));
    world.store().set_text("b", "AQEAAAAAAAAAAAAAAA==");
    EXPECT_EQ(SavedArrays::GetIntArray(world, "b"), (std::vector<int>{1, 0, 0}));
}

TEST_F(SharedArrayStore, AbsentKeyAndEmptyArrayReadEmptyWithoutALogLine) {
    EXPECT_TRUE(SavedArrays::GetIntArray(world, "bowsPole").empty());
    // A lone type byte is a valid array of no elements.
    world.store().set_text("bowsPole", "AQ==");
    EXPECT_TRUE(SavedArrays::GetIntArray(world, "bowsPole").empty());
    EXPECT_TRUE(world.log().recent().empty());
}

TEST_F(SharedArrayStore, LengthsThatDoNotFitAreCorrupt) {
    // 12 bytes, 2 bytes, 0 bytes: none is 1 + 4n.
    const std::string texts[] = {
        SavedArrays::base64_encode({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        SavedArrays::base64_encode({1, 5}),
        "",
    };
    for (const auto& t : texts) {
        // Cleared in each round so that the count of 1 below belongs to this text alone.
        world.log().clear_recent();
        world.store().set_text("macesPole", t);
        EXPECT_TRUE(SavedArrays::GetIntArray(world, "macesPole").empty()) << t;
        EXPECT_EQ(corrupt_lines("macesPole"), 1) << t;
        EXPECT_EQ(*world.store().find_text("macesPole"), t) << "the stored value stays";
    }
}

TEST_F(SharedArrayStore, WrongTypeByteIsReportedByName) {
    // A float array of one element: type byte 0.
    world.store().set_text("bowsPole", SavedArrays::base64_encode({0, 0, 0, 128, 63}));
    EXPECT_TRUE(SavedArrays::GetIntArray(world, "bowsPole").empty());
    EXPECT_TRUE(world.log().contains("bowsPole is not a Int32 array"));
    // A wrong type has its own message and must not be reported as corruption too.
    EXPECT_EQ(corrupt_lines("bowsPole"), 0);
    world.store().set_text("bowsPole", SavedArrays::base64_encode({2}));
    // The same message is expected again, so the earlier line has to go first or it would satisfy
    // the check.
    world.log().clear_recent();
    EXPECT_TRUE(SavedArrays::GetIntArray(world, "bowsPole").empty());
    EXPECT_TRUE(world.log().contains("bowsPole is not a Int32 array"));
}

TEST_F(SharedArrayStore, TextThatIsNotBase64IsCorrupt) {
    // Among the forms are padding that is too short, a character outside the alphabet, data after
    // the padding and a length that is not a multiple of four.
    const std::string texts[] = {"AQ=", "A@==", "AQ==AQ==", "AQ=A", "A===", "not base64 at all!", "AQUAAAD////"};
    for (const auto& t : texts) {
        world.log().clear_recent();
        world.store().set_text("swordsPole", t);
        EXPECT_TRUE(SavedArrays::GetIntArray(world, "swordsPole").empty()) << t;
        EXPECT_EQ(corrupt_lines("swordsPole"), 1) << t;
    }
}

TEST_F(SharedArrayStore, ANumberUnderAnArrayKeyIsCorrupt) {
    world.store().set_int("axesPole", 7);
    EXPECT_TRUE(SavedArrays::GetIntArray(world, "axesPole").empty());
    EXPECT_EQ(corrupt_lines("axesPole"), 1);
}

TEST(SharedSavedArrays, Base64DecodingIsStandard) {
    EXPECT_EQ(SavedArrays::base64_decode("AQUAAAD/////"),
              (std::vector<std::uint8_t>{1, 5, 0, 0, 0, 255, 255, 255, 255}));
    // + is 62 and / is 63, so the bits 111110 111111 111110 111111 regroup into fb, ff, bf.
    EXPECT_EQ(SavedArrays::base64_decode("+/+/"), (std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}));
    // Whitespace around the text is skipped, not treated as an error.
    EXPECT_EQ(SavedArrays::base64_decode(" AQ==\n"), (std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(SavedArrays::base64_decode("-_==").has_value()) << "the URL alphabet is not ours";
}

} // namespace
} // namespace game
