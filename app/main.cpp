// ninja-trail: the game, windowed or headless.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/setup.h"
#include "engine/core/replay.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/data/state_dump.h"
#include "engine/files/files.h"
#include "game/register_game.h"

namespace fs = std::filesystem;
using namespace nt;

// The signal that asked the game to stop; the frame loop turns it into the world's quit request.
static std::atomic<int> stop_signal{0};
// A signal handler may touch an atomic only when it is lock-free; one that took a lock could
// deadlock against the very thread it interrupted.
static_assert(std::atomic<int>::is_always_lock_free);

// A second signal ends the game at once.
static void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = [](int sig) { stop_signal.store(sig, std::memory_order_relaxed); };
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted, so file reads and writes do not fail
    // with EINTR. SA_RESETHAND restores the default action once a signal is caught, separately for
    // SIGTERM and SIGINT.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Returns 2 so that main can end with `return fail(...)`; status 1 is left for a run that played
// but could not write an output.
static int fail(const std::string& message) {
    // Names from the command line and from files may hold any bytes; the terminal gets none raw.
    std::string shown;
    // Splits at newlines and converts the pieces one by one, so line breaks survive printable().
    // For "a\nb" the pieces start at 0 and 2; then `at` is 4, past the size of 3, and the loop
    // ends. An empty message makes one empty pass.
    for (std::size_t at = 0; at <= message.size();) {
        const std::size_t nl = std::min(message.find('\n', at), message.size());
        if (at) shown += '\n';
        shown += printable(std::string_view(message).substr(at, nl - at), nl - at, false);
        at = nl + 1;
    }
    std::fprintf(stderr, "ninja-trail: %s\n", shown.c_str());
    return 2;
}

// A variable that is set but empty counts as unset. With neither set, the folder is relative to
// the current directory.
static std::string default_prefs_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ninja-trail";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ninja-trail";
    return ".ninja-trail";
}

static std::string content_dir() {
    if (const char* dir = std::getenv("NINJA_TRAIL_CONTENT"); dir && *dir) return dir;
    return std::string(NT_SOURCE_DIR) + "/content";
}

int main(int argc, char** argv) {
    catch_stop_signals(); // before the window library, which keeps a handler already set
    app::Options options;
    std::string error;
    if (!app::parse_options(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return fail(error + "\n" + app::usage());
    // Answered before any folder, log or world is made. A binding table that fails to load becomes
    // a line of the text, and the status stays 0.
    if (options.help) {
        BindingTable bindings;
        std::string problem;
        if (!load_binding_table(content_dir() + "/bindings.json", bindings, problem)) problem = "not loaded: " + problem;
        std::fputs(app::help_text(bindings.rows(), problem).c_str(), stdout);
        return 0;
    }
    if (!is_safe_content_name(options.scene))
        return fail("scene name '" + options.scene + "' may not contain a path");

    const std::string prefs = options.prefs_dir.empty() ? default_prefs_dir() : options.prefs_dir;
    std::error_code ec;
    fs::create_directories(prefs, ec);
    if (ec) return fail("cannot create the preferences folder " + prefs + ": " + ec.message());

    ReplayScript script;
    // Read before the session exists, so a bad replay ends the run before a window opens.
    if (!options.replay.empty() && !load_replay(options.replay, script, error, game_control_names()))
        return fail(error);

    WorldConfig config;
    config.headless = options.headless;
    config.seed = options.seed;
    config.content_dir = content_dir();
    config.store_path = prefs + "/prefs.json";
    config.log_path = prefs + "/ninja-trail.log";
    // Registry, content and world, destroyed in the reverse order at every return below.
    Session session(config, app::register_all_components);
    World& world = session.world();
    if (!session.content().scene_exists(options.scene)) return fail("unknown scene '" + options.scene + "'");
    {
        Log check; // says why in the one line below, not in a line of its own
        check.set_echo_to_stderr(false);
        if (!session.content().is_scene_file(options.scene, check))
            return fail(check.recent().empty() ? "scene '" + options.scene + "' cannot be read" : check.recent().back());
    }

    // Goes in ahead of the input subsystem that add_subsystems adds. The script is moved away
    // here, so later code asks options.replay whether this is a replay.
    if (!options.replay.empty()) world.add_subsystem<ReplayPlayer>(std::move(script));
    if (!app::add_subsystems(world, options, session.registry(), error)) return fail(error);
    auto& scenes = world.add_subsystem<SceneManager>(world, session.content());
    ReplayRecorder* recorder = nullptr;
    if (!options.record.empty()) {
        recorder = &world.add_subsystem<ReplayRecorder>(options.record);
        // Asked at once, so an unwritable path ends the run before a frame is played.
        if (!recorder->ok()) return fail("cannot write the recording " + recorder->error());
    }

    std::string note;
    // Has to come before load_now, so that the first scene finds the level and the first-run
    // values in the store. A note is a warning and the run goes on.
    app::prepare_store(world, options, note);
    if (!note.empty()) std::fprintf(stderr, "ninja-trail: %s\n", note.c_str());
    if (!scenes.load_now(options.scene)) return fail("scene '" + options.scene + "' could not be loaded");

    const float fixed_delta = 1.0f / static_cast<float>(options.fps);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // A negative count, the default, means no limit; `--frames 0` plays nothing and goes straight
    // to the outputs below.
    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        // A signal leaves by the same path as a quit from inside the game, so the outputs after
        // the loop are still written.
        if (const int sig = stop_signal.load(std::memory_order_relaxed); sig && !world.quit_requested()) {
            world.log().write("Ending the game on ", sig == SIGTERM ? "SIGTERM" : "SIGINT");
            world.request_quit();
        }
        if (world.quit_requested()) break;
        // Fixed steps keep the simulated time independent of how fast the machine runs; this
        // branch also never sleeps.
        if (options.headless || !options.replay.empty()) {
            world.step(fixed_delta);
        } else {
            const auto now = clock::now();
            const float real = std::chrono::duration<float>(now - last).count();
            last = now;
            world.step(real);
        }
        if (!options.headless && options.replay.empty()) {
            // Without vsync keep to about the frame rate.
            const auto spent = clock::now() - last;
            // `last` was taken at the start of this frame, so the step counts as spent. At 60 fps
            // the budget is 16666 microseconds, and a frame that took 10000 sleeps for 6666.
            const auto budget = std::chrono::microseconds(1000000 / options.fps);
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }

    // Every output is tried; each failure was said once in the log, and the status tells it.
    bool ok = true;
    // `&=` evaluates its right side even when `ok` is already false; `&&` would skip the remaining
    // outputs after one failure.
    if (!options.screenshot.empty()) ok &= app::save_screenshot(world, prefs + "/screenshots", options.screenshot);
    if (!options.dump_state.empty()) ok &= write_state_dump(world, options.dump_state, app::dump_sections());
    if (recorder) {
        // finish() also fails for a recording that broke during play; that case is not logged
        // again here, but still makes the status 1.
        const bool failed_before = !recorder->ok();
        if (!recorder->finish()) {
            if (!failed_before) world.log().write("Cannot write the recording ", recorder->error());
            ok = false;
        }
    }
    ok &= world.store().flush(true); // reported by the store itself
    return ok ? 0 : 1;
}
