#pragma once
// The command line of ninja-trail.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/bindings.h"

namespace nt::app {

struct Options {
    std::string scene = "mainMenu";
    std::optional<int> level;
    bool headless = false;
    long long frames = -1; // run until quit
    int fps = 60;
    std::string replay;
    std::string record;
    std::string prefs_dir;
    unsigned long long seed = 1;
    std::string dump_state;
    std::string screenshot;
    int window_width = 1280;
    int window_height = 720;
    bool fullscreen = false;
    bool help = false;
};

// Parses argv; on a bad flag returns false with a one-line `error`.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
// The synopsis line.
const char* usage();
// --help: the synopsis, every flag with its meaning, and the controls: the rows of the binding
// table (or `bindings_problem` when it did not load) and the keys the game reads itself.
std::string help_text(const std::vector<BindingTable::Row>& bindings, const std::string& bindings_problem);

} // namespace nt::app
