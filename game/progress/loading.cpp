/*
 * A coroutine starts a scene load and copies its progress to the slider once a frame until it is
 * done.
 */
#include "game/progress/loading.h"

#include <memory>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"

namespace game {

// The bar and the scene name are taken by value, so the coroutine keeps its own copies across each
// wait.
nt::Routine PlayLoading(nt::World& world, nt::CompRef<nt::Slider> bar, std::string scene, bool show_bar) {
    if (show_bar)
        if (nt::Slider* s = bar.get()) s->object().set_active(true);
    auto* scenes = world.subsystem<nt::SceneManager>();
    if (!scenes) {
        world.log().write("No scene manager to load '", scene, "'");
        co_return;
    }
    const std::shared_ptr<nt::SceneLoad> load = scenes->load_async(scene);
    while (!load->done) {
        co_await nt::next_frame();
        // Looked up anew after each wait, since the slider may be gone by then.
        if (nt::Slider* s = bar.get()) s->set_value(load->progress);
    }
    world.log().info("load done");
}

NT_DESCRIBE(Loading, nt::Component) {
    NT_FIELD(loadingBar);
    NT_FIELD(scena);
}

void Loading::on_create() { start_routine(PlayLoading(world(), loadingBar, scena, false)); }

} // namespace game
