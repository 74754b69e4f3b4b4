#include "app/setup.h"

namespace nt::app {

void register_all_components(ComponentRegistry&) {}

bool add_engine_subsystems(World&, const Options&, std::string&) { return true; }

std::vector<DumpSection> dump_sections() { return {}; }

bool save_screenshot(World& world, const std::string& path) {
    world.log().write("No window to take a screenshot from; ", path, " not written");
    return false;
}

} // namespace nt::app
