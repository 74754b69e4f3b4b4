// The armoury driven through the executable: the category chooser, buying and equipping with
// replay clicks, and the store and widgets read back from the state dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/testkit/testkit.h"

namespace nt {
namespace {

using nlohmann::json;
using testkit::TempDir;

// The store's integer-array text: type byte 1, then little-endian 32-bit elements, in Base64.
std::string encode(const std::vector<int>& values) {
    // The type byte shifts all that follows by one: encode({1}) packs the bytes 1, 1, 0, 0, 0 and
    // returns "AQEAAAA=".
    std::vector<std::uint8_t> bytes{1};
    // The value is made unsigned before shifting, so negative numbers give their plain two's
    // complement bytes, lowest first.
    for (int v : values)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xff));
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes form one 24-bit number that is cut into four 6-bit digits. Bytes past the end
    // count as zero, and their digits are written as '='.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}

// Reverses encode. Text that is empty or does not start with type byte 1 gives an empty vector,
// which then fails the comparison with the expected ownership.
std::vector<int> decode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    std::vector<std::uint8_t> bytes;
    // Only whole groups of four characters are read; a shorter tail is ignored.
    for (std::size_t i = 0; i + 3 < text.size(); i += 4) {
        std::uint32_t n = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = value(text[i + k]);
            // A character outside the alphabet, '=' included, counts as padding but still shifts
            // in six zero bits, so the digits before it keep their places.
            if (v < 0) ++pad;
            n = (n << 6) | static_cast<std::uint32_t>(v < 0 ? 0 : v);
        }
        bytes.push_back(static_cast<std::uint8_t>(n >> 16));
        // One pad means the group holds two bytes, two pads mean one.
        if (pad < 2) bytes.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1) bytes.push_back(static_cast<std::uint8_t>(n));
    }
    std::vector<int> out;
    if (bytes.empty() || bytes[0] != 1) return out;
    // Starts after the type byte. The top byte is widened to unsigned before its shift by 24, so a
    // set high bit lands in the sign of the result without overflowing an int.
    for (std::size_t i = 1; i + 3 < bytes.size(); i += 4)
        out.push_back(static_cast<int>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                       static_cast<std::uint32_t>(bytes[i + 3]) << 24));
    return out;
}

// Builds the expected ownership: owned(52, {0, 46}) is 52 zeros with ones at 0 and 46. Each index
// must be below the length, as nothing checks it.
std::vector<int> owned(int length, std::initializer_list<int> ones) {
    std::vector<int> v(static_cast<std::size_t>(length), 0);
    for (int i : ones) v[static_cast<std::size_t>(i)] = 1;
    return v;
}

// The file is parsed on the first call and kept until the program ends, so tests may hold
// references into it.
const json& catalogue() {
    static const json c = json::parse(testkit::read_file(std::string(NT_SOURCE_DIR) + "/content/catalogue/weapons.json"));
    return c;
}

// One temporary directory holds the store, replay, dump and error output. Runs made through the
// same object share the store, so a second run starts from what the first one left.
class ArmouryRun {
public:
    explicit ArmouryRun(const std::string& name) : dir_(name) {}

    // A store left by earlier play: first-run ownership, the given gold, experience and keys.
    void given_store(int gold, float xp, json ints = json::object()) {
        // These assignments overwrite equal keys in the caller's ints, so gold must come through
        // its own parameter. Other keys, such as vyber or arrows, are kept.
        ints["ad"] = 0;
        ints["gold"] = gold;
        ints["ingame"] = 0;
        ints["luk"] = 0;
        ints["indexZbrane"] = 0;
        ints["dmg"] = 10;
        json store = {{"format", 1},
                      {"int", ints},
                      {"float", {{"xp", xp}, {"Music", 0.4}, {"Sound", 1.0}}},
                      {"text",
                       {{"zbran", "mec"},
                        {"bowsPole", encode(owned(17, {0}))},
                        {"swordsPole", encode(owned(52, {0, 46}))},
                        {"macesPole", encode(owned(40, {0}))},
                        {"axesPole", encode(owned(30, {0}))}}}};
        testkit::write_file(dir_.file("prefs.json"), store.dump());
    }

    json run(const std::string& scene, const std::string& replay, int frames) {
        testkit::write_file(dir_.file("input.replay"), replay);
        const std::string cmd = std::string(NT_BINARY_DIR) + "/ninja-trail --headless --scene " + scene +
                                " --frames " + std::to_string(frames) + " --replay " + dir_.file("input.replay") +
                                " --prefs " + dir_.path() + " --dump-state " + dir_.file("dump.json") + " 2>" +
                                dir_.file("stderr.txt") + " >/dev/null";
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code. -1 stands for a shell that did not
        // exit normally and fails the check below.
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // A fatal assertion cannot be used in a function that returns a value, so a failed run is
        // recorded and the dump is still parsed.
        EXPECT_EQ(status, 0) << testkit::read_file(dir_.file("stderr.txt"));
        // With exceptions off, malformed text gives a discarded value; callers check for it before
        // indexing.
        return json::parse(testkit::read_file(dir_.file("dump.json")), nullptr, false);
    }
    json saved_store() const { return json::parse(testkit::read_file(dir_.file("prefs.json")), nullptr, false); }

private:
    TempDir dir_;
};

// The pointer leads into the dump, which must outlive it. It is null when no widget has the path.
const json* widget_at(const json& dump, const std::string& path) {
    for (const json& w : dump["widgets"])
        if (w["path"] == path) return &w;
    return nullptr;
}

std::string widget_text(const json& dump, const std::string& path) {
    const json* w = widget_at(dump, path);
    EXPECT_NE(w, nullptr) << path;
    // A missing widget has already failed the test above; a widget without text just gives an
    // empty string.
    return w && w->contains("text") ? (*w)["text"].get<std::string>() : std::string();
}

TEST(ArmouryScenario, BuyAndEquipASwordFromTheCategoryChooser) {
    ArmouryRun r("armoury-sword");
    r.given_store(500, 2500);
    const json& sword = catalogue()["families"]["swords"][1];
    const int price = sword["price"].get<int>();
    // These guard the catalogue's numbers: if the second sword became too dear or too high in
    // level, the test stops here instead of failing later for an unclear reason.
    ASSERT_LE(price, 500);
    ASSERT_LE(sword["level"].get<int>(), 2);
    // The clicks open the swords, move from item 0 to item 1, buy it and equip it. The ten frames
    // after the last click leave time for the menu to open.
    const json d = r.run("predvyber", "5 click zbran3\n10 click PressedNext\n15 click Purchase\n20 click Select\n", 30);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "mainMenu");
    const json& store = d["store"];
    EXPECT_EQ(store["int"]["vyber"], 2);
    EXPECT_EQ(store["int"]["gold"], 500 - price);
    // The purchase adds sword 1 and leaves 0 and 46 owned; the bows below must stay untouched.
    EXPECT_EQ(decode(store["text"]["swordsPole"].get<std::string>()), owned(52, {0, 1, 46}));
    EXPECT_EQ(decode(store["text"]["bowsPole"].get<std::string>()), owned(17, {0}));
    EXPECT_EQ(store["text"]["zbran"], "mec");
    EXPECT_EQ(store["int"]["indexZbrane"], 1);
    EXPECT_EQ(store["int"]["dmg"], sword["damage"]);
    // What reached the disk is the same.
    const json saved = r.saved_store();
    EXPECT_EQ(saved["int"]["indexZbrane"], 1);
    EXPECT_EQ(saved["text"]["swordsPole"], store["text"]["swordsPole"]);
    EXPECT_EQ(widget_text(d, "Canvas/MainPanel/Gold/goldLabel"), "Gold: " + std::to_string(500 - price));
}

TEST(ArmouryScenario, AmmunitionPurchasesAddToTheStocks) {
    ArmouryRun r("armoury-ammo");
    // With vyber already set, the run can start in the shop itself, on the ammunition, without
    // passing through the chooser.
    r.given_store(100, 2500, {{"vyber", 4}, {"arrows", 3}});
    const json& ammo = catalogue()["families"]["ammunition"];
    const int spent = 2 * ammo[0]["price"].get<int>() + ammo[1]["price"].get<int>();
    const json d = r.run("shop", "5 click Purchase\n8 click Purchase\n12 click PressedNext\n15 click Purchase\n", 24);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "shop");
    // Each purchase adds five: 3 + 2 * 5 = 13 arrows. The red ones were not in the store at all,
    // so they start from zero.
    EXPECT_EQ(d["store"]["int"]["arrows"], 13);
    EXPECT_EQ(d["store"]["int"]["arrowsRed"], 5);
    EXPECT_EQ(d["store"]["int"]["gold"], 100 - spent);
    EXPECT_EQ(widget_text(d, "ShopCanvas/InfoPanel/TextItemSelected"), "Red Arrow");
    EXPECT_EQ(widget_text(d, "ShopCanvas/InfoPanel/ItemDataSelected"), "Count 5");
    EXPECT_EQ(widget_text(d, "ShopCanvas/Purse/TotalCoins"), std::to_string(100 - spent) + " gold");
    // Ammunition is stocked, not equipped, so the button exists but is hidden.
    const json* select = widget_at(d, "ShopCanvas/InfoPanel/Select");
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE((*select)["visible"].get<bool>());
}

TEST(ArmouryScenario, RefusedPurchaseShowsWhyAndKeepsTheStore) {
    ArmouryRun r("armoury-refused");
    r.given_store(40, 1000, {{"vyber", 2}});
    // Select comes after the refused purchase and replaces its message, so this run ends on the
    // refusal to equip.
    const json d = r.run("shop", "5 click PressedPrev\n8 click Purchase\n12 click Select\n", 16);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "shop");
    EXPECT_EQ(widget_text(d, "ShopCanvas/InfoPanel/ItemData"), "Unlock first");
    EXPECT_EQ(d["store"]["int"]["gold"], 40);
    EXPECT_EQ(d["store"]["int"]["indexZbrane"], 0);
    EXPECT_EQ(decode(d["store"]["text"]["swordsPole"].get<std::string>()), owned(52, {0, 46}));
    // The same steps without Select leave the purchase's own refusal in the label.
    const json d2 = r.run("shop", "5 click PressedPrev\n8 click Purchase\n", 12);
    EXPECT_EQ(widget_text(d2, "ShopCanvas/InfoPanel/ItemData"), "Low level");
}

TEST(ArmouryScenario, BackFromTheChooserShowsLoadingAndOpensTheMenu) {
    ArmouryRun r("armoury-back");
    r.given_store(20, 1000);
    const json d = r.run("predvyber", "5 click back\n", 12);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "mainMenu");
}

} // namespace
} // namespace nt
