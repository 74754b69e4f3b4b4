// Throwing a shuriken: the request of the shuriken button is used once the "Throw" state's
// arm has come forward.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/hero/hit_receivers.h"
#include "game/shared/pref_keys.h"

namespace game {

using namespace hero_anim;

namespace {
// Compared with the state's normalized time, so 0.4 is two fifths of the way through the first
// cycle of Throw.
constexpr float kThrowRelease = 0.4f;
} // namespace

void HeroCtrl::ThrowShuriken() {
    // The early returns leave doThrow as it is, so a request made before the arm is forward waits
    // for a later call.
    if (pocetShurikenu <= 0 || climbState != ClimbState::None || !doThrow) return;
    const nt::Animator* an = animator();
    if (!an) return;
    const nt::AnimStateInfo cur = an->current_state(0);
    if (!cur.is_name(state::Throw) || cur.normalized_time <= kThrowRelease) return;
    nt::World& w = world();
    pocetShurikenu -= 1;
    if (textShuriken) textShuriken->set_text(" (" + std::to_string(pocetShurikenu) + ")");
    w.store().set_int(keys::shurikens, pocetShurikenu);
    if (nt::Object* from = VznikSipCamera.get(); from && !ShurikenObj.empty()) {
        nt::Object* s = w.spawn(ShurikenObj.view(), from->transform().position(), from->transform().rotation());
        if (s)
            if (HeroProjectile* p = find_receiver<HeroProjectile>(*s)) p->aim(target.get(), from, &object());
    }
    // Normalized time stays above the release point for the rest of the state, so clearing the
    // request is what limits one throw to one shuriken.
    doThrow = false;
}

} // namespace game
