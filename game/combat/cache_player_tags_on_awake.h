#pragma once
// At start, makes every character state machine of the scene look up its tagged targets at
// each of the three points: at start, on each change of state and every frame.
#include "engine/core/component.h"

namespace game {

class CachePlayerTagsOnAwake : public nt::Component {
    NT_COMPONENT(CachePlayerTagsOnAwake)
public:
    void on_start() override;
};

} // namespace game
