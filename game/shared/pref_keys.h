#pragma once
// Every key the game keeps in the preference store, with its type and the value the first
// run writes. The main menu seeds the store from this table when the key "ad" is absent.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nt {
class World;
}

namespace game {

enum class PrefType { Int, Float, Text, IntArray };

struct PrefKey {
    std::string key;
    PrefType type = PrefType::Int;
    bool seeded = false;       // written on the first run
    int int_value = 0;         // Int
    float float_value = 0;     // Float
    std::string text_value;    // Text
    int array_length = 0;      // IntArray: entries, all 0 ...
    std::vector<int> array_ones; // ... except these indices, which are 1
    std::string meaning;

    // The first-run array of an IntArray key.
    std::vector<int> first_run_array() const;
};

// The whole table, in a fixed order ("ad" first). Built once, never changed.
std::span<const PrefKey> pref_keys();
// The entry of a key, or null. "1" .. "30" and "cas1" .. "cas30" are entries of their own.
const PrefKey* find_pref_key(std::string_view key);

// Writes every seeded key with its first-run value (the arrays in their text encoding).
void seed_first_run_values(nt::World& world);

// Tells the store the type of every key, so that a value found under another type is kept
// where it converts exactly and otherwise kept aside with a copy of the file (and logged).
void declare_pref_types(nt::World& world);

// Key names used from code.
namespace keys {
inline constexpr std::string_view ad = "ad";
inline constexpr std::string_view level = "level";
inline constexpr std::string_view maxlevel = "maxlevel";
inline constexpr std::string_view xp = "xp";
inline constexpr std::string_view levelUP = "levelUP";
inline constexpr std::string_view gold = "gold";
inline constexpr std::string_view arrows = "arrows";
inline constexpr std::string_view arrowsRed = "arrowsRed";
inline constexpr std::string_view shurikens = "shurikens";
inline constexpr std::string_view bowsPole = "bowsPole";
inline constexpr std::string_view swordsPole = "swordsPole";
inline constexpr std::string_view macesPole = "macesPole";
inline constexpr std::string_view axesPole = "axesPole";
inline constexpr std::string_view luk = "luk";
inline constexpr std::string_view zbran = "zbran";
inline constexpr std::string_view indexZbrane = "indexZbrane";
inline constexpr std::string_view dmg = "dmg";
inline constexpr std::string_view dmgLuk = "dmgLuk";
inline constexpr std::string_view vyber = "vyber";
inline constexpr std::string_view ingame = "ingame";
inline constexpr std::string_view postava = "postava";
inline constexpr std::string_view diff = "diff";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view VerticalFreeLook = "VerticalFreeLook";
inline constexpr std::string_view HorizontalFreeLook = "HorizontalFreeLook";
inline constexpr std::string_view dohled = "dohled";
inline constexpr std::string_view Bloom = "Bloom";
inline constexpr std::string_view napoveda = "napoveda";
inline constexpr std::string_view update = "update";
inline constexpr std::string_view showToast = "showToast";
inline constexpr std::string_view remindValue = "remindValue";
inline constexpr std::string_view tutorialOkno = "tutorialOkno";
inline constexpr std::string_view tutorialDone = "tutorialDone";
inline constexpr std::string_view TutorialNoob = "TutorialNoob";
inline constexpr std::string_view tutorial = "tutorial";
inline constexpr std::string_view zmacklytlacitko = "zmacklytlacitko";
inline constexpr std::string_view SetQualityLevel = "SetQualityLevel";
inline constexpr std::string_view ram = "ram";
inline constexpr std::string_view number = "number";
inline constexpr std::string_view Updates = "Updates";
inline constexpr std::string_view poutac = "poutac";
inline constexpr std::string_view index = "index";
inline constexpr std::string_view indexNahoda = "indexNahoda";
inline constexpr std::string_view Update = "Update";
// Built at run time: "vypnout" followed by an item index in decimal.
inline constexpr std::string_view vypnout_prefix = "vypnout";
} // namespace keys

// "1" .. "30": best star count of mission n; "cas1" .. "cas30": its best time in seconds.
std::string stars_key(int mission);
std::string time_key(int mission);
// "vypnout" + i.
std::string vypnout_key(int item);

// Best time of a mission that was never finished.
inline constexpr int kNeverFinishedTime = 999999;
inline constexpr int kMissionCount = 30;

} // namespace game
