// "cutscene": walks into the cutscene volume nearest the point and lets the cutscene play to its
// end, hands off the controls (it shows the player the way ahead, so a first-time player
// watches it; the skip button is the gym scenario's), and goes on once the gameplay camera is
// back. The point must lie a few steps short of the volume (within 8 m), with the way into it
// clear.
#include "engine/core/world.h"
#include "game/level/script_cutscene.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kCutsceneRange = 8.0f;
constexpr long long kPatience = 6 * 60; // frames to walk in before it is a failure

enum Phase { WalkIn = 0, Watching };

// The cutscene that the hero starts by walking in, nearest `at`.
CinematicCameraScript* nearest_cutscene(nt::Object& root, const nt::Vec3& at) {
    CinematicCameraScript* best = nullptr;
    float best_d = kCutsceneRange;
    for (CinematicCameraScript* c : root.get_all_in_children<CinematicCameraScript>(false)) {
        if (c->CinematicCanvas || !c->PlayerEnter) continue;
        const float d = flat_distance(c->transform().position(), at);
        if (d < best_d) best = c, best_d = d;
    }
    return best;
}

} // namespace

ActionState pilot_cutscene(ActionFrame& f) {
    CinematicCameraScript* cut = nearest_cutscene(f.mission, f.step.at);
    if (f.phase == WalkIn) {
        if (!cut) {
            f.doing = "no cutscene at this point";
            release_all(f.world);
            return ActionState::Busy;
        }
        if (cut->LaunchBool) {
            f.phase = Watching;
        } else {
            f.doing = f.frame - f.started > kPatience ? "gave up walking into the cutscene" : "walking into the cutscene";
            steer(f.world, f.hero, cut->transform().position(), 0.7f);
            return ActionState::Busy;
        }
    }
    f.doing = "watching the cutscene";
    release_all(f.world);
    // Over when its gameplay camera is back (the starter then removes itself).
    return !cut || !cut->playing ? ActionState::Done : ActionState::Busy;
}

} // namespace game::testing
