#pragma once
// A headless world with the real scene files, the widget pass, audio and the scene manager,
// for the menu, board and mission-flow tests. Buttons are pressed the way replay "click"
// lines press them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/scenes.h"
#include "engine/data/session.h"
#include "engine/input/input_components.h"
#include "engine/render/render_components.h"
#include "engine/services/services.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/armoury/register_armoury.h"
#include "game/frontend/register_frontend.h"
#include "game/progress/register_progress.h"
#include "game/register_game.h"
#include "tests/testkit/testkit.h"

namespace game::testing {

// Feeds key events in the input phase of the next frame, as a device would.
class ScriptedKeys : public nt::Subsystem {
public:
    void queue(nt::Key key, bool down) { queued_.push_back({key, down}); }
    void poll_input(nt::World& world) override {
        for (const auto& [key, down] : queued_) world.input().set_key(key, down);
        queued_.clear();
    }

private:
    std::vector<std::pair<nt::Key, bool>> queued_;
};

class GameWorld {
public:
    explicit GameWorld(std::string content_dir = std::string(NT_SOURCE_DIR) + "/content")
        : session_(config(content_dir), register_components) {
        nt::World& w = session_.world();
        keys_ = &w.add_subsystem<ScriptedKeys>();
        w.add_subsystem<nt::UiSystem>(w);
        w.add_subsystem<nt::AnimSystem>(nullptr);
        nt::AudioConfig audio;
        audio.open_device = false;
        w.add_subsystem<nt::AudioSystem>(w, audio);
        w.add_subsystem<nt::Services>(w);
        install_game_content(w);
        scenes_ = &w.add_subsystem<nt::SceneManager>(w, session_.content());
    }

    nt::World& world() { return session_.world(); }
    const nt::World& world() const { return session_.world(); }
    nt::PreferenceStore& store() { return world().store(); }
    nt::SceneManager& scenes() { return *scenes_; }
    nt::Log& log() { return world().log(); }

    // Loads a scene at once and runs its first frame.
    void open(const std::string& scene) {
        ASSERT_TRUE(scenes_->load_now(scene)) << scene;
        step();
    }
    void step(int frames = 1) { nt::testkit::run_frames(world(), frames); }
    // Runs frames until `seconds` of game time have passed.
    void wait(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // A tap on the button of that name at the start of the next frame, then that frame.
    void click(const std::string& name) {
        world().input().pending_clicks().push_back(name);
        step();
    }
    void press_key(nt::Key key) {
        keys_->queue(key, true);
        step();
        keys_->queue(key, false);
        step();
    }

    nt::Object* find(const std::string& name) const {
        for (nt::Object* o : world().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    template <class T>
    T* component(const std::string& object_name) const {
        nt::Object* o = find(object_name);
        return o ? o->get<T>() : nullptr;
    }
    bool active(const std::string& name) const {
        nt::Object* o = find(name);
        return o && o->active_in_hierarchy();
    }

private:
    static nt::WorldConfig config(const std::string& content_dir) {
        nt::WorldConfig c = nt::testkit::quiet_config();
        c.content_dir = content_dir;
        return c;
    }
    static void register_components(nt::ComponentRegistry& registry) {
        nt::register_render_components(registry);
        nt::register_ui_components(registry);
        nt::register_audio_components(registry);
        nt::register_anim_components(registry);
        nt::register_input_components(registry);
        // The mission flow, the armoury and the menus; scenes come up without the hero's and
        // the level's components, so these tests drive the controllers alone.
        register_progress_components(registry);
        register_armoury_components(registry);
        register_frontend_components(registry);
    }

    nt::Session session_;
    nt::SceneManager* scenes_ = nullptr;
    ScriptedKeys* keys_ = nullptr;
};

// True when a recent log line contains `part`.
inline bool logged(GameWorld& g, const std::string& part) {
    for (const std::string& l : g.log().recent())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

} // namespace game::testing
