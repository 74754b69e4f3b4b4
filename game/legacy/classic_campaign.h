#pragma once
// The main menu's way into the classic campaign: `kampan()` starts it at "1_Hradek".
#include "engine/core/component.h"

namespace game {

class ClassicCampaign : public nt::Component {
    NT_COMPONENT(ClassicCampaign)
public:
    void kampan();
};

} // namespace game
