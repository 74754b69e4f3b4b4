#pragma once
// Puts the hero chosen in the main menu ("postava") into a mission scene: switches on the
// chosen scene object, or (with Instancovat) makes a copy of it, or spawns the chosen
// template, at this object's position and rotation, named "_Ninja".
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class vyberPostavu : public nt::Component {
    NT_COMPONENT(vyberPostavu)
public:
    std::vector<nt::ObjRef> postavy;            // hero objects, indexed by "postava"
    std::vector<nt::TemplateRef> postavySablony; // or hero templates, when there are no objects
    bool Instancovat = false;
    nt::ObjRef Ninja;                           // the hero created

    void on_create() override;
};

} // namespace game
