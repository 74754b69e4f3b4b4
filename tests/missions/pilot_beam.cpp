// "beam": walks a balance beam from this point (its near end) to the next route point (its far
// end) the way a player keeps his balance: lined up with the beam before stepping on, then at
// half stick (the pace balancing gives the movement buttons), no jumps and no weapon, steering
// back onto the beam's line before he drifts off it. A fall sends him back to the start.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "game/combat/example_got_hit_component.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

constexpr float kBack = 2.2f;          // the run-up starts this far before the near end
constexpr float kLinedUp = 0.35f;      // this near the run-up point...
constexpr float kFacing = 6.0f;        // ...and facing along the beam this well (degrees)
constexpr float kAhead = 1.4f;         // steers at the beam's line this far ahead
constexpr float kPace = 0.8f;          // stick on the beam, lined up
constexpr float kFell = 1.0f;          // this far below the beam's top: off it
constexpr int kTries = 3;
constexpr float kGuarded = 3.0f;       // an enemy this near ends the crossing in a fight
constexpr long long kGiveUp = 60 * 45; // frames

enum Phase { RunUp = 0, Turn = 1, Walk = 2, Failed = 3, NoBeam = 4 };
constexpr int kBalanced = 1 << 16;

struct Line {
    nt::Vec3 a, b, dir; // flat direction
    float length;
    // Along the beam from its near end, and the top's height there.
    float along(const nt::Vec3& p) const { return glm::dot(nt::Vec3(p.x - a.x, 0, p.z - a.z), dir); }
    nt::Vec3 at(float s) const {
        const float t = std::clamp(s / length, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
};

bool enemy_within(nt::World& w, const nt::Vec3& at, float range) {
    for (nt::Object* o : w.find_all_with_tag("barb")) {
        auto* hit = o->get<ExampleGotHitComponent>();
        // on the beam's level: one on the ground under a high beam cannot reach him
        if (hit && !hit->dead && flat_distance(o->transform().position(), at) < range &&
            std::abs(o->transform().position().y - at.y) < 1.5f)
            return true;
    }
    return false;
}

} // namespace

ActionState pilot_beam(ActionFrame& f) {
    nt::InputState& in = f.world.input();
    HeroCtrl& c = f.ctrl;
    if (!f.next) {
        f.doing = "beam: no far end after the beam point";
        release_all(f.world);
        return ActionState::Busy;
    }
    Line line{f.step.at, f.next->at, {}, 0};
    line.dir = nt::Vec3(line.b.x - line.a.x, 0, line.b.z - line.a.z);
    line.length = glm::length(line.dir);
    line.dir /= std::max(line.length, 1e-3f);
    const nt::Vec3 here = f.hero.transform().position();
    // phase: the step in its low byte, the falls so far above it, and whether he balanced
    const int falls = (f.phase >> 8) & 0xff;
    const int step = f.phase & 0xff;
    if (c.on_balance_beam()) f.phase |= kBalanced;
    const bool balanced = (f.phase & kBalanced) != 0;
    auto set = [&](int s, int fl) { f.phase = (fl << 8) | s | (balanced ? kBalanced : 0); };

    if (step == NoBeam) {
        f.doing = "beam: walked across without balancing: no beam under the route";
        release_all(f.world);
        return ActionState::Busy;
    }
    if (step == Failed || f.frame - f.started > kGiveUp) {
        f.doing = falls >= kTries ? "beam: fell off " + std::to_string(falls) + " times" : "beam: could not walk it";
        set(Failed, falls);
        release_all(f.world);
        return ActionState::Busy;
    }
    // Weapon away: a drawn sword keeps him off balance.
    if (c.weaponState == HeroCtrl::WeaponState::Sword && (f.frame % 30) == 0)
        in.tap_button("Weapon", nt::InputSource::Replay);

    const nt::Vec3 runup = line.a - line.dir * kBack;
    if (step == RunUp) {
        f.doing = "beam: to the near end";
        const float d = flat_distance(here, runup);
        if (d < kLinedUp) {
            set(Turn, falls);
        } else {
            steer(f.world, f.hero, runup, d > 1.0f ? 1.0f : 0.4f);
        }
        return ActionState::Busy;
    }
    if (step == Turn) {
        f.doing = "beam: lining up";
        // Standing, the look pad swings only the camera, and the first step turns him to the
        // camera's heading: line the camera up first, then nudge the stick until he faces it.
        nt::Object* cam = f.world.find_with_tag("MainCamera");
        const float cam_err = cam ? yaw_error(cam->transform().forward(), line.dir) : 0.0f;
        const float err = yaw_error(f.hero.transform().forward(), line.dir);
        in.set_axis("HorizontalFreeLook", std::clamp(cam_err / 20.0f, -1.0f, 1.0f), nt::InputSource::Replay);
        in.set_axis("Vertical", std::abs(cam_err) < kFacing && std::abs(err) >= kFacing ? 0.15f : 0.0f,
                    nt::InputSource::Replay);
        in.set_axis("Horizontal", 0, nt::InputSource::Replay);
        if (std::abs(err) < kFacing && std::abs(cam_err) < kFacing) set(Walk, falls);
        return ActionState::Busy;
    }

    // Walk.
    const float s = line.along(here);
    const nt::Vec3 top = line.at(s);
    if (s > 0.3f && here.y < top.y - kFell) {
        if (f.trace) std::fprintf(stderr, "%lld beam: fell off at %.2f of %.2f\n", f.frame, s, line.length);
        set(falls + 1 >= kTries ? Failed : RunUp, falls + 1);
        release_all(f.world);
        return ActionState::Busy;
    }
    // A guard waiting at the end: the fight is the walk's business, the beam is his now.
    const bool guarded = s > 0.3f && enemy_within(f.world, here, kGuarded);
    if ((s >= line.length - 0.2f && c.Grounded()) || (guarded && balanced)) {
        if (guarded && f.trace) std::fprintf(stderr, "%lld beam: a guard at %.2f of %.2f, fighting\n", f.frame, s, line.length);
        if (f.trace) std::fprintf(stderr, "%lld beam: across\n", f.frame);
        release_all(f.world);
        if (!balanced) {
            set(NoBeam, falls);
            return ActionState::Busy;
        }
        return ActionState::Done;
    }
    f.doing = c.on_balance_beam() ? "beam: balancing along it" : "beam: stepping on";
    if (f.trace && f.frame % 30 == 0)
        std::fprintf(stderr, "%lld beam: %.2f along, %.2f off the line, %.2f over the top, health %.0f\n", f.frame, s,
                     flat_distance(here, top), here.y - top.y, static_cast<float>(c.zivoty));
    const nt::Vec3 aim_at = line.at(s + kAhead) + (s + kAhead > line.length ? line.dir * (s + kAhead - line.length) : nt::Vec3(0));
    const float err = yaw_error(f.hero.transform().forward(), aim_at - here);
    in.set_axis("HorizontalFreeLook", std::clamp(err / 25.0f, -0.6f, 0.6f), nt::InputSource::Replay);
    in.set_axis("VerticalFreeLook", 0, nt::InputSource::Replay);
    // slower while he corrects his line: half stick, the pace balancing gives the buttons
    in.set_axis("Vertical", std::abs(err) > 20 ? 0.15f : std::abs(err) > 8 ? 0.5f : kPace, nt::InputSource::Replay);
    in.set_axis("Horizontal", 0, nt::InputSource::Replay);
    return ActionState::Busy;
}

} // namespace game::testing
