#pragma once
// Small worlds for the tutorial tests, built in code: scripted controls in the input phase,
// the objects a component needs, and a hero-like collider to walk into trigger volumes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collision_box.h"
#include "engine/physics/physics_system.h"
#include "tests/testkit/testkit.h"

namespace game::testing {

// Taps buttons and sets axes in the input phase of the next frame, as a device would.
class ScriptedControls : public nt::Subsystem {
public:
    void tap(std::string control) { taps_.push_back(std::move(control)); }
    void axis(std::string control, float value) { axes_.push_back({std::move(control), value}); }
    void poll_input(nt::World& world) override {
        for (const std::string& c : taps_) world.input().tap_button(c);
        for (const auto& [c, v] : axes_) world.input().set_axis(c, v);
        taps_.clear();
        axes_.clear();
    }

private:
    std::vector<std::string> taps_;
    std::vector<std::pair<std::string, float>> axes_;
};

class TutorialWorld {
public:
    TutorialWorld() : world(nt::testkit::quiet_config()) {
        controls = &world.add_subsystem<ScriptedControls>();
        world.add_subsystem<nt::PhysicsSystem>(world);
    }

    nt::World world;
    ScriptedControls* controls;

    nt::Object& make(const std::string& name, bool active = true, nt::Object* parent = nullptr) {
        nt::Object& o = world.create_object(name, parent ? &parent->transform() : nullptr);
        o.set_active(active);
        return o;
    }
    // An object with a collider, as the engine hands it to trigger handlers.
    nt::Collider& body(const std::string& name, const std::string& tag) {
        nt::Object& o = make(name);
        o.set_tag(tag);
        return o.add<nt::CollisionBox>();
    }
    void step(int frames = 1) { nt::testkit::run_frames(world, frames); }
    void wait(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Runs frames until `done` holds; false when `seconds` of game time passed first.
    bool wait_until(const std::function<bool()>& done, double seconds) {
        const double end = world.clock().time + seconds;
        for (long long frame = 0; !done(); ++frame) {
            if (world.clock().time > end || frame > seconds * 600) return false;
            step();
        }
        return true;
    }
    void tap(const std::string& control) {
        controls->tap(control);
        step();
    }
    void axis(const std::string& control, float value) {
        controls->axis(control, value);
        step();
    }
};

} // namespace game::testing
