#pragma once
// Gives the patrol state of the enemy's state machine (on this object or under it) the group
// whose children are the patrol points.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class SetPatrolPoints : public nt::Component {
    NT_COMPONENT(SetPatrolPoints)
public:
    nt::ObjRef patrolPoints;
    void on_create() override;
};

} // namespace game
