// The game's modules stack one way: a module includes engine/ public headers, game/shared/
// and the modules below it, never one beside or above it. engine/ never includes game/, and
// app/ reaches the game only through game/register_game.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Height of each game module; a module may include modules of a smaller height. legacy
// stands beside hero: neither includes the other.
const std::map<std::string, int>& module_heights() {
    static const std::map<std::string, int> heights = {
        {"shared", 0}, {"progress", 1}, {"hero", 2},     {"legacy", 2},    {"combat", 3},
        {"level", 4},  {"tutorial", 5}, {"armoury", 6}, {"frontend", 7},
    };
    return heights;
}

struct Include {
    std::string file; // relative to the source root
    int line;
    std::string path; // what is included
};

std::string root() { return NT_SOURCE_DIR; }

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inl";
}

// Every quoted or bracketed include of the sources under `folder` (relative to the root).
std::vector<Include> includes_under(const std::string& folder) {
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Include> out;
    const fs::path base = fs::path(root()) / folder;
    if (!fs::exists(base)) return out;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(base))
        if (entry.is_regular_file() && is_source(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(text, m, include_line)) continue;
            const std::string path = m[2].str();
            // Bracketed includes are the standard library and third-party headers, unless they
            // name one of our own folders.
            if (m[1].str() == "<" && path.rfind("engine/", 0) != 0 && path.rfind("game/", 0) != 0) continue;
            out.push_back({fs::relative(file, root()).generic_string(), number, path});
        }
    }
    return out;
}

// The module a path under game/ belongs to; empty for files at game/'s top level.
std::optional<std::string> game_module_of(const std::string& path) {
    if (path.rfind("game/", 0) != 0) return std::nullopt;
    const std::string rest = path.substr(5);
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return std::string();
    return rest.substr(0, slash);
}

bool private_engine_header(const std::string& path) {
    return path.find("/detail/") != std::string::npos || path.find("_internal.h") != std::string::npos ||
           path.find("_private.h") != std::string::npos;
}

std::string where(const Include& inc) { return inc.file + ":" + std::to_string(inc.line) + ": "; }

// Everything wrong with the includes of game/, one line per fault.
std::vector<std::string> game_layer_faults() {
    std::vector<std::string> faults;
    const auto& heights = module_heights();
    for (const Include& inc : includes_under("game")) {
        const std::string from = game_module_of(inc.file).value_or("");
        if (!from.empty() && !heights.count(from)) {
            faults.push_back(where(inc) + "game/" + from + " has no place in the module order (add it to the table)");
            continue;
        }
        if (inc.path.rfind("engine/", 0) == 0) {
            if (private_engine_header(inc.path))
                faults.push_back(where(inc) + inc.path + " is private to its engine module");
            continue;
        }
        const std::optional<std::string> to = game_module_of(inc.path);
        if (!to) {
            faults.push_back(where(inc) + "\"" + inc.path + "\" is neither engine/ nor game/ (name headers from the root)");
            continue;
        }
        if (from.empty()) continue; // game/register_game.cpp registers every module
        if (to->empty()) {
            faults.push_back(where(inc) + "game/" + from + " includes " + inc.path + ", which only app/ may include");
            continue;
        }
        if (*to == from) continue;
        const auto target = heights.find(*to);
        if (target == heights.end()) {
            faults.push_back(where(inc) + inc.path + " is in no module of the order");
            continue;
        }
        if (target->second >= heights.at(from))
            faults.push_back(where(inc) + "game/" + from + " includes " + inc.path + ": " + *to +
                             " is not below " + from);
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(GameLayers, IncludesRunOneWay) {
    ASSERT_FALSE(includes_under("game").empty()) << "no game sources under " << root();
    const std::vector<std::string> faults = game_layer_faults();
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(GameLayers, EngineNeverIncludesTheGame) {
    std::vector<std::string> faults;
    for (const Include& inc : includes_under("engine"))
        if (game_module_of(inc.path)) faults.push_back(where(inc) + "the engine includes " + inc.path);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(GameLayers, AppReachesTheGameThroughOnePlace) {
    std::vector<std::string> faults;
    for (const Include& inc : includes_under("app"))
        if (game_module_of(inc.path) && inc.path != "game/register_game.h")
            faults.push_back(where(inc) + "app/ includes " + inc.path + "; only game/register_game.h is its way in");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

} // namespace
