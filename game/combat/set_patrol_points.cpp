/*
 * Passes the group's transform on once, at creation; without a group or a patrol state it does
 * nothing.
 */
#include "game/combat/set_patrol_points.h"

#include "engine/core/describe.h"
#include "engine/npc/patrol_state.h"

namespace game {

NT_DESCRIBE(SetPatrolPoints, nt::Component) { NT_FIELD(patrolPoints); }

void SetPatrolPoints::on_create() {
    nt::Object* group = patrolPoints.get();
    if (!group) return;
    if (auto* patrol = object().get_in_children<nt::PatrolState>(true)) patrol->set_patrol_points(group->transform());
}

} // namespace game
