/*
 * Polls two number keys every frame and turns a press into a scene load by position.
 */
#include "game/progress/reload_lvl.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"

namespace game {

NT_DESCRIBE(ReloadLvl, nt::Component) {}

void ReloadLvl::on_frame() {
    auto& input = world().input();
    // -1 means no key this frame; with both pressed, "0" wins.
    int position = -1;
    if (input.key_pressed(nt::Key::Num0)) position = 0;
    else if (input.key_pressed(nt::Key::Num9)) position = 1;
    if (position < 0) return;
    // In a world with no scene manager the press does nothing.
    if (auto* scenes = world().subsystem<nt::SceneManager>()) scenes->load(position);
}

} // namespace game
