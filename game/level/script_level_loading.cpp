/*
 * Requests the tomb scene when something enters the volume, and latches once the request succeeds.
 */
#include "game/level/script_level_loading.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"

namespace game {

NT_DESCRIBE(Level_loading, nt::Component) { NT_STATE(loading); }

void Level_loading::on_trigger_enter(nt::Collider&) {
    if (loading) return;
    nt::World& w = world();
    // Set before the load so that a slowed or stopped clock does not carry over.
    w.clock().time_scale = 1;
    // A failed request leaves `loading` false, so the next entry tries again.
    if (auto* scenes = w.subsystem<nt::SceneManager>()) loading = scenes->load("Tomb");
}

} // namespace game
