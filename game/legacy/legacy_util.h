#pragma once
// Small lookups the legacy hero's components share.
#include <string_view>

#include "engine/core/object.h"

namespace game::legacy {

// The first object named `name` under `root` (depth first, inactive ones too), or null.
inline nt::Object* find_named(nt::Object& root, std::string_view name) {
    for (nt::Object* child : root.transform().children()) {
        if (child->name() == name) return child;
        if (nt::Object* o = find_named(*child, name)) return o;
    }
    return nullptr;
}

} // namespace game::legacy
