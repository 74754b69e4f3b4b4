#pragma once
// The armoury's categories and the weapon catalogue (content/catalogue/weapons.json): every
// bow, axe, sword, mace and ammunition item with its price, level, damage and the shape it is
// built from. The shop scenes carry their own copies of prices and levels; the catalogue is
// what weapon looks and the loadout builder read by name.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"

namespace nt {
class World;
}

namespace game {

// One armoury category, by the value of "vyber".
struct ArmouryCategory {
    int vyber;
    std::string_view family;     // catalogue family: "bows", "axes", "swords", "maces", "ammunition"
    std::string_view pole_key;   // ownership array key; empty for ammunition
    std::string_view zbran;      // "zbran" written when a melee item is selected; empty otherwise
    std::string_view title;      // shown on screen
};

// 0 bows, 1 axes, 2 swords, 3 maces, 4 ammunition.
std::span<const ArmouryCategory> armoury_categories();
// The category of a "vyber" value, or null outside 0..4.
const ArmouryCategory* armoury_category(int vyber);
// The category whose "zbran" value this is ("mec", "sekera", "kladivo"), or null.
const ArmouryCategory* melee_category(std::string_view zbran);
inline constexpr int kAmmunitionCategory = 4;

// "vyber" from the store; outside 0..4 it is 0, with a log line naming `who`.
int stored_category(nt::World& world, std::string_view who);

// Stock key of an ammunition item by its object name ("Arrow" -> "arrows", "Red Arrow" ->
// "arrowsRed", "Shuriken" -> "shurikens"); empty for any other name.
std::string_view ammunition_key(std::string_view item_name);

// How a weapon is built from primitive shapes.
struct WeaponShape {
    std::string kind = "sword";  // sword, axe, mace, bow, arrow, shuriken
    int style = 0;
    float length = 1;            // blade, shaft or limb length in world units
    float width = 0.05f;
    nt::Color metal{0.8f, 0.82f, 0.86f, 1};
    nt::Color trim{0.6f, 0.5f, 0.2f, 1};
    nt::Color grip{0.2f, 0.12f, 0.1f, 1};
    nt::Color glow{0, 0, 0, 1};  // emission of the edge; black for none
};

struct WeaponEntry {
    std::string name;
    std::string family;
    int index = 0;       // position in its family (ownership-list order)
    int price = 0;
    int level = 1;       // player level needed to buy it
    int damage = 0;      // weapons; for ammunition the count one purchase adds
    WeaponShape shape;
};

// The catalogue of one world, read once from the content folder.
class ArmouryCatalogue : public nt::Subsystem {
public:
    // Reads `path`; a missing or broken file leaves the catalogue empty (and logs).
    ArmouryCatalogue(nt::World& world, const std::string& path);
    // Parses catalogue JSON text (tests).
    static ArmouryCatalogue from_text(nt::World& world, std::string_view text);

    // Reads content/catalogue/weapons.json into the world's catalogue, at set-up; a world
    // that has one keeps it.
    static const ArmouryCatalogue& install(nt::World& world);
    // The world's catalogue, which must be installed.
    static const ArmouryCatalogue& of(nt::World& world);

    const WeaponEntry* find(std::string_view name) const;
    const WeaponEntry* find(std::string_view family, std::string_view name) const;
    // Entries of a family in order; empty for an unknown family.
    std::span<const WeaponEntry> family(std::string_view family) const;
    // Entry `index` of a family, or null.
    const WeaponEntry* at(std::string_view family, int index) const;
    bool empty() const { return entries_.empty(); }
    // Highest damage (or count) in a family, for bars.
    int max_damage(std::string_view family) const;

private:
    ArmouryCatalogue() = default;
    void parse(nt::World& world, std::string_view text, const std::string& source);
    struct Family {
        std::string name;
        std::vector<WeaponEntry> entries;
    };
    std::vector<Family> families_;
    std::vector<const WeaponEntry*> entries_;
};

} // namespace game
