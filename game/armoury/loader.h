#pragma once
// The resource loader: spawns the template stored under "Prefabs/" + name (or plain name),
// or gives nothing when no such template exists.
#include <string_view>

namespace nt {
class Object;
class World;
}

namespace game {

struct Loader {
    // True when content/templates/<name>.json exists (a "Prefabs/" prefix is accepted).
    static bool Exists(nt::World& world, std::string_view name);
    // A new instance of the template, or null (without a log line) when there is none.
    static nt::Object* Load(nt::World& world, std::string_view name);
};

} // namespace game
