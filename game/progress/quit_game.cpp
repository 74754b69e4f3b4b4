/*
 * The press handler only forwards to a free function, which looks up the platform services anew on
 * each call.
 */
#include "game/progress/quit_game.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/services.h"

namespace game {

void quit_application(nt::World& world) {
    if (auto* services = world.subsystem<nt::Services>()) services->quit();
    else world.request_quit();
}

NT_DESCRIBE(QuitGame, nt::Component) {}

void QuitGame::on_pointer_press() { quit_application(world()); }

} // namespace game
