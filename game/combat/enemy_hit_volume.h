#pragma once
// On an enemy's hip box, the hit volume: hands what enters it to the enemy's damage intake.
#include "engine/core/component.h"

namespace game {


class EnemyHitVolume : public nt::Component {
    NT_COMPONENT(EnemyHitVolume)
public:
    void on_trigger_enter(nt::Collider& other) override;
};

} // namespace game
