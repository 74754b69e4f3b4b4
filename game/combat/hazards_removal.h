#pragma once
// Timed removal: `Destroy` removes its own object, `DestroyObjects` a list of objects, after
// `deadTime` seconds from creation.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Destroy : public nt::Component {
    NT_COMPONENT(Destroy)
public:
    float deadTime = 0;
    void on_create() override;
};

class DestroyObjects : public nt::Component {
    NT_COMPONENT(DestroyObjects)
public:
    float deadTime = 0;
    std::vector<nt::ObjRef> Objects;
    void on_create() override;
};

} // namespace game
