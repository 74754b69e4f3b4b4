/*
 * Moves the hero over climbable surfaces with a state machine that writes his transform directly
 * while his body is kinematic. Each frame start_check may turn a climb press into a grab through
 * begin, then on_frame runs the handler for climbState. Handlers and timed routines mostly change
 * state through send, which also tells subscribers such as HeroMotor. curT, nextPoint, isPullUp
 * and isOverhang carry the details of a grab to the later steps. A handler ends the climb by
 * sending None, and on the next frame ExitClimb gives the body and the motor back.
 */
#include "game/legacy/hero_climb.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_swim.h"
#include "game/shared/game_names.h"

namespace game {

namespace {

// Compares the printed text, so two distances are equal when they round to the same hundredth:
// 2.121 and 2.12 match, 0.404 and 0.406 do not. SmoothToSpot uses this as its dead zone.
bool same_two_decimals(float a, float b) {
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.2f", a);
    std::snprintf(y, sizeof y, "%.2f", b);
    return std::string_view(x) == std::string_view(y);
}

bool is_object(const std::string& n) {
    return n == "climbObject" || n == "climbObjectTop" || n == "climbObjectTopOh" || n == "climbObjectOh";
}
bool is_top(const std::string& n) { return n == "climbObjectTop" || n == "climbObjectTopOh"; }

// surface_name returns a reference, so the name for "no surface" has to outlive the call.
const std::string kNoName;

} // namespace

NT_DESCRIBE(HeroClimb, nt::Component) {
    NT_FIELD(canClimb);
    NT_FIELD(climbLayers);
    NT_FIELD(climbSpeed);
    NT_FIELD(checkRadius);
    NT_FIELD(checkDistance);
    NT_FIELD(offsetToWall);
    NT_FIELD(heightOffsetToEdge);
    NT_FIELD(smoothDistanceSpeed);
    NT_FIELD(cornerSideOffset);
    NT_FIELD(edgeSpeed);
    NT_FIELD(klipy);
    // The labels stand in the order of the ClimbState values, from WallClimb = 0 to None = 10; a
    // change to one list needs the same change in the other.
    NT_ENUM(climbState, {"WallClimb", "LedgeJump", "WallJump", "Prepare", "PreShort", "Climb", "Edge", "Overhang",
                         "Top", "Corner", "None"});
    NT_STATE(atHangR);
    NT_STATE(atHangL);
    NT_STATE(curT);
    NT_STATE(lastT);
    NT_STATE(isPreparing);
    NT_STATE(isPreShort);
    NT_STATE(isWall);
    NT_STATE(isPullUp);
    NT_STATE(isOverhang);
    NT_STATE(isLedgeEnd);
    NT_STATE(nextPoint);
    NT_STATE(isClimbing);
    b.method("ExitClimb", &HeroClimb::ExitClimb);
}

HeroAnim* HeroClimb::anim() const { return object().get<HeroAnim>(); }
HeroMotor* HeroClimb::motor() const { return object().get<HeroMotor>(); }

// The controller's axis wins when there is one; without an animator or a controller the world's
// input is read.
float HeroClimb::axis(const char* name) const {
    HeroAnim* a = anim();
    if (guiskriptZaloha* g = a ? a->controller() : nullptr) return g->InputGetAxis(name);
    return world().input().axis(name);
}

bool HeroClimb::grounded() const {
    HeroMotor* m = motor();
    return m && m->Grounded();
}

// start_check passes true to react to a new press. The timed routines pass false after their wait,
// to ask whether the player is still holding on.
bool HeroClimb::climb_input(bool pressed) const {
    const nt::InputState& in = world().input();
    if (pressed ? in.key_pressed(nt::Key::E) : in.key_held(nt::Key::E)) return true;
    if (pressed ? in.button_pressed(controls::Climb) : in.button_held(controls::Climb)) return true;
    HeroAnim* a = anim();
    guiskriptZaloha* g = a ? a->controller() : nullptr;
    return g && g->key("E");
}

// Steps down and back from p in the hero's current rotation, so the result changes as he turns.
// With the default offsets, an upright hero facing +z and p = (0, 5, 0), the origin is (0, 2.88,
// -0.4).
nt::Vec3 HeroClimb::hang_point(const nt::Vec3& p) const {
    return p - heightOffsetToEdge * transform().up() - offsetToWall * transform().forward();
}

const std::string& HeroClimb::surface_name() const { return curT ? curT->name() : kNoName; }

// Without a surface this is the zero vector, which h_edge reads as the middle of the surface, so a
// missing curT does not count as having slid off the side.
nt::Vec3 HeroClimb::local_of_hero() const {
    nt::Object* s = curT.get();
    return s ? s->transform().inverse_transform_point(transform().position()) : nt::Vec3(0.0f);
}

void HeroClimb::on_create() {
    climbState = ClimbState::None;
    nt::physics(world()).ignore_layer_collision(layers::Carried, layers::Climbable);
    // start_check takes its reach from this copy, so changing checkDistance later does not
    // lengthen the casts.
    cacheDist = checkDistance;
}

// The handle kept in phase_ is also what ExitClimb uses to cancel a phase. SpeedInterval is
// started without it, because it has to run beside the states and not replace a phase.
void HeroClimb::start_phase(nt::Routine r) {
    // One timed phase at a time: a phase left running would report after the climb has moved on.
    stop_routine(phase_);
    phase_ = start_routine(std::move(r));
}

// The state is set before the report, so a subscriber that reads climbState sees the new value.
// The label is free text and need not match the state: start_check sends "WallClimb" with
// WallJump.
void HeroClimb::send(const char* what, ClimbState s) {
    climbState = s;
    doClimbDel(what);
}

// Covers a fraction of the remaining distance each frame: with a delta of 0.02, climbSpeed 0.7 and
// k = 8 it is 0.112. The steps shrink near the target, so callers test for a distance and not for
// arrival; the clamp keeps a long frame from overshooting.
void HeroClimb::reach(const nt::Vec3& target, float k) {
    const float t = world().clock().delta * climbSpeed * k;
    transform().set_position(nt::lerp_clamped(transform().position(), target, t));
}

// Takes the hero from physics and hands him to the climb. Callers choose the state afterwards, and
// any value that depends on the old rotation, curT or climbState has to be read before this call.
void HeroClimb::begin(nt::Object& surface, const nt::Vec3& point) {
    isClimbing = true;
    if (nt::RigidBody* b = object().get<nt::RigidBody>()) {
        b->set_velocity(nt::Vec3(0.0f));
        b->set_kinematic(true);
    }
    if (HeroMotor* m = motor()) {
        // The body is already kinematic here, so stop leaves its velocity alone and just clears a
        // running evade.
        m->stop();
        m->canMove = false;
    }
    nextPoint = point;
    // Keeps the surface being left, because Prepare and PreShort go back to it when the player
    // lets go too early.
    lastT = curT;
    curT = nt::ObjRef(&surface);
    rot = surface.transform().rotation();
    transform().set_rotation(rot);
    // Tells ExitClimb that the hero took over a surface's rotation and must be set upright again.
    inClimbRot = true;
}

// ------------------------------------------------------------------ each frame

void HeroClimb::on_frame() {
    if (!canClimb) return;
    // Runs before the isClimbing test because this call is what starts a climb.
    start_check();
    if (!isClimbing) return;
    switch (climbState) {
    case ClimbState::WallClimb: h_wall_climb(); break;
    case ClimbState::LedgeJump: h_ledge_jump(); break;
    case ClimbState::WallJump: h_wall_jump(); break;
    case ClimbState::Climb: h_climb(); break;
    case ClimbState::Edge: h_edge(); break;
    case ClimbState::Overhang:
        keep_wall_distance();
        keep_hand_height();
        break;
    case ClimbState::Top: h_top(); break;
    case ClimbState::Corner: h_corner(); break;
    case ClimbState::None:
        // Reached one frame after a handler sent None. ExitClimb sets reset, which prevents a
        // second teardown until another state has been active.
        if (!reset) ExitClimb();
        break;
    // Prepare and PreShort have no work per frame; their routines move the state on.
    default: break;
    }
    if (climbState != ClimbState::None) reset = false;
}

// Decides what a climb press grabs. It works from None or from Edge; in the other states the press
// is left to the handlers. HeroMotor's isAfterTap also has to be set, so no grab starts during an
// evade or in the 0.2 s after a switch.
void HeroClimb::start_check() {
    if (!climb_input(true)) return;
    if (climbState != ClimbState::None && climbState != ClimbState::Edge) return;
    HeroMotor* m = motor();
    if (m && !m->isAfterTap) return;
    nt::World& w = world();
    nt::PhysicsSystem& ph = nt::physics(w);
    const nt::Transform& t = transform();
    const nt::Vec3 pos = t.position();
    nt::RaycastHit hit;

    // 1. a low ledge ahead
    if (grounded() && climbState == ClimbState::None &&
        ph.raycast(pos + t.up(), t.forward(), 1.0f, &hit, static_cast<nt::LayerMask>(climbLayers)) && hit.object &&
        hit.object->name() == "climbLedge") {
        begin(*hit.object, hit.point);
        transform().set_rotation(t.rotation());
        isLedgeEnd = false;
        // h_ledge_jump builds its path from this starting point, and isLedgeEnd must be down or it
        // would begin with the descent.
        lastHeroPos = pos;
        send("Ledge", ClimbState::LedgeJump);
        return;
    }

    // 2. a surface above the hands
    HeroSwim* s = object().get<HeroSwim>();
    const bool swimming = s && s->isSwimming;
    // In free fall the surface must be within 0.4 of the hands. From the ground, from water or
    // while hanging the full reach applies, 3 by default.
    const float dist = (!grounded() && !isClimbing && !swimming) ? 0.4f : cacheDist;
    const nt::Vec3 c = pos + heightOffsetToEdge * t.up();
    const bool first = ph.capsule_cast(c + t.forward(), c - t.forward(), checkRadius, t.up(), dist, &hit,
                                       static_cast<nt::LayerMask>(climbLayers));
    // On an edge nothing overhead is still a useful answer: it can mean that the top is free,
    // which step 4 handles.
    if (!first && climbState != ClimbState::Edge) return;
    // 3. the second cast finds the surface's edge: from below the hands to grab one, from
    // above the held edge (clear of it) to find the next one up
    nt::RaycastHit h2;
    // Off an edge the cast starts 0.5 lower and runs 0.5 longer, so it ends level with the first
    // one. On an edge it starts 0.6 above the hands with the default radius of 0.4.
    const nt::Vec3 from = climbState == ClimbState::Edge ? c + t.up() * (checkRadius + 0.2f) : c - t.up() * 0.5f;
    const bool second = ph.capsule_cast(from + t.forward() * 0.2f, from - t.forward() * 0.2f, checkRadius, t.up(),
                                        dist + 0.5f, &h2, static_cast<nt::LayerMask>(climbLayers));
    if (second && h2.object && !isPullUp) {
        nt::Object& surf = *h2.object;
        const std::string& name = surf.name();
        if (is_object(name) && &surf != curT.get()) {
            // Surfaces turned 60 degrees or more away from the hero's right axis are refused,
            // since begin would snap him round to them.
            if (nt::angle_degrees(t.right(), surf.transform().right()) >= 60.0f) return;
            // Both values are read before begin and send change the state.
            const ClimbState from = climbState;
            const bool onGround = grounded();
            if (onGround) {
                begin(surf, h2.point);
                send("WallJump", ClimbState::WallJump);
                if (is_top(name)) isPullUp = true;
            } else if (from == ClimbState::None) {
                begin(surf, h2.point);
                send("Catch", ClimbState::Climb);
            } else if (from == ClimbState::Edge) {
                // Measured from the hands before begin turns the hero. A hold 1.5 away takes the
                // long Prepare, one 0.6 away the short PreShort.
                const float far = glm::length(h2.point - (pos + heightOffsetToEdge * t.up()));
                begin(surf, h2.point);
                if (far > 1) {
                    if (name == "climbObjectOh") isOverhang = true;
                    start_phase(Prepare());
                } else {
                    start_phase(PreShort(ClimbState::Climb, false));
                }
            } else {
                return;
            }
            // isPullUp sends the next climb press from the edge to step 4; isOverhang makes
            // h_climb go through the Overhang phase before Edge.
            if (!onGround && is_top(name)) isPullUp = true;
            isOverhang = isOverhang || name == "climbObjectOh" || (isPullUp && name == "climbObjectTopOh");
            return;
        }
        if (name == "climbWall" || (name == "climbArea" && climbState != ClimbState::WallClimb &&
                                    climbState != ClimbState::WallJump)) {
            const bool onGround = grounded();
            const bool fromEdge = climbState == ClimbState::Edge;
            begin(surf, h2.point);
            if (name == "climbWall") {
                isWall = true;
                if (onGround || swimming) send("WallJump", ClimbState::WallJump);
                else send("WallClimb", ClimbState::WallClimb);
            } else if (onGround || fromEdge) {
                // WallJump first eases the hero to the hang point, and h_wall_jump then switches
                // to WallClimb.
                send("WallClimb", ClimbState::WallJump);
            } else {
                start_phase(PreShort(ClimbState::WallJump, true));
            }
            return;
        }
        return;
    }
    // 4. the top is reached
    if ((second && isPullUp) || (!second && (isPullUp || isWall))) {
        isClimbing = true;
        lastHeroPos = pos;
        // A second press during the preparation would restart its wait, so isPreparing holds it
        // off.
        if (!isPreparing) start_phase(PreTop());
    }
}

// ------------------------------------------------------------------ handlers

void HeroClimb::h_wall_jump() {
    const std::string& name = surface_name();
    if (grounded()) {
        if (glm::length(transform().position() - hang_point(nextPoint)) < 2.5f) h_climb();
        else transform().translate(transform().up() * world().clock().delta * climbSpeed * 8.0f, nt::Space::World);
        return;
    }
    if (name == "climbArea") {
        const nt::Vec3 goal = hang_point(nextPoint);
        reach(goal, 8);
        if (glm::length(transform().position() - goal) < 0.1f) send("WallClimb", ClimbState::WallClimb);
    } else if (name == "climbWall") {
        send("WallClimb", ClimbState::WallClimb);
    } else {
        h_climb();
    }
}

// Eases to the hang position. A cancelled Prepare or PreShort also ends here, with a goal equal to
// the current position, so it returns to Edge without moving.
void HeroClimb::h_climb() {
    const nt::Vec3 goal = hang_point(nextPoint);
    reach(goal, 8);
    if (glm::length(transform().position() - goal) < 0.1f) {
        if (isOverhang) start_phase(Overhang());
        else send("Edge", ClimbState::Edge);
    }
}

void HeroClimb::keep_wall_distance() {
    nt::Object* s = curT.get();
    if (!s) return;
    // Distance to the surface's plane along the hero's facing.
    const nt::Vec3 toSurf = s->transform().position() - transform().position();
    const float dist = std::abs(glm::dot(toSurf, transform().forward()));
    SmoothToSpot(dist, offsetToWall, transform().forward(), -transform().forward());
}

// Works in world height, from the surface's origin and not from the point that was hit.
void HeroClimb::keep_hand_height() {
    nt::Object* s = curT.get();
    if (!s) return;
    const float height = s->transform().position().y - transform().position().y;
    SmoothToSpot(height, heightOffsetToEdge, transform().up(), -transform().up());
}

// Moves along positive when dist is too large and along negative when it is too small. With a step
// of 0.014 and smoothDistanceSpeed 2, a distance of 0.6 for a desired 0.4 closes by 0.056 a frame,
// and one of 0.45 by 0.007. smoothDistanceSpeed must not be zero, because the slow case divides by
// it.
void HeroClimb::SmoothToSpot(float dist, float desired, const nt::Vec3& positive, const nt::Vec3& negative) {
    if (same_two_decimals(dist, desired)) return;
    const float step = climbSpeed * world().clock().delta;
    if (desired < dist) {
        const float k = dist > desired + 0.1f ? step * smoothDistanceSpeed * 2 : step / smoothDistanceSpeed;
        transform().translate(positive * k, nt::Space::World);
    } else {
        transform().translate(negative * step * smoothDistanceSpeed, nt::Space::World);
    }
}

void HeroClimb::h_wall_climb() {
    nt::Object* s = curT.get();
    if (!s) return;
    const nt::Vec3 local = local_of_hero();
    const float v = axis("Vertical");
    if (climb_input(true) && !grounded()) {
        send("None", ClimbState::None);
        return;
    }
    // By default the hero keeps climbing while he is at least 2.332 above or below the surface's
    // origin in its local space; closer than that, his hands count as being at the edge.
    if (std::abs(local.y) >= 1.1f * heightOffsetToEdge) {
        keep_wall_distance();
        if (v > 0) {
            // The target moves with him, one unit ahead, so this is a steady 0.91 units a second
            // at the default climbSpeed and not an easing.
            reach(transform().position() + transform().up(), 1.3f);
        } else if (v < 0) {
            nt::RaycastHit hit;
            // Going down needs something in front within offsetToWall + 0.3, 0.7 by default.
            // Without it, or with ground below, the hero lets go.
            const bool wall = nt::physics(world()).raycast(transform().position() + transform().up(), transform().forward(),
                                                           offsetToWall + 0.3f, &hit);
            if (!wall || grounded()) {
                send("None", ClimbState::None);
                return;
            }
            reach(transform().position() - transform().up(), 1.3f);
        }
    } else {
        send("Edge", ClimbState::Edge);
    }
}

// Flies an arc in three parts: up to 0.3 above the ledge, forward over it, then down. The body is
// kinematic, so gravity does not act and the descent is moved here, at 2.1 units a second by
// default, until the motor reports ground.
void HeroClimb::h_ledge_jump() {
    nt::Object* s = curT.get();
    const float top = s ? s->transform().position().y : lastHeroPos.y + 1;
    const nt::Vec3 first(lastHeroPos.x, top + 0.3f, lastHeroPos.z);
    const nt::Vec3 second = first + 2.0f * transform().forward();
    // Latched, so that sinking away from the path cannot switch the hero back to flying forward.
    if (glm::length(transform().position() - first) >= 1.8f) isLedgeEnd = true;
    if (isLedgeEnd) {
        reach(transform().position() - 3.0f * transform().up(), 1);
        if (grounded()) send("None", ClimbState::None);
        return;
    }
    if (transform().position().y < top) reach(first, 5);
    else reach(second, 9);
}

void HeroClimb::h_edge() {
    keep_wall_distance();
    keep_hand_height();
    const float v = axis("Vertical");
    const float h = axis("Horizontal");
    if (v < 0) {
        send("None", ClimbState::None);
        return;
    }
    const nt::Vec3 local = local_of_hero();
    // Beyond half a unit to either side in the surface's local space, the hero has left its end
    // and drops.
    if (local.x >= 0.5f || local.x <= -0.5f) {
        send("None", ClimbState::None);
        return;
    }
    // The flags make each hang pose report once; the test at the end of the method clears them
    // when he is back inside 0.44.
    if (local.x >= 0.44f && !atHangR) {
        atHangR = true;
        doClimbDel("HangR");
    } else if (local.x <= -0.44f && !atHangL) {
        atHangL = true;
        doClimbDel("HangL");
    }
    if (std::abs(h) > 0.01f) {
        // Overwrites the described field on every sideways move. Going right it is -0.4, which
        // h_corner subtracts, so the goal lies 0.4 to the right of the hit.
        cornerSideOffset = h > 0 ? -0.4f : 0.4f;
        nt::RaycastHit hit;
        const nt::Transform& t = transform();
        const nt::Vec3 from = t.position() + offsetToWall * t.forward() + heightOffsetToEdge * t.up();
        if (nt::physics(world()).sphere_cast(from, 0.2f, t.right() * (h > 0 ? 1.0f : -1.0f), 0.3f, &hit,
                                             static_cast<nt::LayerMask>(climbLayers)) &&
            hit.object && hit.object != curT.get()) {
            nextPoint = hit.point;
            lastT = curT;
            curT = nt::ObjRef(hit.object);
            rot = hit.object->transform().rotation();
            send("Corner", ClimbState::Corner);
            return;
        }
        // edgeSpeed pulses while the hero shuffles: 0.2 for 0.35 s, climbSpeed for 1.4 s, then
        // again. speedInterval keeps two of these routines from running together.
        if (!speedInterval) start_routine(SpeedInterval(0.2f, climbSpeed));
        if (nt::Object* s = curT.get())
            transform().translate(s->transform().right() * (h > 0 ? 1.0f : -1.0f) * world().clock().delta * edgeSpeed,
                                  nt::Space::World);
    }
    if ((atHangR || atHangL) && std::abs(local.x) < 0.44f) {
        atHangR = atHangL = false;
        doClimbDel("Edge");
    }
}

void HeroClimb::h_corner() {
    nt::Object* s = curT.get();
    if (!s) {
        send("None", ClimbState::None);
        return;
    }
    const nt::Transform& t = transform();
    const nt::Vec3 goal = nextPoint - cornerSideOffset * t.right() - offsetToWall * t.forward() - heightOffsetToEdge * t.up();
    const float angle = nt::angle_degrees(t.right(), s->transform().right());
    // Turns gently at first and faster for the last 15 degrees. At a delta of 0.02 and climbSpeed
    // 0.7 the fraction goes from 0.056 to 0.21.
    const float rate = climbSpeed * (angle <= 15 ? 15.0f : 4.0f) * world().clock().delta;
    transform().set_position(nt::lerp_clamped(t.position(), goal, rate));
    // glm::slerp does not limit its factor, so without the min a long frame would turn the hero
    // past the surface.
    transform().set_rotation(glm::slerp(t.rotation(), s->transform().rotation(), std::min(1.0f, rate)));
    if (angle <= 0.5f) {
        transform().set_rotation(s->transform().rotation());
        keep_wall_distance();
        send("Edge", ClimbState::Edge);
    }
    // The new surface has its own ends, so h_edge must be able to report them afresh.
    atHangR = atHangL = false;
}

// Rises from lastHeroPos and then moves forward onto the top. Each limit lies short of its target,
// 2.1 of 2.3 up and 0.7 of 1.5 forward, because easing would take very long to cover the rest.
void HeroClimb::h_top() {
    const nt::Vec3 up = lastHeroPos + 2.3f * transform().up();
    const nt::Vec3 fwd = up + 1.5f * transform().forward();
    if (glm::length(transform().position() - lastHeroPos) < 2.1f) {
        reach(up, 4.5f);
    } else {
        reach(fwd, 4);
        if (glm::length(transform().position() - up) >= 0.7f) send("None", ClimbState::None);
    }
    isPullUp = false;
}

// ------------------------------------------------------------------ timed phases

nt::Routine HeroClimb::Prepare() {
    isPreparing = true;
    send("Prepare", ClimbState::Prepare);
    co_await nt::wait_seconds(0.9);
    if (climb_input(false) && climbState == ClimbState::Prepare) {
        send("Climb", ClimbState::Climb);
        isPreparing = false;
        co_return;
    }
    isPullUp = false;
    isOverhang = false;
    co_await nt::wait_seconds(0.2);
    if (climbState == ClimbState::Prepare) {
        // The inverse of hang_point: h_climb's goal becomes the place where the hero is now. The
        // state is then set without send, so subscribers hear of no new climb.
        nextPoint = transform().position() + heightOffsetToEdge * transform().up() + offsetToWall * transform().forward();
        curT = lastT;
        climbState = ClimbState::Climb;
    }
    isPreparing = false;
}

// The short form of Prepare. fromNone skips the first wait, and next is the state entered if the
// input is still held.
nt::Routine HeroClimb::PreShort(ClimbState next, bool fromNone) {
    isPreShort = true;
    send("PreShort", ClimbState::PreShort);
    co_await nt::wait_seconds(fromNone ? 0.0 : 0.75);
    if (!klipy.empty())
        if (nt::AudioSource* a = object().get<nt::AudioSource>()) a->play_one_shot(klipy[0]);
    if (climb_input(false) && climbState == ClimbState::PreShort) {
        climbState = next;
        doClimbDel("Short");
        isPreShort = false;
        co_return;
    }
    isPullUp = false;
    isOverhang = false;
    co_await nt::wait_seconds(0.3);
    if (climbState == ClimbState::PreShort) {
        // A "climbArea" has no hold to fall back to, so letting go continues on the area itself.
        if (surface_name() != "climbArea" && curT) {
            nextPoint = transform().position() + heightOffsetToEdge * transform().up() + offsetToWall * transform().forward();
            curT = lastT;
            climbState = ClimbState::Climb;
        } else {
            send("WallClimb", ClimbState::WallClimb);
        }
    }
    isPreShort = false;
}

// Unlike Prepare, an early release keeps isPullUp, so another press on the edge can try the top
// again.
nt::Routine HeroClimb::PreTop() {
    isPreparing = true;
    send(surface_name() == "climbObjectTopOh" ? "PreOh" : "Prepare", ClimbState::Prepare);
    co_await nt::wait_seconds(0.8);
    if (climb_input(false) && climbState == ClimbState::Prepare) {
        send("Top", ClimbState::Top);
        isPreparing = false;
        co_return;
    }
    co_await nt::wait_seconds(0.2);
    if (climbState == ClimbState::Prepare) send("Edge", ClimbState::Edge);
    isPreparing = false;
}

// on_frame keeps the wall distance and the hand height during these 2.2 s. isOverhang is cleared
// at the end, so the next h_climb goes straight to Edge.
nt::Routine HeroClimb::Overhang() {
    send("Overhang", ClimbState::Overhang);
    co_await nt::wait_seconds(2.2);
    if (climbState == ClimbState::Overhang) send("Edge", ClimbState::Edge);
    isOverhang = false;
}

nt::Routine HeroClimb::SpeedInterval(float min, float max) {
    speedInterval = true;
    edgeSpeed = min;
    co_await nt::wait_seconds(0.35);
    edgeSpeed = max;
    co_await nt::wait_seconds(1.4);
    speedInterval = false;
}

// ------------------------------------------------------------------ leaving

void HeroClimb::ExitClimb() {
    stop_routine(phase_);
    isPreparing = isPreShort = false;
    if (nt::RigidBody* b = object().get<nt::RigidBody>()) {
        // The body must be dynamic again before the push, as a kinematic body does not respond to
        // forces.
        b->set_kinematic(false);
        b->add_force(nt::Vec3(0, -2, 0), nt::ForceMode::VelocityChange);
    }
    if (HeroMotor* m = motor()) m->canMove = true;
    atHangR = atHangL = isWall = isPullUp = false;
    isOverhang = false;
    curT = {};
    lastT = {};
    if (inClimbRot) {
        // Keeps the heading and drops the tilt: a surface rotation of (20, 90, 5) leaves the hero
        // at (0, 90, 0).
        const nt::Vec3 e = nt::to_euler_degrees(rot);
        transform().set_rotation(nt::euler_degrees(nt::Vec3(0, e.y, 0)));
        inClimbRot = false;
    }
    isClimbing = false;
    send("None", ClimbState::None);
    reset = true;
}

} // namespace game
