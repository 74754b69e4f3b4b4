#pragma once
// Scene data of a level: the player, spawn points, level objects, materials and a start
// object. It has no behaviour.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class levelmanager : public nt::Component {
    NT_COMPONENT(levelmanager)
public:
    nt::ObjRef hrac;
    std::vector<nt::ObjRef> spawnpointy;
    std::vector<nt::ObjRef> levely;
    std::vector<std::string> materialy;
    nt::ObjRef zacatek;
};

} // namespace game
