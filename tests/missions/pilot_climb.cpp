// "climb": the point stands at the foot of a climbable face (ivy, a wall's climb section, a
// tower's or a house's ledges), within a few metres of it; the next route point lies on or
// beyond its top. The hero walks up to the face, asks to climb, climbs the wall hand over hand,
// goes from ledge to ledge (shimmying along a ledge until the next one is in reach), pulls up
// over the top hold and is done once he stands again higher than he started.
// "climb_down": the point stands on a top, a step back from its edge, the hold below that
// edge; the hero turns his back to the drop, steps back to the edge, climbs down onto the hold
// below, on down from ledge to ledge, and lets go at the lowest.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_ctrl.h"
#include "tests/missions/pilot_actions.h"
#include "tests/missions/pilot_controls.h"

namespace game::testing {

namespace {

using CS = HeroCtrl::ClimbState;
using BS = HeroCtrl::BaseState;

constexpr float kHands = 2.12f;     // the hands above the hero's feet while hanging
constexpr float kSearch = 6.0f;     // holds this near the point belong to its face
constexpr float kFaceGap = 0.45f;   // the hero asks to climb this far out from the face
constexpr int kTimeout = 60 * 40;   // frames

bool is_hold(const nt::Object& o) {
    const std::string& n = o.name();
    return n == "climbObject" || n == "climbObjectTop" || n == "climbObjectOh" || n == "climbObjectTopOh" ||
           n == "climbArea" || n == "climbWall";
}

// Where along its right axis a hold spans: its middle point, right axis and half length (m).
struct Span {
    nt::Vec3 mid, right, forward;
    float half;
};

Span span_of(const nt::Object& o) {
    const nt::Transform& t = o.transform();
    return {t.position(), glm::normalize(t.right()), glm::normalize(t.forward()), 0.5f * t.lossy_scale().x};
}

// The point of the hold's line nearest to `p`, `margin` inside its ends.
nt::Vec3 nearest_on(const Span& s, const nt::Vec3& p, float margin) {
    const float along = std::clamp(glm::dot(p - s.mid, s.right), -std::max(0.0f, s.half - margin), std::max(0.0f, s.half - margin));
    return s.mid + s.right * along;
}

// The hold of the face nearest to `at` (the lowest of those about as near), facing roughly
// away from `from`.
nt::Object* face_hold(nt::World& w, const nt::Vec3& at) {
    nt::Object* best = nullptr;
    float best_d = kSearch;
    for (nt::Object* o : w.objects()) {
        if (!is_hold(*o) || !o->active_in_hierarchy()) continue;
        const Span s = span_of(*o);
        const float d = flat_distance(nearest_on(s, at, 0), at) + 0.05f * std::max(0.0f, s.mid.y - at.y);
        if (d < best_d) best = o, best_d = d;
    }
    return best;
}

// A hold on the same face as `cur`, its top 0.3 to 3.2 above (up) or below (down) the hands.
nt::Object* next_hold(nt::World& w, const nt::Object& cur, const nt::Vec3& hands, bool up) {
    const Span c = span_of(cur);
    nt::Object* best = nullptr;
    float best_d = 1e9f;
    for (nt::Object* o : w.objects()) {
        if (o == &cur || !is_hold(*o) || !o->active_in_hierarchy()) continue;
        const Span s = span_of(*o);
        if (glm::dot(s.right, c.right) < 0.8f) continue;
        if (std::abs(glm::dot(s.mid - c.mid, c.forward)) > 0.6f) continue;
        const float rise = (s.mid.y - hands.y) * (up ? 1.0f : -1.0f);
        if (rise < 0.3f || rise > 3.2f) continue;
        const float d = flat_distance(nearest_on(s, hands, 0), hands) + rise * 0.1f;
        if (d < best_d && d < 4.0f) best = o, best_d = d;
    }
    return best;
}

void press(nt::World& w, const char* button) { w.input().tap_button(button, nt::InputSource::Replay); }

void stick(nt::World& w, float vertical, float horizontal) {
    nt::InputState& in = w.input();
    in.set_axis("Vertical", vertical, nt::InputSource::Replay);
    in.set_axis("Horizontal", horizontal, nt::InputSource::Replay);
    in.set_axis("HorizontalFreeLook", 0, nt::InputSource::Replay);
    in.set_axis("VerticalFreeLook", 0, nt::InputSource::Replay);
}

// Hanging on `cur`: the stick's sideways deflection that shimmies him across from `goal`, as
// far as he can go without hanging off an end of the hold (past 0.44 of its length from the
// middle he only hangs from one hand and no longer reaches for another); 0 once there.
float shimmy_toward(ActionFrame& f, const nt::Object& cur, const nt::Vec3& goal, float reach) {
    const Span c = span_of(cur);
    const float room = 0.8f * c.half;
    const float want = std::clamp(glm::dot(goal - c.mid, c.right), -room, room);
    const float off = want - glm::dot(f.hero.transform().position() - c.mid, c.right);
    if (std::abs(off) <= reach) return 0;
    // the hero's right is the hold's right while hanging
    return off > 0 ? 1.0f : -1.0f;
}

void say(ActionFrame& f, const std::string& what) {
    f.doing = what;
    if (f.trace && f.frame % 30 == 0) {
        const nt::Vec3 p = f.hero.transform().position();
        std::fprintf(stderr, "%lld   %s at %.2f %.2f %.2f, climb state %d, health %.0f\n", f.frame, what.c_str(), p.x, p.y,
                     p.z, static_cast<int>(f.ctrl.climbState), static_cast<float>(f.ctrl.zivoty));
    }
}

// The action's scratch int holds its phase in the low two bits and, above them, the frame
// (counted from the action's start) the phase began.
enum Phase { Approach = 0, Ask = 1, Climbing = 2, Over = 3 };

Phase phase_of(const ActionFrame& f) { return static_cast<Phase>(f.phase & 3); }
long long in_phase(const ActionFrame& f) { return f.frame - f.started - (f.phase >> 2); }
void enter(ActionFrame& f, Phase p) {
    if (phase_of(f) != p) f.phase = p | static_cast<int>((f.frame - f.started) << 2);
}

void done(nt::World& w) {
    release_all(w);
    w.input().set_button("Climb", false, nt::InputSource::Replay);
}

// False once the action has run too long: it then holds the hero still and says so, and the
// run fails with that.
bool in_time(ActionFrame& f, const char* what) {
    f.world.input().declare("Climb");
    if (f.frame - f.started <= kTimeout) return true;
    f.doing = std::string(what) + ": stuck, given up";
    done(f.world);
    return false;
}

} // namespace

ActionState pilot_climb(ActionFrame& f) {
    nt::World& w = f.world;
    HeroCtrl& c = f.ctrl;
    const nt::Vec3 here = f.hero.transform().position();
    if (!in_time(f, "climb")) return ActionState::Busy;
    if (c.baseState == BS::Climb) enter(f, Climbing);
    switch (phase_of(f)) {
    case Approach:
    case Ask: {
        nt::Object* hold = face_hold(w, f.step.at);
        if (!hold) {
            say(f, "climb: no hold near the point");
            done(w);
            return ActionState::Busy; // a fault of the route: the run fails saying so;
        }
        const Span s = span_of(*hold);
        // stand just out from the face, across from the hold (toward the next point), facing it
        const nt::Vec3 foot = nearest_on(s, f.next ? f.next->at : here, 0.6f);
        const nt::Vec3 stand = nt::Vec3(foot.x, here.y, foot.z) - s.forward * kFaceGap;
        const nt::Vec3 out = stand - s.forward * 1.5f;
        const float to_face = glm::dot(nt::Vec3(foot.x, here.y, foot.z) - here, s.forward);
        const float lateral = std::abs(glm::dot(here - stand, s.right));
        if (phase_of(f) == Approach) {
            say(f, "climb: walking up to the face");
            // first out in front of it, then straight in
            const nt::Vec3 goal = (lateral > 0.6f && to_face < 2.5f) ? out : stand;
            steer(w, f.hero, goal, flat_distance(goal, here) > 1.0f ? 1.0f : 0.5f);
            const float facing = std::abs(yaw_error(f.hero.transform().forward(), s.forward));
            if ((to_face < kFaceGap + 0.35f && lateral < 0.8f && facing < 25) || (to_face < 0.9f && in_phase(f) > 600))
                enter(f, Ask);
            return ActionState::Busy;
        }
        say(f, "climb: asking to climb");
        // steering onto the face keeps him turned to it; the stick forward looks up
        steer(w, f.hero, here + s.forward * 3.0f, 0.3f);
        const long long t = in_phase(f);
        if (t % 40 == 1) press(w, "Climb");
        // out of reach from the ground: jump and ask in the air
        if (t % 80 == 60 && t > 100 && c.Grounded()) press(w, "Jump");
        if (t > 400) enter(f, Approach);
        return ActionState::Busy;
    }
    case Climbing: {
        if (c.baseState != BS::Climb) {
            w.input().set_button("Climb", false, nt::InputSource::Replay);
            if (!c.Grounded()) {
                say(f, "climb: landing");
                release_all(w);
                return ActionState::Busy;
            }
            // off the face: over the top when higher than the foot, else again from the ground
            enter(f, here.y > f.step.at.y + 1.0f ? Over : Approach);
            return ActionState::Busy;
        }
        nt::Object* cur = c.curT.get();
        switch (c.climbState) {
        case CS::Wall:
            say(f, "climb: up the wall");
            stick(w, 1.0f, 0);
            break;
        case CS::Edge: {
            const nt::Vec3 hands = here + nt::Vec3(0, kHands, 0);
            if (c.isTop) {
                say(f, "climb: pulling up");
                stick(w, 0.5f, 0);
                w.input().set_button("Climb", true, nt::InputSource::Replay);
                break;
            }
            nt::Object* up = cur ? next_hold(w, *cur, hands, true) : nullptr;
            if (!cur || !up) {
                // nothing above: along the ledge toward the next point
                say(f, "climb: shimmying toward the next point");
                const float side = cur && f.next ? shimmy_toward(f, *cur, f.next->at, 0.06f) : 0.0f;
                stick(w, side == 0 ? 1.0f : 0.0f, side);
                w.input().set_button("Climb", true, nt::InputSource::Replay);
                break;
            }
            const float side = shimmy_toward(f, *cur, nearest_on(span_of(*up), hands, 0.2f), 0.06f);
            say(f, side != 0 ? "climb: shimmying under the next hold" : "climb: on up to the next hold");
            if (f.trace && f.frame % 30 == 0) {
                const Span cs = span_of(*cur), us = span_of(*up);
                std::fprintf(stderr, "  on %s (%.2f along of %.2f), next %s at %.2f, %.2f along; hands %.2f, doClimb %d, v %.2f\n",
                             cur->name().c_str(), glm::dot(here - cs.mid, cs.right), cs.half, up->name().c_str(), us.mid.y,
                             glm::dot(here - us.mid, us.right), hands.y, c.doClimb, c.v);
            }
            stick(w, side == 0 ? 1.0f : 0.0f, side);
            // a held climb button asks again every few frames as he goes
            w.input().set_button("Climb", true, nt::InputSource::Replay);
            break;
        }
        default:
            w.input().set_button("Climb", false, nt::InputSource::Replay);
            say(f, "climb: moving onto the hold");
            stick(w, 0, 0);
            break;
        }
        return ActionState::Busy;
    }
    case Over:
    default:
        // a step or two away from the edge, onto the top
        say(f, "climb: over the top");
        if (f.next) steer(w, f.hero, f.next->at, 0.6f);
        if (in_phase(f) > 20) {
            done(w);
            return ActionState::Done;
        }
        return ActionState::Busy;
    }
}

ActionState pilot_climb_down(ActionFrame& f) {
    nt::World& w = f.world;
    HeroCtrl& c = f.ctrl;
    const nt::Vec3 here = f.hero.transform().position();
    if (!in_time(f, "climb down")) return ActionState::Busy;
    if (c.baseState == BS::Climb) {
        enter(f, Climbing);
        nt::Object* cur = c.curT.get();
        if (c.climbState == CS::Edge && cur) {
            const nt::Vec3 hands = here + nt::Vec3(0, kHands, 0);
            if (nt::Object* down = next_hold(w, *cur, hands, false)) {
                const float side = shimmy_toward(f, *cur, nearest_on(span_of(*down), hands, 0.2f), 0.06f);
                say(f, "climb down: on down to the next hold");
                stick(w, side == 0 ? -0.6f : 0.0f, side);
                if (side == 0 && in_phase(f) % 30 == 0) press(w, "Climb");
            } else {
                // the lowest hold: let go (the jump button with the stick centred drops)
                say(f, "climb down: letting go");
                stick(w, 0, 0);
                if (in_phase(f) % 20 == 0) press(w, "Jump");
            }
        } else if (c.climbState == CS::Wall) {
            say(f, "climb down: down the wall");
            stick(w, -1.0f, 0);
        } else {
            say(f, "climb down: moving onto the hold");
            stick(w, 0, 0);
        }
        return ActionState::Busy;
    }
    if (phase_of(f) == Climbing) {
        release_all(w);
        if (!c.Grounded()) {
            say(f, "climb down: dropping");
            return ActionState::Busy;
        }
        if (here.y < f.step.at.y - 1.0f) {
            done(w);
            return ActionState::Done;
        }
        enter(f, Approach);
    }
    // on the top: the hold under the edge nearest the next point
    nt::Object* hold = face_hold(w, f.next ? f.next->at : here);
    if (!hold) {
        say(f, "climb down: no hold below");
        done(w);
        return ActionState::Busy; // a fault of the route: the run fails saying so;
    }
    const Span s = span_of(*hold);
    const nt::Vec3 edge = nearest_on(s, here, 0.6f);
    // stand with the back to the drop, the hold under the edge just behind the heels
    const nt::Vec3 stand = nt::Vec3(edge.x, here.y, edge.z) + s.forward * 0.9f;
    if (phase_of(f) == Approach) {
        say(f, "climb down: to the edge");
        const float d = flat_distance(stand, here);
        if (d > 0.4f) {
            // slowly near the edge: he runs on a little once the stick is let go
            steer(w, f.hero, stand, d > 1.5f ? 0.7f : 0.35f);
            return ActionState::Busy;
        }
        // turn round, away from the drop: standing, the look pad swings the camera, and he
        // turns to its heading as soon as he moves
        nt::Object* cam = w.find_with_tag("MainCamera");
        const float off = cam ? yaw_error(cam->transform().forward(), s.forward) : 0.0f;
        stick(w, 0, 0);
        w.input().set_axis("HorizontalFreeLook", std::clamp(off / 30.0f, -1.0f, 1.0f), nt::InputSource::Replay);
        if (std::abs(off) < 8) enter(f, Ask);
        return ActionState::Busy;
    }
    say(f, "climb down: asking to climb down");
    stick(w, -0.5f, 0);
    if (in_phase(f) % 30 == 6) press(w, "Climb");
    if (in_phase(f) > 240) enter(f, Approach);
    return ActionState::Busy;
}

} // namespace game::testing
