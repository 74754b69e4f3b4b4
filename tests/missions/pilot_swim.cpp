// "swim": from the bank at this point across the water to the next route point. Wades in
// toward that point, swims with the camera held level (pitched up to surface when he sank too
// deep, down to dive under something in the way at the surface) and leaves the water the
// hero's own way: stick forward into the far bank's edge until he vaults out onto it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr long long kGiveUp = 60 * 40;  // frames: a crossing that takes this long has failed
constexpr float kDeepest = 2.2f;        // below the surface: pitch up to come back
constexpr float kOnBank = 1.6f;         // this near the next point on the bank: across

enum Phase { Wading = 0, Swimming = 1, Out = 2 };

// Camera pitch, degrees (up positive).
float camera_pitch(nt::World& w) {
    nt::Object* cam = w.find_with_tag("MainCamera");
    if (!cam) return 0;
    return glm::degrees(std::asin(std::clamp(cam->transform().forward().y, -1.0f, 1.0f)));
}

// Something ahead at the surface with open water under it (a floating log, not the bank): dive.
bool blocked_at_surface(nt::World& w, nt::Object& hero, float surface) {
    nt::CastFilter filter;
    filter.ignore_body = hero.get<nt::RigidBody>();
    nt::PhysicsSystem& ph = nt::physics(w);
    const nt::Vec3 p = hero.transform().position();
    const nt::Vec3 fwd = hero.transform().forward();
    return ph.raycast({p.x, surface - 0.2f, p.z}, fwd, 2.5f, nullptr, filter) &&
           !ph.raycast({p.x, surface - 2.2f, p.z}, fwd, 2.5f, nullptr, filter);
}

} // namespace

ActionState pilot_swim(ActionFrame& f) {
    nt::InputState& in = f.world.input();
    HeroCtrl& c = f.ctrl;
    const nt::Vec3 here = f.hero.transform().position();
    if (!f.next) {
        f.doing = "swim: no far bank after the swim point";
        release_all(f.world);
        return ActionState::Busy;
    }
    const nt::Vec3 bank = f.next->at;
    if (f.frame - f.started > kGiveUp) {
        f.doing = f.phase == Wading ? "swim: never got into the water" : "swim: still in the water, no way out found";
        release_all(f.world);
        return ActionState::Busy;
    }
    const bool in_water = c.baseState == HeroCtrl::BaseState::Swim;

    if (f.phase == Wading) {
        f.doing = "swim: wading in";
        steer(f.world, f.hero, bank, 1.0f);
        if (in_water) f.phase = Swimming;
        return ActionState::Busy;
    }

    if (f.phase == Swimming) {
        if (!in_water) {
            // Vaulted out at the bank (or walked out where it is shallow).
            f.phase = Out;
            if (f.trace) std::fprintf(stderr, "%lld swim: out of the water at %.2f %.2f %.2f\n", f.frame, here.x, here.y, here.z);
            return ActionState::Busy;
        }
        steer(f.world, f.hero, bank, 1.0f);
        const float depth = c.water_height() - here.y;
        float want = 0; // level: the stick swims him along the surface
        if (depth > kDeepest) {
            want = 20;
            f.doing = "swim: coming up";
        } else if (blocked_at_surface(f.world, f.hero, c.water_height())) {
            want = -35;
            f.doing = "swim: diving under";
        } else {
            f.doing = "swim: swimming across";
        }
        if (f.trace && f.frame % 20 == 0)
            std::fprintf(stderr, "%lld swim: at %.2f %.2f %.2f, %.2f under, camera pitch %.1f\n", f.frame, here.x, here.y,
                         here.z, depth, camera_pitch(f.world));
        const float err = want - camera_pitch(f.world);
        in.set_axis("VerticalFreeLook", std::clamp(-err / 12.0f, -1.0f, 1.0f), nt::InputSource::Replay);
        return ActionState::Busy;
    }

    // Out: up the bank to the next point, back to swimming if he slid into the water again.
    if (in_water) {
        f.phase = Swimming;
        return ActionState::Busy;
    }
    f.doing = "swim: onto the far bank";
    steer(f.world, f.hero, bank, 1.0f);
    // Up the bank to the next point before anything else (a fight on the landing's edge).
    if (c.Grounded() && flat_distance(here, bank) < kOnBank) {
        release_all(f.world);
        return ActionState::Done;
    }
    return ActionState::Busy;
}

} // namespace game::testing
