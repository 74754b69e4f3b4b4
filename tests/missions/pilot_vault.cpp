// "vault": the point stands a few metres before a low wall or crate, the next route point
// beyond it. The hero runs straight at it with the stick full forward, which vaults him over
// (the wall probes launch him); held up, he jumps. Done once he is down on the far side.
#include <cmath>
#include <cstdio>

#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

ActionState pilot_vault(ActionFrame& f) {
    nt::World& w = f.world;
    const nt::Vec3 here = f.hero.transform().position();
    if (!f.next) {
        f.doing = "vault: no point beyond the wall";
        release_all(w);
        return ActionState::Done;
    }
    const nt::Vec3 to = f.next->at - f.step.at;
    const float length = std::hypot(to.x, to.z);
    const nt::Vec3 dir = length > 1e-3f ? nt::Vec3(to.x, 0, to.z) / length : nt::Vec3(0, 0, 1);
    const float along = glm::dot(here - f.step.at, dir);
    // the scratch int counts the frames he has not gained ground, the best reach above it
    int best = f.phase >> 10, stuck = f.phase & 1023;
    const int now = static_cast<int>(std::floor(along * 10));
    if (now > best) best = now, stuck = 0;
    else stuck = std::min(stuck + 1, 1023);
    f.phase = (best << 10) | stuck;

    if (f.trace && f.frame % 20 == 0)
        std::fprintf(stderr, "%lld   vault: %.2f along, y %.2f, grounded %d, wall low %d medium %d high %d\n", f.frame,
                     along, here.y, f.ctrl.Grounded(), f.ctrl.wall_low(), f.ctrl.wall_medium(), f.ctrl.wall_high());
    // down on the far side: not standing on the wall's top
    const bool down = std::abs(here.y - f.next->at.y) < 0.6f || along > length;
    if (along > std::min(length, 4.0f) - 1.0f && f.ctrl.Grounded() && down) {
        f.doing = "vault: over";
        return ActionState::Done;
    }
    if (f.frame - f.started > 60 * 20) {
        f.doing = "vault: stuck at the wall, given up"; // the run fails saying so
        release_all(w);
        return ActionState::Busy;
    }
    f.doing = "vault: running at the wall";
    // straight along the line through the two points, pulled back onto it
    const nt::Vec3 on_line = f.step.at + dir * (along + 3.0f);
    steer(w, f.hero, nt::Vec3(on_line.x, here.y, on_line.z), 1.0f);
    if (stuck > 45 && stuck % 45 == 0 && f.ctrl.Grounded()) w.input().tap_button("Jump", nt::InputSource::Replay);
    return ActionState::Busy;
}

} // namespace game::testing
