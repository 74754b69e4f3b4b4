#pragma once
// A label that tells the player when a store page or another address could not be opened on
// this computer (no program handles it), for a few seconds.
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

class StoreLinkNotice : public nt::Component {
    NT_COMPONENT(StoreLinkNotice)
public:
    nt::CompRef<nt::Label> label;  // on an object of its own, hidden until needed
    float seconds = 6;

    void on_start() override;
    void on_frame() override;

private:
    int seen_ = 0;
    float left_ = 0;
};

} // namespace game
