#pragma once
// Developer screenshot keys. Pictures go to the "screenshots" folder beside the preference
// store file; a store kept in memory, or a run without a window, saves nothing and logs.
#include <string>

#include "engine/core/component.h"

namespace nt {
class World;
}

namespace game {

// "<folder of the store file>/screenshots", created on demand; empty (and logged) when the
// store is kept in memory or the folder cannot be made.
std::string ScreenshotFolder(nt::World& world);
// Asks the renderer to save the next frame as `file_name` in the screenshot folder. False
// (and logged) without a window, a renderer or a folder.
bool RequestScreenshot(nt::World& world, const std::string& file_name);

std::string ScreenFileName(int counter);                                  // "screen3.png"
std::string ResolutionFileName(int width, int height, int number);       // "ScreenShot-1280X720-0.png"

// Space: a picture "screen" + counter + ".png" each time the key goes down.
class screenshots : public nt::Component {
    NT_COMPONENT(screenshots)
public:
    int counter = 0;
    std::string lastFile; // path of the last requested picture
    void on_frame() override;
};

// G: switches to a window and saves "ScreenShot-" + resolution + "-" + number + ".png", the
// number kept in the store under "number". `reset` clears it at start.
class takeScreenShot : public nt::Component {
    NT_COMPONENT(takeScreenShot)
public:
    bool reset = false;
    std::string resolution;
    std::string lastFile;
    void on_start() override;
    void on_frame() override;
};

} // namespace game
