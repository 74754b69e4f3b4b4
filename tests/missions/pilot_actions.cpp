#include "tests/missions/pilot_actions.h"

#include <utility>

namespace game::testing {

// Each action lives in its own pilot_<name>.cpp.
ActionState pilot_wait(ActionFrame& f);
ActionState pilot_shoot(ActionFrame& f);
ActionState pilot_leap(ActionFrame& f);

namespace {

const std::pair<std::string_view, ActionFn> kActions[] = {
    {"wait", pilot_wait},
    {"shoot", pilot_shoot},
    {"leap", pilot_leap},
};

} // namespace

ActionFn find_action(std::string_view name) {
    for (const auto& [n, fn] : kActions)
        if (n == name) return fn;
    return nullptr;
}

} // namespace game::testing
