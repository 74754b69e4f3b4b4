#pragma once
// Fades a whole subtree of widgets and switches its input: `alpha` multiplies the alpha of
// every widget below (at 0 they count as not visible), `interactable` off makes the buttons,
// sliders and toggles below ignore the player, `blocks_pointer` off lets the pointer through.
#include "engine/core/component.h"

namespace nt {

class FadeGroup : public Component {
    NT_COMPONENT(FadeGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocks_pointer = true;
    // Starts a fresh chain: the groups above do not apply.
    bool ignore_parent_groups = false;
};

} // namespace nt
