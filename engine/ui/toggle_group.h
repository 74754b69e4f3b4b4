#pragma once
// Makes the toggles that name it as their group one choice.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {

class Toggle;

class ToggleGroup : public Component {
    NT_COMPONENT(ToggleGroup)
public:
    // With this off, tapping the toggle that is on leaves it on.
    bool allow_switch_off = false;

    void add(Toggle& t);
    void remove(Toggle& t);
    // Turns every member but `keep` off (with notification).
    void turn_others_off(Toggle& keep);
    bool any_on() const;
    Toggle* active_toggle() const;
    const std::vector<CompRef<Toggle>>& members() const { return members_; }

private:
    std::vector<CompRef<Toggle>> members_;
};

} // namespace nt
