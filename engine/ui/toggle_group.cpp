/*
 * Keeps weak references to its toggles and switches the rest off when one turns on, each through
 * its own set_on so its bindings run.
 */
#include "engine/ui/toggle_group.h"

#include "engine/core/describe.h"
#include "engine/ui/toggle.h"

namespace nt {

NT_DESCRIBE(ToggleGroup, Component) {
    NT_FIELD(allow_switch_off);
}

void ToggleGroup::add(Toggle& t) {
    for (const auto& m : members_)
        if (m.get() == &t) return;
    // Joining is also when references to destroyed toggles are dropped.
    std::erase_if(members_, [](const CompRef<Toggle>& m) { return !m; });
    members_.push_back(CompRef<Toggle>(&t));
}

void ToggleGroup::remove(Toggle& t) {
    std::erase_if(members_, [&](const CompRef<Toggle>& m) { return !m || m.get() == &t; });
}

void ToggleGroup::turn_others_off(Toggle& keep) {
    // Copy: a change binding may move toggles between groups.
    const auto members = members_;
    for (const auto& m : members)
        if (Toggle* t = m.get(); t && t != &keep && t->is_on) t->set_on(false);
}

bool ToggleGroup::any_on() const { return active_toggle() != nullptr; }

// The first member in joining order that is on; toggles that are disabled or inactive do not
// count.
Toggle* ToggleGroup::active_toggle() const {
    for (const auto& m : members_)
        if (Toggle* t = m.get(); t && t->is_on && t->active_and_enabled()) return t;
    return nullptr;
}

} // namespace nt
