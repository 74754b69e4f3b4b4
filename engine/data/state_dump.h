#pragma once
// The state dump: scene, clock, store and every object with its components' fields, as JSON.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"

namespace nt {

// Adds a section to the dump (the widget list, for instance).
using DumpSection = std::function<void(World&, nlohmann::json&)>;

nlohmann::json make_state_dump(World& world, const std::vector<DumpSection>& sections = {});
// Writes the dump; false (and a log line) when the file cannot be written. A regular file is
// replaced in one step; a link is followed, a pipe or device written through (a pipe without
// a reader is refused), a folder refused.
bool write_state_dump(World& world, const std::string& path, const std::vector<DumpSection>& sections = {});

} // namespace nt
