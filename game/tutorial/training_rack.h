#pragma once
// An ammunition rack of the training ground: the hero walking into its trigger volume carries
// at least `arrows` arrows and `shurikens` shurikens from then on.
#include "engine/core/component.h"

namespace game {

class TrainingRack : public nt::Component {
    NT_COMPONENT(TrainingRack)
public:
    int arrows = 10;
    int shurikens = 10;

    void on_trigger_enter(nt::Collider& other) override;
};

} // namespace game
