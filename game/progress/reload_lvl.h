#pragma once
// Developer keys: "0" loads the first scene of the build list, "9" the second.
#include "engine/core/component.h"

namespace game {

class ReloadLvl : public nt::Component {
    NT_COMPONENT(ReloadLvl)
public:
    void on_frame() override;
};

} // namespace game
