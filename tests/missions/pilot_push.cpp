// "push": pushes a crate to where the route needs it, as a player does with the operate button.
// The point stands by the crate (the nearest object tagged "Push" within 6 m of it); the crate is
// pushed until it stands on the NEXT route point (under a ledge to climb from, or on a spot),
// then let go. The hero does not vault onto a free-standing crate (his wall probes pass over
// pushable objects): to climb from it the route jumps onto it from a step beside it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kFindRange = 6.0f;   // the crate lies this near the point
constexpr float kBehind = 1.45f;     // the hero lines up this far behind the crate's centre
constexpr float kLinedUp = 0.15f;
constexpr float kCreep = 0.25f;      // stick below the wall probes' threshold: no vault onto it
constexpr long long kGiveUp = 60 * 40;

enum Phase { Find, LineUp, Face, Creep, Attach, Pushing, Release, Over };

nt::Object* crate_near(nt::World& w, const nt::Vec3& at) {
    nt::Object* best = nullptr;
    float best_d = kFindRange;
    for (nt::Object* o : w.find_all_with_tag("Push")) {
        if (!o->active_in_hierarchy()) continue;
        const float d = flat_distance(o->transform().position(), at);
        if (d < best_d) best = o, best_d = d;
    }
    return best;
}

nt::Vec3 flat(nt::Vec3 v) {
    v.y = 0;
    const float l = glm::length(v);
    return l > 1e-4f ? v / l : nt::Vec3(0, 0, 1);
}

} // namespace

ActionState pilot_push(ActionFrame& f) {
    nt::World& w = f.world;
    nt::InputState& in = w.input();
    in.declare("PushButton");
    const nt::Vec3 here = f.hero.transform().position();
    if (!f.next) {
        f.doing = "push: no route point after the push point to push the crate to";
        release_all(w);
        return ActionState::Busy;
    }
    if (f.frame - f.started > kGiveUp) {
        f.doing = "push: gave up (" + f.doing + ")";
        if (f.ctrl.PushObjectBool) in.tap_button("PushButton", nt::InputSource::Replay);
        release_all(w);
        return ActionState::Done;
    }
    // The crate is chosen once and kept: the hero's own idea of what he may push is the last
    // push volume he walked into, which need not be this one.
    if (f.phase == Find) {
        f.held = crate_near(w, f.step.at);
        if (!f.held) {
            f.doing = "push: no crate within 6 m of the point";
            release_all(w);
            return ActionState::Busy;
        }
        f.phase = LineUp;
    }
    nt::Object* crate = f.held.get();
    if (!crate) {
        f.doing = "push: the crate is gone";
        if (f.ctrl.PushObjectBool) in.tap_button("PushButton", nt::InputSource::Replay);
        release_all(w);
        return ActionState::Done;
    }
    const nt::Vec3 c = crate->transform().position();
    const nt::Vec3 to = f.next->at;
    const float left = flat_distance(c, to);
    if (f.trace && f.frame % 30 == 0)
        std::fprintf(stderr, "  push phase %d crate %.2f %.2f, %.2f from the spot, hero %.2f %.2f\n", f.phase, c.x, c.z,
                     left, here.x, here.z);

    switch (f.phase) {
    case LineUp: {
        // Behind the crate, on the line from the spot through it.
        const nt::Vec3 dir = flat(to - c);
        const nt::Vec3 spot = c - dir * kBehind;
        const float d = flat_distance(spot, here);
        f.doing = "push: lining up behind the crate";
        if (d < kLinedUp) {
            f.phase = Face;
            release_all(w);
            return ActionState::Busy;
        }
        // Round a corner of the crate rather than into it (after a push the other way).
        const nt::Vec3 side = flat(here - c), back = flat(spot - c);
        const bool round = flat_distance(c, here) < 1.8f && glm::dot(side, back) < 0.5f;
        const nt::Vec3 corner = c + flat(side + back) * 1.9f;
        steer(w, f.hero, round ? corner : spot, round ? 0.6f : std::clamp(d * 0.8f, 0.35f, 1.0f));
        return ActionState::Busy;
    }
    case Face: {
        // Standing, the look pad swings the camera round him; the first step turns him the
        // camera's way.
        f.doing = "push: looking at the crate";
        nt::Object* cam = w.find_with_tag("MainCamera");
        const float err = cam ? yaw_error(cam->transform().forward(), c - cam->transform().position()) : 0.0f;
        aim(w, c);
        if (std::abs(err) < 2) f.phase = Creep;
        return ActionState::Busy;
    }
    case Creep:
        f.doing = "push: stepping up to the crate";
        steer(w, f.hero, c, kCreep);
        in.set_axis("Vertical", kCreep, nt::InputSource::Replay);
        // Taken hold of, the crate moves onto his forward line: he must face it squarely first.
        if (f.ctrl.push_in_reach() && f.ctrl.push_object() == crate &&
            std::abs(yaw_error(f.hero.transform().forward(), c - here)) < 3) {
            release_all(w);
            in.tap_button("PushButton", nt::InputSource::Replay);
            f.phase = Attach;
        } else if (flat_distance(c, here) > kBehind + 1.0f) {
            f.phase = LineUp; // drifted off
        }
        return ActionState::Busy;
    case Attach:
        f.doing = "push: taking hold of the crate";
        release_all(w);
        if (f.ctrl.PushObjectBool && f.ctrl.push_object() != crate) {
            in.tap_button("PushButton", nt::InputSource::Replay); // another one: let it go, line up again
            f.phase = LineUp;
        } else if (f.ctrl.PushObjectBool) {
            f.phase = Pushing;
        } else if (f.frame % 20 == 0) {
            f.phase = Creep;
        }
        return ActionState::Busy;
    case Pushing: {
        f.doing = "push: pushing the crate";
        // He heads the way from the crate to the spot, which takes the crate ahead of him onto
        // it; slowly while he still turns and as it nears the spot. Once the crate has reached
        // the spot's line across its way, he stands and lets go.
        const nt::Vec3 ahead = flat(c - here);
        const float along = glm::dot(to - c, ahead);
        if (left < 0.1f || (along < 0.05f && left < 1.0f)) {
            if (f.trace) std::fprintf(stderr, "  push: the crate stops %.2f from the spot\n", left);
            release_all(w);
            in.tap_button("PushButton", nt::InputSource::Replay);
            f.phase = Release;
            return ActionState::Busy;
        }
        const bool turning = std::abs(yaw_error(ahead, to - c)) > 8;
        steer(w, f.hero, here + flat(to - c) * 4.0f, turning ? 0.35f : std::clamp(along * 0.8f, 0.32f, 1.0f));
        return ActionState::Busy;
    }
    case Release:
        f.doing = "push: letting go of the crate";
        release_all(w);
        if (!f.ctrl.PushObjectBool) {
            f.phase = Over;
            return ActionState::Done;
        }
        if ((f.frame - f.started) % 20 == 0) in.tap_button("PushButton", nt::InputSource::Replay);
        return ActionState::Busy;
    default:
        return ActionState::Done;
    }
}

} // namespace game::testing
