#pragma once
// Combines the static meshes under its object for batched drawing when it starts.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class StaticBatching : public nt::Component {
    NT_COMPONENT(StaticBatching)
public:
    std::vector<nt::ObjRef> gos; // only these (under this object); empty: everything below
    int combined = 0;
    void on_start() override;
};

} // namespace game
