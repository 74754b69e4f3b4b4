#pragma once
// The behaviour of the hero's ledge-vault state: no weapon may be drawn or holstered while the
// vault plays, and when it ends the vault request "ClimbLegde" is cleared.
#include "engine/anim/state_behaviour.h"
#include "engine/core/handle.h"

namespace nt {
class AnimSystem;
}

namespace game {

class HeroCtrl;

class ClimbLedgeCheckAnimationStatus : public nt::StateBehaviour {
public:
    static constexpr const char* kName = "ClimbLedgeCheckAnimationStatus";

    void on_state_update(nt::Animator& animator, const nt::AnimStateInfo& state, int layer) override;
    void on_state_exit(nt::Animator& animator, const nt::AnimStateInfo& state, int layer) override;

private:
    HeroCtrl* hero(nt::Animator& animator);
    nt::CompRef<HeroCtrl> hero_;
};

// Makes the hero's state behaviours known to the animation system, at set-up: the animator
// makes a state's behaviours when it takes its controller. Later calls keep the registration.
void register_hero_behaviours(nt::AnimSystem& anims);

} // namespace game
