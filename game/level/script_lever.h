#pragma once
// The statue lever: while the lever is in view and the hero stands within `Distance` inside
// its volume, the "use" prompt shows; the key E then pulls the lever and moves the statue.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class Animator;
}

namespace game {

class LeverLogic : public nt::Component {
    NT_COMPONENT(LeverLogic)
public:
    nt::CompRef<nt::Animator> StatueAnimatorToEnable;
    nt::CompRef<nt::Animator> LeverAnimator;
    nt::ObjRef Player;     // the hero when empty
    float Distance = 3;
    nt::ObjRef PopUp;      // the "use" prompt
    bool canActivate = false;
    bool finish = false;

    void on_start() override;
    void on_visible() override;
    void on_invisible() override;
    void on_trigger_stay(nt::Collider& other) override;
    void on_trigger_exit(nt::Collider& other) override;
    void on_after_animation() override;
    void Activate();

    bool prompt_shown() const { return shown; }

private:
    void show_prompt(bool on);
    bool shown = false;
};

} // namespace game
