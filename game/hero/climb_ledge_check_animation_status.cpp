/*
 * Holds the hero's canDrawHolster at false on each update of the state and, on exit, clears the
 * vault request and sets the flag back to true. Both callbacks reach the hero through the
 * animator's object. The registration gives the animation system a factory that makes a new
 * instance per call.
 */
#include "game/hero/climb_ledge_check_animation_status.h"

#include <memory>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"

namespace game {

HeroCtrl* ClimbLedgeCheckAnimationStatus::hero(nt::Animator& animator) {
    if (HeroCtrl* h = hero_.get()) return h;
    // Searched again whenever the handle is empty, so a hero not found on one update can still be
    // found on the next.
    hero_ = animator.object().get<HeroCtrl>();
    return hero_.get();
}

void ClimbLedgeCheckAnimationStatus::on_state_update(nt::Animator& animator, const nt::AnimStateInfo&, int) {
    if (HeroCtrl* h = hero(animator)) h->canDrawHolster = false;
}

void ClimbLedgeCheckAnimationStatus::on_state_exit(nt::Animator& animator, const nt::AnimStateInfo&, int) {
    animator.set_bool(hero_anim::param::ClimbLegde, false);
    if (HeroCtrl* h = hero(animator)) h->canDrawHolster = true;
}

void register_hero_behaviours(nt::AnimSystem& anims) {
    // Making one tests whether the name is already registered; the trial instance is not kept.
    if (anims.make_behaviour(ClimbLedgeCheckAnimationStatus::kName)) return;
    anims.register_behaviour(ClimbLedgeCheckAnimationStatus::kName,
                             [] { return std::make_unique<ClimbLedgeCheckAnimationStatus>(); });
}

} // namespace game
