/*
 * Describes the game's stored values in one table of key, type, first-run value and meaning. The
 * table is built on the first call of pref_keys and then shared: seeding writes its first-run
 * values into the store, declaring tells the store their types, and find_pref_key looks up a
 * single row. A new stored value therefore starts with a row in build_table.
 */
#include "game/shared/pref_keys.h"

#include "engine/core/world.h"
#include "game/shared/saved_arrays.h"

namespace game {

// Expands the compact form of an array row: zeros of the given length, with ones at the listed
// positions. Positions outside the array are skipped; the swords row gives 52 entries with 0 and
// 46 set.
std::vector<int> PrefKey::first_run_array() const {
    std::vector<int> out(static_cast<std::size_t>(array_length), 0);
    for (int i : array_ones)
        if (i >= 0 && i < array_length) out[static_cast<std::size_t>(i)] = 1;
    return out;
}

// The bare number is the whole key: mission 7 keeps its stars under "7" and its time under "cas7".
std::string stars_key(int mission) { return std::to_string(mission); }
std::string time_key(int mission) { return "cas" + std::to_string(mission); }
std::string vypnout_key(int item) { return std::string(keys::vypnout_prefix) + std::to_string(item); }

namespace {

// The one builder that lets a row stay unseeded. Such a row still declares its type, but seeding
// passes over it and the value given here is not written.
PrefKey int_key(std::string_view key, bool seeded, int value, std::string_view meaning) {
    PrefKey k;
    k.key = key;
    k.type = PrefType::Int;
    k.seeded = seeded;
    k.int_value = value;
    k.meaning = meaning;
    return k;
}

PrefKey float_key(std::string_view key, float value, std::string_view meaning) {
    PrefKey k;
    k.key = key;
    k.type = PrefType::Float;
    k.seeded = true;
    k.float_value = value;
    k.meaning = meaning;
    return k;
}

PrefKey text_key(std::string_view key, std::string_view value, std::string_view meaning) {
    PrefKey k;
    k.key = key;
    k.type = PrefType::Text;
    k.seeded = true;
    k.text_value = value;
    k.meaning = meaning;
    return k;
}

// Keeps the length and the positions of the ones; the full array is made by first_run_array when
// seeding.
PrefKey array_key(std::string_view key, int length, std::vector<int> ones, std::string_view meaning) {
    PrefKey k;
    k.key = key;
    k.type = PrefType::IntArray;
    k.seeded = true;
    k.array_length = length;
    k.array_ones = std::move(ones);
    k.meaning = meaning;
    return k;
}

// Rows are made in code, since the star and time keys are generated per mission. A key string must
// stay as it is once players have saved values under it.
std::vector<PrefKey> build_table() {
    std::vector<PrefKey> t;
    t.push_back(int_key(keys::ad, true, 0, "first-run marker"));
    t.push_back(int_key(keys::level, true, 1, "mission chosen or being played, 1-30 (31 after the last)"));
    t.push_back(int_key(keys::maxlevel, true, 1, "the next mission to play"));
    for (int n = 1; n <= kMissionCount; ++n)
        t.push_back(int_key(stars_key(n), true, 0, "best star count of the mission (0-3)"));
    // Starts from a marker value and not from 0, which would read as a best time nobody can beat.
    for (int n = 1; n <= kMissionCount; ++n)
        t.push_back(int_key(time_key(n), true, kNeverFinishedTime, "best time of the mission in seconds"));
    // 1000 and not 0, so that player_level gives 1 on a first run.
    t.push_back(float_key(keys::xp, 1000.0f, "experience; the player level is its whole thousands"));
    t.push_back(int_key(keys::levelUP, true, 0, "1 when the last level reached is even"));
    t.push_back(int_key(keys::gold, true, 20, "gold carried"));
    t.push_back(int_key(keys::arrows, true, 0, "normal arrows carried"));
    t.push_back(int_key(keys::arrowsRed, false, 0, "red arrows carried"));
    t.push_back(int_key(keys::shurikens, true, 0, "shurikens carried"));
    // Entry 0 is owned in each of the four arrays, which is what makes the seeded equipment below
    // valid: both luk and indexZbrane start at 0.
    t.push_back(array_key(keys::bowsPole, 17, {0}, "ownership of each bow"));
    // Two swords are owned from the start, the first and number 46.
    t.push_back(array_key(keys::swordsPole, 52, {0, 46}, "ownership of each sword"));
    t.push_back(array_key(keys::macesPole, 40, {0}, "ownership of each mace"));
    t.push_back(array_key(keys::axesPole, 30, {0}, "ownership of each axe"));
    t.push_back(int_key(keys::luk, true, 0, "index of the equipped bow"));
    t.push_back(text_key(keys::zbran, "mec", "family of the melee weapon: mec, sekera, kladivo"));
    t.push_back(int_key(keys::indexZbrane, true, 0, "index of the melee weapon in its family"));
    t.push_back(int_key(keys::dmg, true, 10, "melee damage before the difficulty rule"));
    t.push_back(int_key(keys::dmgLuk, true, 0, "arrow damage bonus before the difficulty rule"));
    t.push_back(int_key(keys::vyber, false, 0, "armoury category: 0 bows, 1 axes, 2 swords, 3 maces, 4 ammunition"));
    t.push_back(int_key(keys::ingame, true, 0, "1 when the armoury was opened from a mission"));
    t.push_back(int_key(keys::postava, true, 0, "index of the chosen hero"));
    t.push_back(int_key(keys::diff, true, 1, "difficulty: 0 easy, 1 normal, 2 hard"));
    t.push_back(float_key(keys::Music, 0.4f, "music volume"));
    t.push_back(float_key(keys::Sound, 1.0f, "sound volume"));
    t.push_back(float_key(keys::VerticalFreeLook, 1.3f, "vertical look sensitivity"));
    t.push_back(float_key(keys::HorizontalFreeLook, 1.3f, "horizontal look sensitivity"));
    t.push_back(float_key(keys::dohled, 100.0f, "far clipping distance of the main camera"));
    t.push_back(int_key(keys::Bloom, true, 0, "bloom choice: 1 on, 0 off"));
    t.push_back(int_key(keys::napoveda, true, 0, "times the mission hint was dismissed"));
    t.push_back(int_key(keys::update, false, 0, "request to refresh the star board"));
    t.push_back(int_key(keys::showToast, true, 0, "the rating prompt was answered"));
    t.push_back(int_key(keys::remindValue, true, 0, "count of legacy mission starts"));
    t.push_back(int_key(keys::tutorialOkno, false, 0, "the tutorial prompt was answered"));
    t.push_back(int_key(keys::tutorialDone, false, 0, "the tutorial was started from the menu"));
    t.push_back(int_key(keys::TutorialNoob, false, 0, "the guided tutorial is done"));
    t.push_back(int_key(keys::tutorial, false, 0, "contextual tips are switched off"));
    t.push_back(int_key(keys::zmacklytlacitko, false, 0, "armoury button pressed last"));
    t.push_back(int_key(keys::SetQualityLevel, false, 0, "quality level chosen in the armoury"));
    t.push_back(int_key(keys::ram, false, 0, "device memory in megabytes"));
    t.push_back(int_key(keys::number, false, 0, "running number of the next screenshot"));
    t.push_back(int_key(keys::Updates, false, 0, "cross-promotion bookkeeping"));
    t.push_back(int_key(keys::poutac, false, 0, "cross-promotion bookkeeping"));
    t.push_back(int_key(keys::index, false, 0, "cross-promotion bookkeeping"));
    t.push_back(int_key(keys::indexNahoda, false, 0, "cross-promotion bookkeeping"));
    return t;
}

} // namespace

std::span<const PrefKey> pref_keys() {
    // Built once, on the first call, and never changed afterwards, so spans and row pointers
    // handed out stay valid until the program ends.
    static const std::vector<PrefKey> table = build_table();
    return table;
}

// A linear scan for the exact key; null means the key has no row in the table.
const PrefKey* find_pref_key(std::string_view key) {
    for (const PrefKey& k : pref_keys())
        if (k.key == key) return &k;
    return nullptr;
}

// Writes without looking at what is stored, so calling it on a used store resets the seeded keys.
// seed_fresh_store checks for an empty store first.
void seed_first_run_values(nt::World& world) {
    auto& store = world.store();
    for (const PrefKey& k : pref_keys()) {
        // Unseeded keys stay absent from the store until something else writes them.
        if (!k.seeded) continue;
        switch (k.type) {
        case PrefType::Int: store.set_int(k.key, k.int_value); break;
        case PrefType::Float: store.set_float(k.key, k.float_value); break;
        case PrefType::Text: store.set_text(k.key, k.text_value); break;
        // Arrays go through SavedArrays, so that they are written in the form its readers expect.
        case PrefType::IntArray: SavedArrays::SetIntArray(world, k.key, k.first_run_array()); break;
        }
    }
}

// Covers unseeded rows as well, since a type is needed whether or not a first value exists.
void declare_pref_types(nt::World& world) {
    using Type = nt::PreferenceStore::Type;
    std::vector<std::string> report;
    // Int and Float map to their own types; Text and IntArray are both declared as Text.
    for (const PrefKey& k : pref_keys())
        world.store().declare(k.key, k.type == PrefType::Int ? Type::Int : k.type == PrefType::Float ? Type::Float : Type::Text,
                              &report);
    // Messages are gathered over the whole table and logged together at the end.
    for (const std::string& line : report) world.log().line(line);
}

} // namespace game
