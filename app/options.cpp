/*
 * Turns the argument strings into an Options and builds the text that explains them. parse_options
 * walks the arguments once, left to right, and stops at the first bad one; help_text lays out
 * fixed tables around the binding rows its caller has loaded. The parser and the tables are not
 * linked, so a new flag has to be entered in usage(), kFlags and parse_options alike. Nothing here
 * keeps state between calls or prints: text and errors go back to the caller.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>

namespace nt::app {

const char* usage() {
    return "usage: ninja-trail [--scene NAME] [--level N] [--headless] [--frames N] [--fps N]\n"
           "                   [--replay FILE] [--record FILE] [--prefs DIR] [--seed N]\n"
           "                   [--dump-state FILE] [--screenshot FILE] [--window WxH] [--fullscreen]\n";
}

namespace {

// One row of a help table. The pointers refer to string literals, so rows need no ownership and
// the tables can be constexpr.
struct Line {
    const char* left;
    const char* right;
};

// Text for --help alone: defaults and ranges are repeated by hand from Options and parse_options
// and have to be changed together with them.
constexpr Line kFlags[] = {
    {"--scene NAME", "start in that scene instead of \"mainMenu\" (names only, no paths), e.g. gym"},
    {"--level N", "store \"level\" = N first: --scene 1_les --level 3 plays mission 3 (1 to 30)"},
    {"--headless", "no window, no audio device; fixed time steps"},
    {"--frames N", "stop after N frames (windowed too)"},
    {"--fps N", "frame rate of headless runs and replays (default 60)"},
    {"--replay FILE", "feed recorded input; the run uses fixed steps"},
    {"--record FILE", "write the player's input in the replay format"},
    {"--prefs DIR", "keep the store, log and screenshots in DIR"},
    {"--seed N", "seed of the random numbers (default 1)"},
    {"--dump-state FILE", "write the world as JSON at exit"},
    {"--screenshot FILE", "save a PNG of the last frame into the screenshots folder (windowed)"},
    {"--window WxH", "window size (default 1280x720)"},
    {"--fullscreen", "fullscreen window"},
    {"-h, --help", "show this help and exit"},
};

// What each control of the binding table does.
constexpr Line kControlMeanings[] = {
    {"Vertical", "run forward / back"},
    {"Horizontal", "step left / right"},
    {"HorizontalFreeLook", "look left / right"},
    {"VerticalFreeLook", "look up / down"},
    {"Up", "move forward; in a fight, evade"},
    {"Down", "move back; in a fight, evade"},
    {"Left", "move left; in a fight, evade"},
    {"Right", "move right; in a fight, evade"},
    {"Jump", "jump, wall-run jump, let go of a wall"},
    {"Attack", "strike; hold to draw the bow, let go to shoot"},
    {"Kick", "kick"},
    {"Weapon", "draw or put away the blade"},
    {"WeaponLuk", "draw or put away the bow"},
    {"weaponShuriken", "throw a shuriken"},
    {"weaponShurikenTutorial", "throw a shuriken (training)"},
    {"Climb", "climb; stand up after a fall"},
    {"PushButton", "push or pull a block, work a switch"},
    {"Next", "next tutorial page"},
    {"key Escape", "pause / back"},
};

// Exact, case-sensitive match: "weaponShuriken" is found, "WeaponShuriken" is not. A control
// without an entry gives an empty text, so its row is still listed with its keys.
std::string_view meaning_of(std::string_view control) {
    for (const Line& l : kControlMeanings)
        if (control == l.left) return l.right;
    return "";
}

constexpr Line kDirectKeys[] = {
    {"W A S D", "move; a double tap evades"},
    {"Left Shift / V", "sprint / sneak"},
    {"H, J, K", "dance"},
    {"Z", "fly (debug)"},
    {"E", "operate a lever"},
    {"G or Space", "screenshot"},
    {"Escape", "pause / back; quits from the main menu"},
    {"F11 / F1", "fullscreen / developer overlay"},
    {"mouse", "drag on the right half of the screen to look; press the on-screen buttons to act"},
};

// Pads `left` to `width`, and puts at least one space after a text that fills or exceeds it.
// "--fps N" has 7 characters, so at width 20 it gets 13 spaces.
void column(std::string& out, std::string_view left, std::size_t width, std::string_view right) {
    out += "  ";
    out += left;
    out.append(left.size() < width ? width - left.size() : 1, ' ');
    out += right;
    out += '\n';
}

} // namespace

// Takes the problem as text instead of failing, so the flags and fixed keys are shown even when
// there are no binding rows.
std::string help_text(const std::vector<BindingTable::Row>& bindings, const std::string& bindings_problem) {
    std::string out = usage();
    out += "\nOptions:\n";
    for (const Line& l : kFlags) column(out, l.left, 20, l.right);
    out += "\nControls (content/bindings.json; keyboard, then gamepad):\n";
    if (!bindings_problem.empty()) out += "  " + bindings_problem + "\n";
    // A first pass finds the widest entry of the three columns, plus 2 for the gap; the second
    // pass prints. A longest control of 10 characters makes `width` 12.
    std::size_t width = 0, meanings = 0, keys = 0;
    for (const auto& r : bindings) {
        width = std::max(width, r.control.size() + 2);
        meanings = std::max(meanings, meaning_of(r.control).size() + 2);
        keys = std::max(keys, r.keyboard.size() + 2);
    }
    for (const auto& r : bindings) {
        const std::string_view meaning = meaning_of(r.control);
        std::string right(meaning);
        // Cannot underflow: the first pass made `meanings` at least 2 more than this size, and
        // `keys` likewise below. The gamepad column is last and needs no padding.
        right.append(meanings - meaning.size(), ' ');
        right += r.keyboard;
        right.append(keys - r.keyboard.size(), ' ');
        right += r.gamepad;
        column(out, r.control, width, right);
    }
    out += "\nKeys the game reads itself:\n";
    for (const Line& l : kDirectKeys) column(out, l.left, 20, l.right);
    return out;
}

// Accepts a string only if the number uses all of it: "12" passes, "12a" stops at the 'a' and
// fails. Empty text, leading spaces, a plus sign and values too large for T fail too, as does a
// minus sign when T is unsigned. `out` may have been written even when the result is false, as
// with "12a".
template <class T>
static bool to_number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Fields are written as the flags are met, so a repeated flag keeps its last value, and after a
// false return `o` may be partly filled. Callers should use it only on true.
bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures `i` by reference: taking a value also moves the loop past it, so the value is
        // not read as a flag. The next argument is taken whatever it looks like.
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
            // Parsed into a local because `level` is optional and has to stay empty when the flag
            // is absent. The mission range is not checked here; prepare_store passes the number
            // through start_mission.
            int n = 0;
            if (!value(v)) return false;
            if (!to_number(v, n)) { error = "--level needs a whole number, got '" + v + "'"; return false; }
            o.level = n;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Refusing negatives leaves the default of -1 as the one way to say "no limit".
            if (!to_number(v, o.frames) || o.frames < 0) { error = "--frames needs a count, got '" + v + "'"; return false; }
        } else if (a == "--fps") {
            if (!value(v)) return false;
            // The lower bound keeps main from dividing by zero; the upper one keeps its frame
            // budget at 1000 microseconds or more.
            if (!to_number(v, o.fps) || o.fps < 1 || o.fps > 1000) { error = "--fps needs 1 to 1000, got '" + v + "'"; return false; }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!to_number(v, o.seed)) { error = "--seed needs a whole number, got '" + v + "'"; return false; }
        } else if (a == "--window") {
            if (!value(v)) return false;
            const auto x = v.find('x');
            // "1280x720" splits at index 4 into "1280" and "720". "1280x" fails on the empty
            // height and "1280x720x2" on the leftover "x2", since the split is at the first x.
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
