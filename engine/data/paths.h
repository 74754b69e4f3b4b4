#pragma once
// Object paths ("root/child/leaf") as the dump and copies write them.
#include <string_view>

#include "engine/core/world.h"

namespace nt {

// The live object at that path, or null.
Object* find_object_by_path(World& world, std::string_view path);

} // namespace nt
