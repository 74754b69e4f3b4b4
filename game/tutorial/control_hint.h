#pragma once
// A label that teaches controls: it shows `text`, followed by the keys or gamepad buttons of
// `controls` while the keyboard or a gamepad was used last.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class ControlHint : public nt::Component {
    NT_COMPONENT(ControlHint)
public:
    std::string text;
    std::vector<std::string> controls;

    void on_enable() override { refresh(); }
    void on_frame() override { refresh(); }

private:
    void refresh();
};

} // namespace game
