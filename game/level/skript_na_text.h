#pragma once
// A sign: the hero standing at an object named "Text" can read `texxt` on the sign panel.
#include <string>

#include "engine/core/component.h"
#include "game/shared/level_parts.h"

namespace game {

class SkriptNaText : public nt::Component, public SignText {
    NT_COMPONENT(SkriptNaText)
public:
    std::string texxt;

    std::string sign_text() const override { return texxt; }
};

} // namespace game
