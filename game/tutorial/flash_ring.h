#pragma once
// A pulsing ring around its rectangle, the look of the tutorial's highlights: always while its
// object is active, or (with `by_animator`) only while the object's animator is on with the
// bool "Blikat" set, so a tip can make a control flash.
#include "engine/core/math.h"
#include "engine/ui/widget.h"

namespace game {

class FlashRing : public nt::Widget {
    NT_COMPONENT(FlashRing)
public:
    nt::Color color{1.0f, 0.85f, 0.3f, 1.0f};
    bool round = true;
    bool by_animator = false;
    float period = 1.0f;      // seconds of one pulse
    float thickness = 5;      // canvas units

    FlashRing() { blocks_pointer = false; }
    bool flashing() const;
    void paint(nt::Painter& painter) override;
};

} // namespace game
