#pragma once
// A small world for hero tests: physics, animation and the on-screen controls' input layer,
// a flat ground, the "_Ninja" template, the HUD object and the main camera. Input is scripted
// per frame through `script`, which runs in the input phase like a device would.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/data/session.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_ctrl.h"

namespace game::testing {

class HeroWorld;

struct HeroWorldOptions {
    nt::Vec3 hero_position{0.0f};
    // Extra scene objects (JSON list entries) laid out next to the defaults.
    nlohmann::json extra_objects = nlohmann::json::array();
    // Called after the scene is made and before the first frame (store values, fields).
    std::function<void(HeroWorld&)> before_start;
    bool with_hud = true;
    // Guiskript lists shortened to this many entries (negative: the full lists).
    int short_lists = -1;
    // Adds the audio subsystem (no device), so the hero's sounds can be heard in the dump.
    bool with_audio = false;
    // Lists the Animator before HeroCtrl (the templates list HeroCtrl first).
    bool animator_first = false;
    // Adds the renderer (headless): the main camera gets its lens and its aim animator,
    // particles and weapon looks are drawn objects.
    bool with_render = false;
};

class HeroWorld {
public:
    explicit HeroWorld(HeroWorldOptions options = {});
    ~HeroWorld();

    nt::Session session; // registry, content and world, in the order they go
    nt::World& world;
    HeroCtrl* hero = nullptr;
    nt::Animator* animator = nullptr;
    nt::RigidBody* body = nullptr;

    // Runs in the input phase of every frame, with the number of the frame being run.
    std::function<void(nt::InputState&, long long frame)> script;

    // Runs n frames of 1/60 s.
    void run(int frames);
    // Runs n frames of `dt` seconds (other frame rates).
    void run_at(int frames, float dt);
    // Runs frames until `done` holds or `limit` frames passed; returns the frames run.
    int run_until(const std::function<bool()>& done, int limit);
    nt::Object* find(const std::string& name) const { return world.find_by_name(name); }
    float yaw() const;
    nt::Vec3 position() const { return hero->transform().position(); }
};

// Ground-only scene pieces.
nlohmann::json ground_box(const std::string& name, nt::Vec3 position, nt::Vec3 scale, int layer = 0);
// A wall across the hero's way: `height` high, 4 wide, 0.4 thick, its near face at z = `face`.
nlohmann::json wall_ahead(const std::string& name, float face, float height);

} // namespace game::testing
