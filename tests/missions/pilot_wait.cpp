// "wait": stands still for two seconds (a gate opening, a patrol passing).
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

ActionState pilot_wait(ActionFrame& f) {
    f.doing = "waiting";
    release_all(f.world);
    return f.frame - f.started >= 120 ? ActionState::Done : ActionState::Busy;
}

} // namespace game::testing
