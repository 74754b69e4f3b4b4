#pragma once
// A headless game world like the executable's (every component, the executable's subsystems),
// without a store file or log file, for the bench_game cases.
#include <memory>
#include <string>

#include "app/options.h"
#include "app/setup.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"

namespace nt {

struct HeadlessGame {
    std::unique_ptr<Session> session;
    SceneManager* scenes = nullptr;

    HeadlessGame() {
        WorldConfig config;
        config.headless = true;
        config.content_dir = std::string(NT_SOURCE_DIR) + "/content";
        config.log_to_stderr = false;
        session = std::make_unique<Session>(config, app::register_all_components);
        app::Options options;
        options.headless = true;
        std::string error;
        app::add_subsystems(world(), options, session->registry(), error);
        scenes = &world().add_subsystem<SceneManager>(world(), session->content());
    }
    World& world() { return session->world(); }
};

} // namespace nt
