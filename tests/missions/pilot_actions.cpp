/*
 * Turns the action word of a route point into the function that plays it. The table pairs each
 * word with a function defined in another source file, and the lookup scans it by exact match, so
 * a new action needs both a declaration and a table row here.
 */
#include "tests/missions/pilot_actions.h"

#include <utility>

namespace game::testing {

// Each action lives in its own pilot_<name>.cpp.
ActionState pilot_wait(ActionFrame& f);
ActionState pilot_use(ActionFrame& f);
ActionState pilot_cutscene(ActionFrame& f);
ActionState pilot_climb(ActionFrame& f);
ActionState pilot_climb_down(ActionFrame& f);
ActionState pilot_vault(ActionFrame& f);
ActionState pilot_swim(ActionFrame& f);
ActionState pilot_beam(ActionFrame& f);
ActionState pilot_push(ActionFrame& f);
ActionState pilot_bow(ActionFrame& f);
ActionState pilot_shoot(ActionFrame& f);
ActionState pilot_leap(ActionFrame& f);

namespace {

const std::pair<std::string_view, ActionFn> kActions[] = {
    {"wait", pilot_wait},
    {"use", pilot_use},
    {"cutscene", pilot_cutscene},
    {"climb", pilot_climb},
    {"climb_down", pilot_climb_down},
    {"vault", pilot_vault},
    {"swim", pilot_swim},
    {"beam", pilot_beam},
    {"push", pilot_push},
    {"bow", pilot_bow},
    {"shoot", pilot_shoot},
    {"leap", pilot_leap},
};

} // namespace

ActionFn find_action(std::string_view name) {
    // With no space, find gives npos and substr keeps the whole name.
    name = name.substr(0, name.find(' ')); // "bow Switch": the action "bow", told what to shoot
    for (const auto& [n, fn] : kActions)
        if (n == name) return fn;
    // An empty or unknown name ends here, so callers must check before calling the result.
    return nullptr;
}

} // namespace game::testing
