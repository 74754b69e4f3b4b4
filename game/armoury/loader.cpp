/*
 * Turns a template name into a spawned object, testing for the template's file first so that a
 * missing one gives null and spawn is not called.
 */
#include "game/armoury/loader.h"

#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/data/content.h"

namespace game {

namespace {
std::string_view plain(std::string_view name) {
    constexpr std::string_view prefix = "Prefabs/";
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    return name;
}
} // namespace

bool Loader::Exists(nt::World& world, std::string_view name) {
    name = plain(name);
    if (!nt::is_safe_content_name(name)) return false;
    std::error_code ec;
    // The error_code overload makes a failed lookup count as false instead of throwing.
    return std::filesystem::is_regular_file(world.config().content_dir + "/templates/" + std::string(name) + ".json", ec);
}

nt::Object* Loader::Load(nt::World& world, std::string_view name) {
    if (!Exists(world, name)) return nullptr;
    return world.spawn(plain(name));
}

} // namespace game
