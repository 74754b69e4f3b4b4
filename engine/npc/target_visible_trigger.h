#pragma once
#include "engine/npc/character_trigger.h"

namespace nt {

// Fires while the target is within `view_distance`, inside the view cone and not hidden
// behind level geometry on `layers` (a line from the eyes to the target's chest).
class TargetVisibleTrigger : public CharacterTrigger {
    NT_COMPONENT(TargetVisibleTrigger)
public:
    float view_distance = 20.0f;
    float view_angle = 140.0f; // full cone, degrees; 360: all round
    float eye_height = 1.6f;
    int layers = -1;
    bool test(CharacterStateMachine& machine) override;
};

} // namespace nt
