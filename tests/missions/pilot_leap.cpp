// "leap": the cliff jump. The nearest cliff-jump arrow (tag "sipka") within 20 m of the point
// shows the way: the hero walks to 3 m behind it, turns the way it points, runs onto it and
// over the edge (the arrow starts the jump), keeps running through the air and lands below,
// on the soft landing ("dontdie") that keeps the fall from knocking him down. Done once he
// stands 2 m or more below the arrow, on his feet; a landing that knocks him down, or no
// arrow near the point, holds the run (its message says which).
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kFindRange = 20.0f;
constexpr float kRunUp = 3.0f;   // the run-up starts this far behind the arrow
constexpr float kBelow = 2.0f;   // landed: this far below the arrow
constexpr long long kSettle = 45; // frames on his feet after the landing
// The scratch int: the phase, and for kOnFeet also the frame it began (phase + 4 * frame).
enum Phase { kLineUp = 0, kTurn = 1, kRun = 2, kLanding = 3 };
constexpr int kOnFeet = 4;
constexpr int kKnockedDown = -1;

nt::Object* arrow_near(nt::Object& o, const nt::Vec3& at, float& best_d) {
    nt::Object* best = nullptr;
    if (o.has_tag("sipka") && o.active_in_hierarchy()) {
        const float d = flat_distance(o.transform().position(), at);
        if (d < best_d) best = &o, best_d = d;
    }
    for (nt::Object* c : o.transform().children())
        if (nt::Object* b = arrow_near(*c, at, best_d)) best = b;
    return best;
}

nt::Vec3 flat(const nt::Vec3& v) {
    const nt::Vec3 f(v.x, 0, v.z);
    const float n = glm::length(f);
    return n > 1e-4f ? f / n : nt::Vec3(0, 0, 1);
}

} // namespace

ActionState pilot_leap(ActionFrame& f) {
    float d = kFindRange;
    nt::Object* arrow = arrow_near(f.mission, f.step.at, d);
    const nt::Vec3 here = f.hero.transform().position();
    if (!arrow && f.phase < kRun) {
        f.doing = "leap: no cliff-jump arrow within 20 m of the point";
        release_all(f.world);
        return ActionState::Busy;
    }
    const nt::Vec3 at = arrow ? arrow->transform().position() : f.step.at;
    const nt::Vec3 ahead = arrow ? flat(arrow->transform().forward()) : nt::Vec3(0, 0, 1);
    const auto* body = f.hero.get<nt::RigidBody>();
    const nt::Vec3 v = body ? body->velocity() : nt::Vec3(0);
    if (f.trace && f.frame % 20 == 0)
        std::fprintf(stderr, "  leap: arrow %.2f %.2f %.2f ahead %.2f %.2f, hero %.2f %.2f %.2f moving %.2f %.2f %.2f\n", at.x,
                     at.y, at.z, ahead.x, ahead.z, here.x, here.y, here.z, v.x, v.y, v.z);
    // Held up on the way (a step of rock): jump, as the walk does.
    const bool held_up = std::hypot(v.x, v.z) < 0.3f && f.frame - f.started > 30 && f.frame % 45 == 0;
    if (f.phase == kKnockedDown || (f.phase >= kLanding && f.ctrl.baseState == HeroCtrl::BaseState::PhysX)) {
        f.doing = "leap: the landing knocked the hero down";
        f.phase = kKnockedDown; // for good: the soft landing did not catch him
        release_all(f.world);
        return ActionState::Busy;
    }
    if (f.phase >= kOnFeet) {
        release_all(f.world);
        f.doing = "leap: on his feet below";
        return f.frame - (f.started + (f.phase - kOnFeet) / 4) > kSettle ? ActionState::Done : ActionState::Busy;
    }
    switch (f.phase) {
    case kLineUp: {
        f.doing = "leap: to the run-up behind the arrow";
        const nt::Vec3 start = at - ahead * kRunUp;
        if (flat_distance(here, start) < 0.6f) {
            f.phase = kTurn;
            release_all(f.world);
            return ActionState::Busy;
        }
        steer(f.world, f.hero, start, flat_distance(here, start) > 1.5f ? 1.0f : 0.4f);
        if (held_up) f.world.input().tap_button("Jump", nt::InputSource::Replay);
        return ActionState::Busy;
    }
    case kTurn: {
        f.doing = "leap: turning the way the arrow points";
        // A slow step while turning: the hero turns with the camera as he moves.
        steer(f.world, f.hero, here + ahead * 10.0f, 0.15f);
        if (std::abs(yaw_error(f.hero.transform().forward(), ahead)) < 5) f.phase = kRun;
        return ActionState::Busy;
    }
    case kRun:
        f.doing = "leap: running over the edge";
        steer(f.world, f.hero, here + ahead * 10.0f, 1.0f);
        if (here.y < at.y - 1.0f) f.phase = kLanding;
        return ActionState::Busy;
    default: {
        f.doing = "leap: landing";
        release_all(f.world);
        const bool still = body && std::abs(v.y) < 0.2f;
        const nt::Animator* an = f.hero.get<nt::Animator>();
        const bool airborne = an && (an->current_state().is_tag(nt::hash_name("CliffJump")) || an->current_state().is_tag(nt::hash_name("Fall")));
        if (here.y < at.y - kBelow && still && !airborne) f.phase = kOnFeet + 4 * static_cast<int>(f.frame - f.started);
        return ActionState::Busy;
    }
    }
}

} // namespace game::testing
