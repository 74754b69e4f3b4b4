#include "tests/missions/pilot_actions.h"

#include <utility>

namespace game::testing {

// Each action lives in its own pilot_<name>.cpp.
ActionState pilot_wait(ActionFrame& f);
ActionState pilot_push(ActionFrame& f);
ActionState pilot_bow(ActionFrame& f);

namespace {

const std::pair<std::string_view, ActionFn> kActions[] = {
    {"wait", pilot_wait},
    {"push", pilot_push},
    {"bow", pilot_bow},
};

} // namespace

ActionFn find_action(std::string_view name) {
    name = name.substr(0, name.find(' ')); // "bow Switch": the action "bow", told what to shoot
    for (const auto& [n, fn] : kActions)
        if (n == name) return fn;
    return nullptr;
}

} // namespace game::testing
