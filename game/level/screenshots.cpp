/*
 * Turns key presses into screenshot requests to the renderer. Both components build a file name
 * and pass it to RequestScreenshot, which checks for a window, gets the folder from
 * ScreenshotFolder and hands over the full path. One component counts in memory, the other in the
 * preference store.
 */
#include "game/level/screenshots.h"

#include <filesystem>
#include <system_error>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace game {

namespace fs = std::filesystem;

std::string ScreenshotFolder(nt::World& world) {
    const std::string& store = world.store().path();
    if (store.empty()) {
        world.log().line("screenshot: the store is kept in memory, no folder to save into");
        return {};
    }
    // A store at "save/prefs" gives "save/screenshots".
    fs::path folder = fs::path(store).parent_path() / "screenshots";
    std::error_code ec;
    // The error_code overload reports failure without throwing. Its return value is also false for
    // a folder that already exists, so the error and the folder itself are tested instead.
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        world.log().error("screenshot: cannot create ", folder.string());
        return {};
    }
    return folder.string();
}

bool RequestScreenshot(nt::World& world, const std::string& file_name) {
    auto* render = world.subsystem<nt::RenderSystem>();
    // Tested before the folder is requested, so a run without a window creates no directory.
    if (!render || !render->window_open()) {
        world.log().write("screenshot ", file_name, " not taken: no window");
        return false;
    }
    const std::string folder = ScreenshotFolder(world);
    if (folder.empty()) return false;
    const std::string path = (fs::path(folder) / file_name).string();
    render->request_screenshot(path);
    world.log().info("screenshot ", path);
    // True means that the picture was requested, not that the file has been written.
    return true;
}

std::string ScreenFileName(int counter) { return "screen" + std::to_string(counter) + ".png"; }

std::string ResolutionFileName(int width, int height, int number) {
    return "ScreenShot-" + std::to_string(width) + "X" + std::to_string(height) + "-" +
           std::to_string(number) + ".png";
}

NT_DESCRIBE(screenshots, nt::Component) {
    NT_STATE(counter);
    NT_STATE(lastFile);
}

void screenshots::on_frame() {
    auto& in = world().input();
    if (in.key_held(nt::Key::Space)) world().log().info("space");
    if (!in.key_pressed(nt::Key::Space)) return;
    world().log().info("aa");
    // The counter advances before the request, so the first name is "screen1.png" and a refused
    // request still uses up its number.
    counter += 1;
    const std::string name = ScreenFileName(counter);
    if (RequestScreenshot(world(), name)) lastFile = name;
}

NT_DESCRIBE(takeScreenShot, nt::Component) {
    NT_FIELD(reset);
    NT_STATE(resolution);
    NT_STATE(lastFile);
}

void takeScreenShot::on_start() {
    // With the entry gone, get_int falls back to 0 and numbering starts again.
    if (reset) world().store().erase("number");
}

void takeScreenShot::on_frame() {
    if (!world().input().key_pressed(nt::Key::G)) return;
    auto* render = world().subsystem<nt::RenderSystem>();
    // Fullscreen is left before the size is read, because that size goes into the file name.
    if (render && render->window_open()) render->set_fullscreen(false);
    // The window keeps its size; the name carries the size actually saved.
    const nt::ScreenSize size = render ? render->window_size() : nt::ScreenSize{1280, 720};
    resolution = std::to_string(size.width) + "X" + std::to_string(size.height);
    const int number = world().store().get_int("number", 0);
    const std::string name = ResolutionFileName(size.width, size.height, number);
    // The number only advances for a picture actually asked for, so none is skipped.
    if (!RequestScreenshot(world(), name)) return;
    lastFile = name;
    // A picture named with number 4 leaves 5 in the store for the next press, also across runs
    // when the store is a file.
    world().store().set_int("number", number + 1);
}

} // namespace game
