/*
 * Resolves a slash-separated path to an object, starting from live objects without a parent.
 */
#include "engine/data/paths.h"

namespace nt {

Object* find_object_by_path(World& world, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (Object* o : world.objects()) {
        if (!o->alive() || o->transform().parent() || o->name() != root) continue;
        // When roots share a name, a failed search under one moves on to the next.
        if (slash == std::string_view::npos) return o;
        if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

} // namespace nt
