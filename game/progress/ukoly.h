#pragma once
// The objective roots of a world scene, one per mission of the world in mission order. At
// creation it switches on the root of the mission stored in "level".
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ukoly : public nt::Component {
    NT_COMPONENT(ukoly)
public:
    std::vector<nt::ObjRef> obj;

    // The root switched on at creation (-1: none).
    int switched_on = -1;

    void on_create() override;
};

} // namespace game
