/*
 * Fills a world with what the game needs and handles the store and screenshot around a run. The
 * functions share no state of their own; they work on the World passed in, and main calls them in
 * a set order: components are registered as the session is built, subsystems are added, the store
 * is prepared, and then the first scene loads. The dump sections and the screenshot come after the
 * last frame, while the window is still open.
 */
#include "app/setup.h"

#include <filesystem>

#include "engine/anim/anim_system.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_components.h"
#include "engine/input/input_system.h"
#include "engine/input/pointer_picking.h"
#include "engine/nav/navigation_mesh.h"
#include "engine/nav/navigation_system.h"
#include "engine/npc/npc.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/services/services.h"
#include "engine/services/waypoint_marker.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/register_game.h"

namespace nt::app {

void register_all_components(ComponentRegistry& registry) {
    register_physics_components(registry);
    register_anim_components(registry);
    register_nav_components(registry);
    register_npc_components(registry);
    register_render_components(registry);
    register_ui_components(registry);
    register_input_components(registry);
    register_audio_components(registry);
    register_services_components(registry);
    register_game_components(registry);
}

bool add_subsystems(World& world, const Options& options, const ComponentRegistry& registry, std::string& error) {
    // Headless worlds open no window, but cameras and visibility still work.
    RenderConfig rc;
    rc.width = options.window_width;
    rc.height = options.window_height;
    rc.fullscreen = options.fullscreen;
    rc.title = "Ninja Trail";
    auto& render = world.add_subsystem<RenderSystem>(world, rc);
    // Tested before the other subsystems are added, so a missing display ends the start early.
    // Headless runs skip the test because they have no window by design.
    if (!options.headless && !render.window_open()) {
        error = "cannot open a window (is there a display?); use --headless to run without one";
        return false;
    }
    world.add_subsystem<InputSystem>(world);
    world.add_subsystem<UiSystem>(world);
    world.add_subsystem<PointerPicking>(); // presses on scene objects, outside the widgets
    world.add_subsystem<PhysicsSystem>(world);
    world.add_subsystem<NavigationSystem>(world); // crowd agents, before animation
    // Gets the registry by address, so the registry has to outlive the world; in main the session
    // holds both and destroys the world first.
    world.add_subsystem<AnimSystem>(&registry);
    AudioConfig ac;
    ac.open_device = !options.headless;
    world.add_subsystem<AudioSystem>(world, ac);
    world.add_subsystem<Services>(world);
    // Comes last, when the engine subsystems above are all in place.
    install_game_content(world);
    return true;
}

void prepare_store(World& world, const Options& options, std::string& note) {
    // The scene test comes first, so a start in the main menu never calls seed_fresh_store and
    // leaves the seeding to the menu.
    if (options.scene != "mainMenu" && seed_fresh_store(world))
        world.log().info("A fresh store: the first-run values are written");
    // Written after the seeding, so the level asked for wins over a first-run value under the same
    // key.
    if (options.level) world.store().set_int("level", start_mission(*options.level, note));
}

std::vector<DumpSection> dump_sections() {
    return {[](World& world, nlohmann::json& out) { dump_widgets(world, out); }};
}

bool save_screenshot(World& world, const std::string& screenshots_dir, const std::string& name) {
    auto* render = world.subsystem<RenderSystem>();
    if (!render || !render->window_open()) {
        world.log().write("No window to take a screenshot from; ", name, " not written");
        return false;
    }
    // Drops any folders: "../a/shot.png" becomes "shot.png", so the file stays inside
    // screenshots_dir. "shots/" leaves an empty name and ".." stays "..", which is why both are
    // refused below.
    const std::string file = std::filesystem::path(name).filename().string();
    if (file.empty() || file == "." || file == "..") {
        world.log().write("Screenshot name '", name, "' is not a file name");
        return false;
    }
    std::error_code ec;
    // The error_code form does not throw; if the folder could not be made, saving the file below
    // fails and is logged.
    std::filesystem::create_directories(screenshots_dir, ec);
    const std::string path = screenshots_dir + "/" + file;
    if (std::string error; !render->save_screenshot(path, &error)) {
        world.log().error("Could not write the screenshot ", path, ": ", error);
        return false;
    }
    world.log().info("Screenshot saved to ", path);
    return true;
}

} // namespace nt::app
