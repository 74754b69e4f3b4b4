#pragma once
// The start of one mission of a world scene, inside that mission's objective root: when the
// root is switched on it moves the hero spawner (and the respawn point) to itself, so the hero
// of this mission appears here. The spawner must come after the objective roots in the scene.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class MissionStart : public nt::Component {
    NT_COMPONENT(MissionStart)
public:
    std::vector<nt::ObjRef> moved; // objects put at this start: the hero spawner, the respawn point

    void on_create() override;
};

} // namespace game
