#pragma once
// Switches animations off while the hero is far away, checked once a second.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class Animator;
class ClipPlayer;
}

namespace game {

class optimalizaceAnimace : public nt::Component {
    NT_COMPONENT(optimalizaceAnimace)
public:
    nt::CompRef<nt::Animator> aa;
    nt::CompRef<nt::ClipPlayer> a;   // the clip player takes precedence over the animator
    nt::ObjRef Player;
    float Distance = 0;
    float DistanceMax = 50;
    nt::ObjRef child;

    void on_start() override;
    // Near (closer than DistanceMax): animations on; at DistanceMax or beyond: off.
    void Check();
    bool animating() const { return animating_; }

private:
    void SwitchAll(bool on);
    bool animating_ = true;
};

} // namespace game
