// Animation cost per character: 200 humanoids in the game's looks running a locomotion and
// combat controller of the hero's poses (blend tree, transitions, events), posed and written
// to their bone objects every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "game/hero/hero_poses.h"

using namespace nt;
using namespace nt::literals;

namespace {

const char* kController = R"({
  "parameters": {"AxisX": "float", "AxisY": "float", "Attack1": "bool", "Grounded": {"type": "bool", "default": true},
                 "GetHit": "trigger", "Jump": "bool"},
  "layers": [
   {"name": "Base", "default": "MoveTree", "states": [
     {"name": "MoveTree", "tag": "MoveTree", "blend": {"x": "AxisX", "y": "AxisY", "children": [
        {"pose": "idle", "at": [0, 0]}, {"pose": "walk", "at": [0, 0.5]}, {"pose": "run", "at": [0, 1]},
        {"pose": "walk_back", "at": [0, -1]}, {"pose": "strafe_l", "at": [-1, 0]}, {"pose": "strafe_r", "at": [1, 0]}]},
      "transitions": [{"to": "SwordCombo_L.slash1", "when": "Attack1", "duration": 0.1},
                      {"to": "Jump", "when": ["Jump", "Grounded"], "duration": 0.1}]},
     {"name": "slash1", "machine": "SwordCombo_L", "tag": "Attack1", "pose": "slash1",
      "events": [{"at": 0.5, "call": "Hit", "arg": 1}],
      "transitions": [{"to": "SwordCombo_L.slash2", "when": "Attack1", "exit_time": 0.8, "duration": 0.1},
                      {"to": "MoveTree", "exit_time": 0.95, "duration": 0.2}]},
     {"name": "slash2", "machine": "SwordCombo_L", "tag": "Attack1", "pose": "slash2",
      "transitions": [{"to": "MoveTree", "exit_time": 0.95, "duration": 0.2}]},
     {"name": "Jump", "tag": "Jump", "pose": "jump", "transitions": [{"to": "MoveTree", "exit_time": 1, "duration": 0.2}]},
     {"name": "Hit", "tag": "GetHit", "pose": "get_hit", "transitions": [{"to": "MoveTree", "exit_time": 1, "duration": 0.1}]}],
    "transitions": [{"from": "*", "to": "Hit", "when": "GetHit", "duration": 0.05}]},
   {"name": "Torso", "weight": 0.5, "mask": "upper", "states": [{"name": "Guard", "pose": "sword_idle"}]}
  ]
})";

// The world owns the subsystem and the animators; the raw pointers are shortcuts that hold as long
// as `world` does.
struct Crowd {
    std::unique_ptr<World> world;
    AnimSystem* sys = nullptr;
    std::vector<Animator*> animators;

    explicit Crowd(int n) {
        WorldConfig c;
        c.headless = true;
        c.log_to_stderr = false;
        c.content_dir = std::string(NT_SOURCE_DIR) + "/content"; // the game's looks
        world = std::make_unique<World>(c);
        sys = &world->add_subsystem<AnimSystem>();
        // Has to run before the controller is parsed, because the parser is given this pose
        // library.
        game::add_hero_poses(sys->poses());
        ControllerAsset asset;
        std::string err;
        parse_controller_text(kController, sys->poses(), asset, err);
        // Stored under the name that the animators below put in `controller`; the two strings have
        // to match.
        sys->add_controller("crowd", std::move(asset));
        const char* looks[] = {"ninja", "ninja_elder", "barbarian", "archer", "mummy"};
        world->begin_batch();
        for (int i = 0; i < n; ++i) {
            Object& o = world->create_object("npc" + std::to_string(i));
            // A grid of 20 to a row, 2 units apart: i = 45 stands at x = 10, z = 4.
            o.transform().set_position(Vec3(static_cast<float>(i % 20) * 2.0f, 0, static_cast<float>(i / 20) * 2.0f));
            // The 5 is the length of `looks` and has to change with it. With 200 characters, 40
            // get each look.
            o.add<HumanoidRig>().look = looks[i % 5];
            Animator& a = o.add<Animator>();
            a.controller = "crowd";
            animators.push_back(&a);
        }
        world->end_batch();
    }

    // What game code does each frame: steer the parameters, now and then attack or get hit.
    void drive(long frame) {
        for (std::size_t i = 0; i < animators.size(); ++i) {
            Animator& a = *animators[i];
            // Shifts the characters by 7 frames from one to the next, so that they do not all
            // turn, attack and get hit in the same frame.
            long k = frame + static_cast<long>(i) * 7;
            // x steps through -1, 0, 1 every 90 frames and y through 0, 1/3, 2/3, 1 every 60. At k
            // = 200, 200 / 90 is 2 and 200 / 60 is 3, so both x and y are 1.
            float x = static_cast<float>((k / 90) % 3) - 1.0f;
            float y = static_cast<float>((k / 60) % 4) / 3.0f;
            a.set_float("AxisX"_id, x, 0.15f, 1.0f / 60.0f);
            a.set_float("AxisY"_id, y, 0.15f, 1.0f / 60.0f);
            // Held for 40 of every 240 frames: k = 250 gives 10, so the attack is on.
            a.set_bool("Attack1"_id, (k % 240) < 40);
            if (k % 300 == 0) a.set_trigger("GetHit"_id);
            // Has to follow the line that sets Attack1: late in a slash it overrides the hold, so
            // animate() sees false in this frame.
            if (a.current_state().is_tag("Attack1"_id) && a.current_state().normalized_time > 0.9f) a.set_bool("Attack1"_id, false);
        }
    }
};

void BM_AnimateCharacters(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd crowd(n);
    long frame = 0;
    // Two simulated seconds before timing, so first-use work is done and the characters have
    // spread over their states.
    for (int i = 0; i < 120; ++i) {
        crowd.drive(frame++);
        crowd.sys->animate(*crowd.world, 1.0f / 60.0f);
    }
    double total_us = 0;
    for (auto _ : state) {
        // Timed by hand to feed the counter below; the span covers the steering as well as the
        // animation.
        auto t0 = std::chrono::steady_clock::now();
        crowd.drive(frame++);
        crowd.sys->animate(*crowd.world, 1.0f / 60.0f);
        total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    // Average per frame and character: 400 microseconds a frame for 200 characters would report 2.
    state.counters["us_per_character"] = total_us / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_AnimateCharacters)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
