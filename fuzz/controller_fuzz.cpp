// Animator controllers: any file parses or gives one error line, and a controller that
// parses runs: states advance, transitions fire and the pose stays finite.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/anim/controller.h"
#include "engine/anim/pose_library.h"
#include "engine/anim/state_machine.h"
#include "fuzz/fuzz_tools.h"
#include "game/hero/hero_poses.h"

// Treats the input as controller text and, if it parses, drives a state machine through 24 steps
// while checking its output. Refused text is a normal outcome as long as it comes with an error
// message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length is passed explicitly because the input has no terminator and may contain zero
    // bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The hero's poses, which the controllers of content/ name.
    static const nt::PoseLibrary* poses = [] {
        // Built on the first input and shared by later ones, so the poses are not added again for
        // each run.
        auto* lib = new nt::PoseLibrary;
        game::add_hero_poses(*lib);
        return lib;
    }();
    nt::ControllerAsset asset;
    asset.name = "fuzz";
    std::string error;
    if (!nt::parse_controller_text(text, *poses, asset, error)) {
        NT_FUZZ_CHECK(!error.empty(), "a refusal without a reason");
        return 0;
    }
    nt::StateMachine machine;
    // The machine gets the asset by address; asset is declared first and therefore outlives it.
    machine.bind(&asset);
    nt::Pose pose;
    for (int step = 0; step < 24; ++step) {
        // Walk every parameter through values the conditions compare against.
        for (std::size_t i = 0; i < asset.params.size(); ++i) {
            const nt::ParamDef& p = asset.params[i];
            // Cycles through -1, 0 and 1, shifted by one for each parameter so that neighbours
            // differ: at step 0 the first gets -1 and the second 0. Bools and triggers are set
            // only at 1.
            const int v = static_cast<int>((step + i) % 3) - 1;
            switch (p.type) {
            case nt::ParamType::Bool: machine.set_bool(p.id, v > 0); break;
            case nt::ParamType::Int: machine.set_int(p.id, v); break;
            case nt::ParamType::Float: machine.set_float(p.id, static_cast<float>(v) * 0.75f); break;
            case nt::ParamType::Trigger: if (v > 0) machine.set_trigger(p.id); break;
            }
        }
        // Every fifth step, starting with step 0, is a jump of half a second among ordinary 60 Hz
        // frames, so long and short time steps are both exercised.
        machine.advance(step % 5 == 0 ? 0.5f : 1.0f / 60.0f, nullptr, &pose);
        for (int l = 0; l < machine.layer_count(); ++l) {
            const nt::AnimStateInfo s = machine.current_state(l);
            NT_FUZZ_CHECK(std::isfinite(s.normalized_time), "layer %d time is %f", l, s.normalized_time);
        }
        for (const nt::Quat& q : pose.rotation)
            NT_FUZZ_CHECK(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z),
                          "pose is not finite at step %d", step);
        NT_FUZZ_CHECK(std::isfinite(machine.root_delta().x) && std::isfinite(machine.root_turn_delta()),
                      "root motion is not finite");
    }
    return 0;
}
