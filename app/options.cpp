#include "app/options.h"

#include <charconv>

namespace nt::app {

const char* usage() {
    return "usage: ninja-trail [--scene NAME] [--level N] [--headless] [--frames N] [--fps N]\n"
           "                   [--replay FILE] [--record FILE] [--prefs DIR] [--seed N]\n"
           "                   [--dump-state FILE] [--screenshot FILE] [--window WxH] [--fullscreen]\n";
}

template <class T>
static bool to_number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) { error = a + " needs a value"; return false; }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") { if (!value(o.scene)) return false; }
        else if (a == "--replay") { if (!value(o.replay)) return false; }
        else if (a == "--record") { if (!value(o.record)) return false; }
        else if (a == "--prefs") { if (!value(o.prefs_dir)) return false; }
        else if (a == "--dump-state") { if (!value(o.dump_state)) return false; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return false; }
        else if (a == "--level") {
            int n = 0;
            if (!value(v)) return false;
            if (!to_number(v, n)) { error = "--level needs a whole number, got '" + v + "'"; return false; }
            o.level = n;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!to_number(v, o.frames) || o.frames < 0) { error = "--frames needs a count, got '" + v + "'"; return false; }
        } else if (a == "--fps") {
            if (!value(v)) return false;
            if (!to_number(v, o.fps) || o.fps < 1 || o.fps > 1000) { error = "--fps needs 1 to 1000, got '" + v + "'"; return false; }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!to_number(v, o.seed)) { error = "--seed needs a whole number, got '" + v + "'"; return false; }
        } else if (a == "--window") {
            if (!value(v)) return false;
            const auto x = v.find('x');
            if (x == std::string::npos || !to_number(v.substr(0, x), o.window_width) ||
                !to_number(v.substr(x + 1), o.window_height) || o.window_width < 64 || o.window_height < 64) {
                error = "--window needs WIDTHxHEIGHT, got '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

} // namespace nt::app
