// "bow": shoots an object down with the bow, as a player does: the bow button draws it, the
// look pad aims the camera, a held attack button pulls the string and letting go looses the
// arrow; it shoots again until the object is hit (or the arrows run out), then puts the bow away.
// The point names what to shoot: "Point 4 bow" shoots the nearest star target ("HVEZDA_target")
// within 40 m of the point; "Point 4 bow Switch" the nearest object named "Switch". The point
// should stand where the object is in plain sight, 6 to 25 m from it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kFindRange = 40.0f;
constexpr float kOnTarget = 0.6f;        // degrees of camera error that count as aimed
constexpr long long kAimTimeout = 240;   // frames of aiming before shooting all the same
constexpr long long kFlight = 150;       // frames to wait for an arrow to arrive
constexpr long long kGiveUp = 60 * 45;
// Where the arrow leaves, beside the camera (the camera's SipKamera point): it flies parallel to
// the line of sight, so the aim point is shifted by the same amount.
constexpr float kSpawnRight = 0.3f, kSpawnDown = 0.25f;

enum Phase { Draw, Aim, Pull, Flight, Holster };

// The action's phase word holds the phase in its low byte and the frame it began above it.
int phase_of(const ActionFrame& f) { return f.phase & 0xff; }
long long phase_age(const ActionFrame& f) { return f.frame - (f.phase >> 8); }
void enter(ActionFrame& f, int p) { f.phase = p | static_cast<int>(f.frame << 8); }

using Weapon = HeroCtrl::WeaponState;
using Base = HeroCtrl::BaseState;

std::string wanted_name(const RouteStep& step) {
    const auto space = step.action.find(' ');
    return space == std::string::npos ? std::string("HVEZDA_target") : step.action.substr(space + 1);
}

bool drawn(const HeroCtrl& c) { return c.weaponState == Weapon::Bow && c.baseState == Base::Combat; }

// Camera error, degrees (yaw, pitch), to the point the arrow must pass through.
bool camera_error(nt::World& w, const nt::Vec3& target, float& yaw, float& pitch, nt::Vec3& aim_point) {
    nt::Object* cam = w.find_with_tag("MainCamera");
    if (!cam || !cam->active_in_hierarchy()) return false;
    const nt::Transform& t = cam->transform();
    aim_point = target - t.right() * kSpawnRight + t.up() * kSpawnDown;
    const nt::Vec3 look = t.forward();
    const nt::Vec3 want = glm::normalize(aim_point - t.position());
    yaw = yaw_error(look, want);
    pitch = glm::degrees(std::asin(std::clamp(want.y, -1.0f, 1.0f))) -
            glm::degrees(std::asin(std::clamp(look.y, -1.0f, 1.0f)));
    return true;
}

// Turns the camera onto the target; true when it is on it.
bool aim_bow(ActionFrame& f, const nt::Vec3& target) {
    float yaw = 0, pitch = 0;
    nt::Vec3 point;
    if (!camera_error(f.world, target, yaw, pitch, point)) {
        release_all(f.world);
        return false;
    }
    aim(f.world, point, f.trace && f.frame % 20 == 0);
    return std::abs(yaw) < kOnTarget && std::abs(pitch) < kOnTarget;
}

} // namespace

// The object a "bow" point shoots at, or nullptr when it is gone.
nt::Object* bow_target(nt::World& w, nt::Object& mission, const RouteStep& step) {
    const std::string name = wanted_name(step);
    std::vector<nt::Object*> found;
    collect_named(mission, name, found);
    if (found.empty())
        for (nt::Object* o : w.objects())
            if (o->name() == name) found.push_back(o);
    nt::Object* best = nullptr;
    float best_d = kFindRange;
    for (nt::Object* o : found) {
        if (!o->active_in_hierarchy() || o->destroy_pending()) continue;
        const float d = flat_distance(o->transform().position(), step.at);
        if (d < best_d) best = o, best_d = d;
    }
    return best;
}

ActionState pilot_bow(ActionFrame& f) {
    nt::World& w = f.world;
    nt::InputState& in = w.input();
    in.declare("WeaponLuk");
    HeroCtrl& c = f.ctrl;
    // The target is chosen once: a hit one is not followed by the next nearest.
    if (f.frame == f.started) f.held = bow_target(w, f.mission, f.step);
    nt::Object* target = phase_of(f) == Holster ? nullptr : f.held.get();
    // Hit: a star is gone, a switch takes another name ("SwitchDone").
    if (target && (!target->active_in_hierarchy() || target->destroy_pending() || target->name() != wanted_name(f.step)))
        target = nullptr;
    if (f.frame - f.started > kGiveUp) {
        f.doing = "bow: gave up (" + f.doing + ")";
        in.set_button("Attack", false, nt::InputSource::Replay);
        release_all(w);
        return ActionState::Done;
    }
    if (!target && phase_of(f) != Holster) {
        in.set_button("Attack", false, nt::InputSource::Replay);
        enter(f, Holster); // hit (or never there): put the bow away
    }
    const int phase = phase_of(f);
    auto go = [&](int p) { enter(f, p); };

    switch (phase) {
    case Draw:
        f.doing = "bow: drawing the bow";
        release_all(w);
        if (drawn(c) && c.canDrawHolster) {
            go(Aim);
        } else if (c.weaponState != Weapon::Bow && (f.frame - f.started) % 45 == 1) {
            in.tap_button("WeaponLuk", nt::InputSource::Replay);
        }
        return ActionState::Busy;
    case Aim:
    case Pull: {
        if (c.arrows_total() < 1 && phase == Aim) {
            f.doing = "bow: no arrows left";
            go(Holster);
            return ActionState::Busy;
        }
        const nt::Vec3 t = target->transform().position();
        const bool on = aim_bow(f, t);
        const long long in_phase = phase_age(f);
        if (phase == Aim) {
            f.doing = "bow: aiming at " + target->name();
            if (on || in_phase > kAimTimeout) {
                in.set_button("Attack", true, nt::InputSource::Replay);
                go(Pull);
            }
            return ActionState::Busy;
        }
        f.doing = "bow: pulling the string at " + target->name();
        in.set_button("Attack", true, nt::InputSource::Replay);
        if (c.BowAttackBool && (on || in_phase > kAimTimeout)) {
            in.set_button("Attack", false, nt::InputSource::Replay);
            if (f.trace) std::fprintf(stderr, "  bow: loosed at %s, %d arrows left\n", target->name().c_str(), c.arrows_total() - 1);
            go(Flight);
        }
        return ActionState::Busy;
    }
    case Flight: {
        f.doing = "bow: watching the arrow";
        in.set_button("Attack", false, nt::InputSource::Replay);
        release_all(w);
        const long long in_phase = phase_age(f);
        // The shot's clip must end (and a follow camera hand the view back) before the next draw.
        const bool camera_back = w.clock().time_scale > 0.9f;
        if (in_phase > kFlight && camera_back && !c.BowAttackBool) go(Aim);
        return ActionState::Busy;
    }
    case Holster:
    default:
        f.doing = "bow: putting the bow away";
        in.set_button("Attack", false, nt::InputSource::Replay);
        release_all(w);
        if (c.weaponState != Weapon::Bow && c.baseState != Base::Combat) return ActionState::Done;
        if (c.weaponState == Weapon::Bow && c.canDrawHolster && (f.frame - f.started) % 45 == 1)
            in.tap_button("WeaponLuk", nt::InputSource::Replay);
        if (c.weaponState != Weapon::Bow) return ActionState::Done;
        return ActionState::Busy;
    }
}

} // namespace game::testing
