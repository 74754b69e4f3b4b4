// "shoot": sets off a hazard near the point with the bow. The point names the object after the
// action ("Point 4 shoot Barrel", in a world source {"at": [x, z], "do": "shoot Barrel"}); the
// nearest object of the mission with that name within 30 m of the point is the one. Its part
// to hit is itself or the first thing inside it that an arrow works: a barrel (tag "sud"), a
// hanging trap still up (`past`), a switch not yet hit ("Switch"). With an enemy about, a trap
// waits for him to come within a few steps (it falls in his way and strikes him as he runs into
// it) and a barrel for him to come beside it, at most 12 s and not once a foe is at the hero.
// The hero draws the bow, holds the draw while the camera turns onto the part, looses, and
// shoots again until the part has gone off; then puts the bow away. Nothing of the name near
// the point, or no arrows, holds the run with a message that says so.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "game/combat/example_got_hit_component.h"
#include "game/combat/hazards_past.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kFindRange = 30.0f;
constexpr float kGuardNear = 14.0f;     // an enemy this near the part is waited for
constexpr float kUnderTrap = 3.5f;      // ... until he is this near a trap (it lies in his way)
constexpr float kBesideBarrel = 2.5f;   // ... or a barrel
constexpr long long kWaitAtMost = 12 * 60;
constexpr float kAtTheHero = 3.5f;
constexpr long long kDrawFrames = 40;   // the draw before a shot
constexpr long long kFlightFrames = 90; // the arrow's time to get there

// The action's scratch int holds the phase, the frame it began (counted from the action's
// start) and which object it shoots at, by its distance from the point in decimetres (+1; 0
// until chosen): phase + 4 * frame + 2^18 * distance, so a second object of the same name
// farther off is not taken for it once the first has gone off.
enum Phase { kLook = 0, kDrawn = 1, kLoosed = 2 };
constexpr int kFrameBits = 1 << 18;

void enter(ActionFrame& f, Phase p, long long at) {
    f.phase = p + 4 * static_cast<int>(std::min<long long>(at - f.started, kFrameBits / 4 - 1)) +
              (f.phase / kFrameBits) * kFrameBits;
}

nt::Object* named_near(nt::Object& o, const std::string& name, const nt::Vec3& at, float& best_d);

// The object the action shoots at: the nearest of the name at the start, the same one after.
nt::Object* chosen(ActionFrame& f, const std::string& name) {
    const int tenths = f.phase / kFrameBits;
    if (tenths == 0) {
        float d = kFindRange;
        nt::Object* o = named_near(f.mission, name, f.step.at, d);
        if (o) f.phase = f.phase % kFrameBits + (static_cast<int>(std::lround(d * 10)) + 1) * kFrameBits;
        return o;
    }
    const float d0 = (tenths - 1) / 10.0f;
    float d = d0 + 0.3f;
    nt::Object* o = named_near(f.mission, name, f.step.at, d);
    return o && d > d0 - 0.3f ? o : nullptr;
}

nt::Object* named_near(nt::Object& o, const std::string& name, const nt::Vec3& at, float& best_d) {
    nt::Object* best = nullptr;
    if (o.name() == name && o.active_in_hierarchy()) {
        const float d = flat_distance(o.transform().position(), at);
        if (d < best_d) best = &o, best_d = d;
    }
    for (nt::Object* c : o.transform().children())
        if (nt::Object* b = named_near(*c, name, at, best_d)) best = b;
    return best;
}

// What an arrow sets off, in `o` or under it.
nt::Object* live_part(nt::Object& o) {
    if (!o.active_in_hierarchy()) return nullptr;
    if (o.has_tag("sud") || o.name() == "Switch") return &o;
    if (auto* p = o.get<past>(); p && !p->done) return &o;
    for (nt::Object* c : o.transform().children())
        if (nt::Object* p = live_part(*c)) return p;
    return nullptr;
}

// The point of the part to aim at: a trap's weight under its rope, a barrel's middle.
nt::Vec3 aim_point(nt::Object& part) {
    const nt::Vec3 p = part.transform().position();
    if (part.get<past>()) return p + nt::Vec3(0, 0.3f, 0);
    if (part.has_tag("sud")) return p + nt::Vec3(0, 0.6f, 0);
    return p;
}

// Waiting for a guard to come under the part; false when there is no one to wait for.
bool wait_for_guard(ActionFrame& f, nt::Object& part) {
    const bool trap = part.get<past>() != nullptr;
    if (!trap && !part.has_tag("sud")) return false;
    if (f.frame - f.started > kWaitAtMost) return false;
    const nt::Vec3 at = part.transform().position();
    const nt::Vec3 hero = f.hero.transform().position();
    float nearest = kGuardNear;
    for (nt::Object* e : f.world.find_all_with_tag("barb")) {
        auto* hit = e->get<ExampleGotHitComponent>();
        if (!hit || hit->dead) continue;
        // One at the hero already: no use waiting for him by the hazard.
        if (flat_distance(e->transform().position(), hero) < kAtTheHero) return false;
        nearest = std::min(nearest, flat_distance(e->transform().position(), at));
    }
    if (nearest >= kGuardNear) return false;
    return nearest > (trap ? kUnderTrap : kBesideBarrel);
}

} // namespace

ActionState pilot_shoot(ActionFrame& f) {
    nt::InputState& in = f.world.input();
    in.declare("WeaponLuk");
    const auto space = f.step.action.find(' ');
    const std::string name = space == std::string::npos ? std::string() : f.step.action.substr(space + 1);
    const bool first = f.phase / kFrameBits == 0;
    nt::Object* object = name.empty() ? nullptr : chosen(f, name);
    nt::Object* part = object ? live_part(*object) : nullptr;
    if (!part) {
        in.set_button("Attack", false, nt::InputSource::Replay);
        if (first && !object) {
            f.doing = name.empty() ? "shoot: the point names nothing to shoot"
                                   : "shoot: no " + name + " within 30 m of the point";

            release_all(f.world);
            return ActionState::Busy;
        }
        // Gone off (a barrel is gone, the trap is down, the switches are hit): bow away.
        f.doing = "putting the bow away";
        release_all(f.world);
        if (f.ctrl.weaponState == HeroCtrl::WeaponState::Bow) {
            if (f.frame % 30 == 0) in.tap_button("WeaponLuk", nt::InputSource::Replay);
            return ActionState::Busy;
        }
        return ActionState::Done;
    }
    const Phase phase = static_cast<Phase>(f.phase % 4);
    const long long since = f.started + (f.phase % kFrameBits) / 4;
    if (f.ctrl.arrows() + f.ctrl.red_arrows() == 0 && phase != kLoosed) {
        f.doing = "shoot: no arrows for " + name;
        release_all(f.world);
        return ActionState::Busy;
    }
    const bool on = aim(f.world, aim_point(*part), f.trace && f.frame % 20 == 0);
    switch (phase) {
    case kLook:
        f.doing = "shoot: drawing the bow at " + name;
        in.set_button("Attack", false, nt::InputSource::Replay);
        if (f.ctrl.weaponState != HeroCtrl::WeaponState::Bow) {
            if (f.frame - since > 40 || f.frame == f.started) {
                in.tap_button("WeaponLuk", nt::InputSource::Replay);
                enter(f, kLook, f.frame);
            }
            return ActionState::Busy;
        }
        enter(f, kDrawn, f.frame);
        return ActionState::Busy;
    case kDrawn:
        in.set_button("Attack", true, nt::InputSource::Replay);
        if (wait_for_guard(f, *part)) {
            f.doing = "shoot: waiting for a guard by " + name;
            return ActionState::Busy;
        }
        f.doing = "shoot: aiming at " + name;
        if (f.frame - since >= kDrawFrames && (on || f.frame - since > 300)) {
            in.set_button("Attack", false, nt::InputSource::Replay);
            enter(f, kLoosed, f.frame);
        }
        return ActionState::Busy;
    default:
        f.doing = "shoot: watching the arrow fly at " + name;
        in.set_button("Attack", false, nt::InputSource::Replay);
        if (f.frame - since > kFlightFrames) {
            enter(f, kLook, f.frame); // it missed or there is more to hit: again
        }
        return ActionState::Busy;
    }
}

} // namespace game::testing
