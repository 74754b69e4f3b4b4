/*
 * Turns the catalogue JSON into weapon entries and looks them up by name, family or index, beside
 * a fixed table that ties stored "vyber" and "zbran" values to families. The constructor and
 * from_text both hand their text to parse, which fills families_ with the entries and then
 * entries_ with pointers to them. The lookups only read these two lists, and the pointers and
 * spans they return last as long as the catalogue does. install has to run before of, which
 * requires the world to have a catalogue.
 */
#include "game/armoury/armoury_catalogue.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/field_json.h"
#include "engine/data/json_reader.h"
#include "engine/files/files.h"
#include "game/shared/pref_keys.h"

namespace game {

namespace {

// The position of a row has to equal its vyber value, because armoury_category uses the value as
// an index. The row order is also the order in which parse stores the families.
constexpr std::array<ArmouryCategory, 5> kCategories = {{
    {0, "bows", keys::bowsPole, "", "BOWS"},
    {1, "axes", keys::axesPole, "sekera", "AXES"},
    {2, "swords", keys::swordsPole, "mec", "SWORDS"},
    {3, "maces", keys::macesPole, "kladivo", "MACES"},
    {4, "ammunition", "", "", "AMMUNITION"},
}};

// Text is read as hex pairs with an optional '#': "#ff8000" gives 255, 128, 0, so about 1, 0.5, 0
// with alpha 1. The result is written only on success, so a refused colour leaves the caller's
// default in place.
bool read_color(const nlohmann::json& j, nt::Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return false;
        unsigned v[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            try {
                // A pair such as "zz" makes stoul throw, which is turned into a plain refusal.
                v[i] = static_cast<unsigned>(std::stoul(s.substr(i * 2, 2), nullptr, 16));
            } catch (...) {
                return false;
            }
        }
        out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Array values are taken as they stand, neither divided by 255 nor clamped: [1, 0.5, 0] is
        // an orange, and the missing fourth value stays 1.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

} // namespace

std::span<const ArmouryCategory> armoury_categories() { return kCategories; }

const ArmouryCategory* armoury_category(int vyber) {
    if (vyber < 0 || vyber >= static_cast<int>(kCategories.size())) return nullptr;
    return &kCategories[static_cast<std::size_t>(vyber)];
}

const ArmouryCategory* melee_category(std::string_view zbran) {
    // Bows and ammunition have an empty zbran in the table, so without this test an empty text
    // would match the bows.
    if (zbran.empty()) return nullptr;
    for (const ArmouryCategory& c : kCategories)
        if (c.zbran == zbran) return &c;
    return nullptr;
}

int stored_category(nt::World& world, std::string_view who) {
    const int v = world.store().get_int(keys::vyber);
    if (armoury_category(v)) return v;
    // The stored value is left as it is, so each call that meets a bad one logs it again.
    world.log().write(who, ": stored \"vyber\" ", v, " is not a category; showing category 0");
    return 0;
}

std::string_view ammunition_key(std::string_view item_name) {
    if (item_name == "Arrow") return keys::arrows;
    if (item_name == "Red Arrow") return keys::arrowsRed;
    if (item_name == "Shuriken") return keys::shurikens;
    return {};
}

// ---------------------------------------------------------------- catalogue

ArmouryCatalogue::ArmouryCatalogue(nt::World& world, const std::string& path) {
    std::string text, error;
    nt::ReadOptions options; // a few tens of kilobytes; far more is no catalogue
    options.max_bytes = nt::kMaxJsonFileBytes;
    if (nt::read_file(path, text, error, options) != nt::ReadStatus::Ok) {
        world.log().write(error, "; the weapon catalogue cannot be read and the armoury has no weapon looks");
        return;
    }
    parse(world, text, path);
}

ArmouryCatalogue ArmouryCatalogue::from_text(nt::World& world, std::string_view text) {
    // entries_ points into the buffers held by families_. Handing the catalogue over by move keeps
    // those buffers, while a memberwise copy would leave the new list pointing into the old
    // object.
    ArmouryCatalogue c;
    c.parse(world, text, "catalogue text");
    return c;
}

const ArmouryCatalogue& ArmouryCatalogue::install(nt::World& world) {
    // A catalogue that is already there is returned before the path is built, so a second call
    // reads no file.
    if (auto* c = world.subsystem<ArmouryCatalogue>()) return *c;
    return world.add_subsystem<ArmouryCatalogue>(world, world.config().content_dir + "/catalogue/weapons.json");
}

const ArmouryCatalogue& ArmouryCatalogue::of(nt::World& world) {
    return world.required_subsystem<ArmouryCatalogue>("weapon catalogue");
}

void ArmouryCatalogue::parse(nt::World& world, std::string_view text, const std::string& source) {
    // The last argument turns exceptions off, and broken text comes back as a discarded value. The
    // contains test has to come before doc["families"], since reading a missing key of a const
    // object is undefined.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("families") || !doc["families"].is_object()) {
        world.log().write(source, ": not a weapon catalogue (no \"families\" object)");
        return;
    }
    // The loop follows the fixed table and not the keys of the document. A family missing from the
    // file is still stored, with no entries, and a family the table does not know is ignored
    // without a log line.
    for (const ArmouryCategory& cat : kCategories) {
        Family fam;
        fam.name = std::string(cat.family);
        auto it = doc["families"].find(fam.name);
        if (it != doc["families"].end() && it->is_array()) {
            for (const nlohmann::json& e : *it) {
                if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                    world.log().write(source, ": an entry of ", fam.name, " has no name; skipped");
                    continue;
                }
                WeaponEntry w;
                w.name = e["name"].get<std::string>();
                w.family = fam.name;
                // The index counts accepted entries: if the second of three has no name, the third
                // gets index 1.
                w.index = static_cast<int>(fam.entries.size());
                // A number that does not fit is refused, never wrapped.
                auto whole = [&](const char* key, int& out) {
                    // A missing key keeps the default in silence. A refused value, such as a price
                    // of "ten", gets the default back whatever json_int left in out.
                    const int fallback = out;
                    if (auto n = e.find(key); n != e.end() && !nt::json_int(*n, out)) {
                        out = fallback;
                        world.log().write(source, ": ", w.name, ": \"", key, "\" is not a whole number; ", fallback, " used");
                    }
                };
                whole("price", w.price);
                whole("level", w.level);
                whole("damage", w.damage);
                if (auto look = e.find("look"); look != e.end() && look->is_object()) {
                    WeaponShape& s = w.shape;
                    s.kind = look->value("kind", s.kind);
                    // A refused style becomes 0 without a log line, unlike the three numbers
                    // above.
                    if (auto st = look->find("style"); st != look->end() && !nt::json_int(*st, s.style)) s.style = 0;
                    s.length = look->value("length", s.length);
                    s.width = look->value("width", s.width);
                    const std::pair<const char*, nt::Color*> colours[] = {
                        {"metal", &s.metal}, {"trim", &s.trim}, {"grip", &s.grip}, {"glow", &s.glow}};
                    for (const auto& [key, out] : colours)
                        if (auto c = look->find(key); c != look->end() && !c->is_null() && !read_color(*c, *out))
                            world.log().write(source, ": ", w.name, ": colour \"", key, "\" is not a colour");
                }
                fam.entries.push_back(std::move(w));
            }
        }
        families_.push_back(std::move(fam));
    }
    // Pointers are taken only now that no entries vector will grow any more. Taken inside the loop
    // above, they would dangle as soon as a push_back moved the entries.
    entries_.clear();
    for (const Family& f : families_)
        for (const WeaponEntry& e : f.entries) entries_.push_back(&e);
}

// The first match in table order wins, so a name used by both a bow and an axe gives the bow. The
// form with a family name tells them apart.
const WeaponEntry* ArmouryCatalogue::find(std::string_view name) const {
    for (const WeaponEntry* e : entries_)
        if (e->name == name) return e;
    return nullptr;
}

const WeaponEntry* ArmouryCatalogue::find(std::string_view family_name, std::string_view name) const {
    for (const WeaponEntry& e : family(family_name))
        if (e.name == name) return &e;
    return nullptr;
}

std::span<const WeaponEntry> ArmouryCatalogue::family(std::string_view name) const {
    for (const Family& f : families_)
        if (f.name == name) return f.entries;
    return {};
}

const WeaponEntry* ArmouryCatalogue::at(std::string_view family_name, int index) const {
    auto list = family(family_name);
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// Starting from 0 means that an empty or unknown family gives 0, so a caller that divides by the
// result has to test it first.
int ArmouryCatalogue::max_damage(std::string_view family_name) const {
    int best = 0;
    for (const WeaponEntry& e : family(family_name)) best = std::max(best, e.damage);
    return best;
}

} // namespace game
