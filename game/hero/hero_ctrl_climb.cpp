// Climbing: finding a hold above or below, the approach, hanging and shimmying on a ledge,
// turning round outside corners, wall climbs, the pull-up over the top and letting go.
// The body is kinematic while climbing and the code moves the hero directly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kLookUpAbove = -0.1f;   // stick above this looks up
constexpr float kLookDownBelow = -0.2f; // below this looks down
constexpr float kAirReach = 0.4f;       // cast length in the air
constexpr float kWallRayHeight = 2.5f;
constexpr float kWallRayLength = 1.0f;
constexpr float kLowHandHeight = 1.65f;
constexpr float kTurnLimit = 60.0f;     // holds turned this much from the hero are ignored
constexpr float kLongHold = 0.6f;
constexpr float kArrived = 0.1f;
constexpr float kHangEnd = 0.44f;
constexpr float kDropEnd = 0.5f;
constexpr float kCornerRadius = 0.2f;
constexpr float kCornerCast = 0.4f;
constexpr float kShimmyFast = 0.9f, kShimmySlow = 0.3f;
constexpr float kTopClearance = 0.05f; // the feet rise this far above the top in a pull-up

enum class HoldKind { None, Ledge, LedgeOh, LedgeTop, LedgeTopOh, Area, Wall };

HoldKind hold_kind(std::string_view name) {
    if (name == "climbObject") return HoldKind::Ledge;
    if (name == "climbObjectOh") return HoldKind::LedgeOh;
    if (name == "climbObjectTop") return HoldKind::LedgeTop;
    if (name == "climbObjectTopOh") return HoldKind::LedgeTopOh;
    if (name == "climbArea") return HoldKind::Area;
    if (name == "climbWall") return HoldKind::Wall;
    return HoldKind::None;
}

bool is_ledge(HoldKind k) {
    return k == HoldKind::Ledge || k == HoldKind::LedgeOh || k == HoldKind::LedgeTop || k == HoldKind::LedgeTopOh;
}

nt::Quat upright_yaw(const nt::Object& o) {
    const nt::Vec3 e = o.transform().euler_angles();
    return nt::euler_degrees(nt::Vec3(0, e.y, 0));
}

} // namespace

bool HeroCtrl::same_to_two_decimals(float a, float b) {
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.2f", a);
    std::snprintf(y, sizeof y, "%.2f", b);
    return std::string_view(x) == std::string_view(y);
}

bool HeroCtrl::hold_turned_away(const nt::Object& hold) const {
    return nt::angle_degrees(transform().right(), hold.transform().right()) >= kTurnLimit;
}

// Sets the ledge flags and the state of a hold of the name table; false for names that are no hold.
static bool apply_ledge_kind(HoldKind k, bool& isTop, bool& isOverhang) {
    if (!is_ledge(k)) return false;
    if (k == HoldKind::LedgeTop || k == HoldKind::LedgeTopOh) isTop = true;
    if (k == HoldKind::LedgeOh || k == HoldKind::LedgeTopOh) isOverhang = true;
    return true;
}

bool HeroCtrl::take_hold_up(const nt::RaycastHit& hit) {
    nt::Object* o = hit.object;
    if (!o) return false;
    if (curT.get() != o) {
        curT = o;
        nextPoint = hit.point;
    }
    const nt::Vec3 e = o->transform().euler_angles();
    transform().set_rotation(nt::euler_degrees(nt::Vec3(e.x, e.y, 0)));
    animator()->set_int(param::RandomM, world().random().range(0, 2));
    return true;
}

bool HeroCtrl::take_hold_down(const nt::RaycastHit& hit) {
    nt::Object* o = hit.object;
    if (!o) return false;
    if (curT.get() != o) {
        curT = o;
        nextPoint = hit.point;
        transform().set_rotation(upright_yaw(*o));
        isTop = false;
        animator()->set_bool(param::Top, false);
        animator()->set_int(param::RandomM, world().random().range(0, 2));
    }
    return true;
}

void HeroCtrl::CheckClimb() {
    nt::Animator* an = animator();
    if (!an || !canClimb || PushObjectBool) return;
    if (WallLowSwim && an->current_state(0).is_tag(tag::Climb)) {
        an->set_bool(param::Grounded, false);
        WallLowSwim = false;
    }
    if (!doClimb) return;
    if (v <= kLookUpAbove && v >= kLookDownBelow) return;

    nt::PhysicsSystem& phys = nt::physics(world());
    nt::CastFilter filter(static_cast<nt::LayerMask>(climbLayers));
    filter.ignore_body = body();
    const nt::Vec3 pos = transform().position();
    const nt::Vec3 fwd = transform().forward();
    climbCheckDistance = (grounded || baseState != BaseState::Base) ? cacheDist : kAirReach;
    nt::RaycastHit hit;

    if (v > kLookUpAbove) {
        if (phys.raycast(pos + transform().up() * kWallRayHeight, fwd, kWallRayLength, &hit, filter)) {
            if (hit.object && hit.object->name() == "climbWall") {
                if (hold_turned_away(*hit.object) || isTop) return;
                take_hold_up(hit);
                if (nt::RigidBody* b = body()) b->set_kinematic(true);
                isTop = true;
                nTime = 0;
                climbState = grounded ? ClimbState::Wall : ClimbState::Area;
            }
            isClimb = true;
            climbUp = false;
        } else {
            nt::Vec3 p1 = pos + nt::kUp * heightOffsetToEdge + fwd;
            bool found = phys.capsule_cast(p1, p1 - 2.0f * fwd, climbCheckRadius, nt::kUp, climbCheckDistance, &hit, filter);
            if (!found && grounded) {
                p1 = pos + nt::kUp * kLowHandHeight + fwd;
                found = phys.capsule_cast(p1, p1 - 2.0f * fwd, climbCheckRadius, nt::kUp, climbCheckDistance, &hit, filter);
            }
            if (!found || !hit.object) return;
            if (hold_turned_away(*hit.object) || isTop) return;
            take_hold_up(hit);
            const HoldKind k = hold_kind(hit.object->name());
            if (apply_ledge_kind(k, isTop, isOverhang)) {
                if (nt::RigidBody* b = body()) b->set_kinematic(true);
                climbState = ClimbState::Climb;
                nTime = 0;
            } else if (k == HoldKind::Area) {
                if (nt::RigidBody* b = body()) b->set_kinematic(true);
                climbState = ClimbState::Area;
                nTime = 0;
            } else {
                climbState = ClimbState::None;
            }
            isClimb = true;
            climbUp = true;
        }
    } else {
        const nt::Vec3 p1 = pos + transform().up() * heightOffsetToEdge + fwd;
        if (!phys.capsule_cast(p1, p1 - 2.0f * fwd, climbCheckRadius, -transform().up(), climbCheckDistance, &hit, filter))
            return;
        if (!hit.object || hold_turned_away(*hit.object)) return;
        take_hold_down(hit);
        const HoldKind k = hold_kind(hit.object->name());
        if (apply_ledge_kind(k, isTop, isOverhang)) {
            if (nt::RigidBody* b = body()) b->set_kinematic(true);
            climbState = ClimbState::Climb;
        } else if (k == HoldKind::Area) {
            if (nt::RigidBody* b = body()) b->set_kinematic(true);
            climbState = ClimbState::Area;
        } else {
            climbState = ClimbState::None;
        }
        isClimb = true;
        climbUp = false;
    }
    climbLong = hit.distance > kLongHold;
    if (climbLong) hitDistance = hit.distance;
}

// Entering Climb from the ground and combat handlers.
void HeroCtrl::enter_climb() {
    CheckClimb();
    if (climbState == ClimbState::None || animCtrl.climb.empty()) return;
    if (!swap_controller(animCtrl.climb)) return;
    baseState = BaseState::Climb;
}

void HeroCtrl::_Climb() {
    nt::Animator* an = animator();
    if (!an) return;
    st = an->current_state(0);
    switch (climbState) {
    case ClimbState::Top: isTop = false; PullUp(); reset = false; break;
    case ClimbState::Corner: CornerLerp(climbSpeed); reset = false; break;
    case ClimbState::Wall: WallClimb(); reset = false; break;
    case ClimbState::Edge: EdgeClimb(); reset = false; break;
    case ClimbState::Climb:
    case ClimbState::Area: ClimbTo(); reset = false; break;
    case ClimbState::None:
        if (!reset) ExitClimb();
        CheckClimb();
        break;
    }
    if (doJumpDown) {
        climbState = ClimbState::None;
        jumpOffNext = v != 0;
    }
    if (!an->in_transition(0)) {
        if (st.is_tag(tag::Jump)) an->set_bool(param::Jump, false);
        if (st.is_tag(tag::Oh)) {
            an->set_bool(param::Overhang, false);
            isOverhang = false;
        }
    }
}

void HeroCtrl::ClimbTo() {
    nt::Animator& an = *animator();
    if (isClimb) {
        if (climbUp && climbLong) {
            an.set_bool(param::Climb, true);
            an.set_float(param::RunFloat, hitDistance);
        } else if (climbUp) {
            an.set_bool(param::ClimbShort, true);
        } else if (climbLong) {
            an.set_bool(param::ClimbDown, true);
        } else {
            an.set_bool(param::ClimbDownShort, true);
        }
        isClimb = false;
        if (grounded && v < 0) climbState = ClimbState::None;
        return; // the preparation clip starts with the next animation step
    }
    if (grounded && v < 0) climbState = ClimbState::None;
    // the blend into the preparation clip belongs to it
    if (st.is_tag(tag::Pre) || (an.in_transition(0) && an.next_state(0).is_tag(tag::Pre))) return;
    const nt::Vec3 target = nextPoint - transform().up() * heightOffsetToEdge - transform().forward() * climbOffsetToWall;
    const float f = world().clock().delta * climbSpeed * 11.0f;
    transform().set_position(nt::lerp_clamped(transform().position(), target, f));
    if (glm::length(transform().position() - target) <= kArrived) {
        an.set_bool(param::Climb, false);
        an.set_bool(param::ClimbShort, false);
        an.set_bool(param::ClimbDown, false);
        an.set_bool(param::ClimbDownShort, false);
        if (isOverhang) an.set_bool(param::Overhang, true);
        const HoldKind k = curT ? hold_kind(curT->name()) : HoldKind::None;
        climbState = (k == HoldKind::Area || k == HoldKind::Wall) ? ClimbState::Wall : ClimbState::Edge;
    }
}

// The sphere cast round the corner on the side `side` (+1 right, -1 left). It starts at the
// hands, inside the hold being climbed, so that hold's collider is left out of the cast: a hit
// on it would hide the hold round the corner.
void HeroCtrl::find_corner(nt::Object& hold, float side) {
    nt::CastFilter filter(static_cast<nt::LayerMask>(climbLayers));
    filter.ignore_body = body();
    filter.ignore_collider = hold.get<nt::Collider>();
    const nt::Vec3 s = transform().position() + transform().forward() * climbOffsetToWall + transform().up() * heightOffsetToEdge;
    nt::RaycastHit hit;
    if (!nt::physics(world()).sphere_cast(s, kCornerRadius, transform().right() * side, kCornerCast, &hit, filter)) return;
    if (!hit.object || hit.object == &hold) return;
    // The turn swings round the corner of the two holds' middle lines, not round wherever the
    // sphere touched the new hold (at the wall side of its end the hero would cut through the
    // wall's corner).
    const nt::Transform& next = hit.object->transform();
    nt::Vec3 local = next.inverse_transform_point(hit.point);
    local.y = 0;
    local.z = 0;
    nextPoint = next.transform_point(local);
    const nt::Vec3 a = hold.transform().position(), ra = hold.transform().right();
    const nt::Vec3 b = next.position(), rb = next.right();
    const float across = ra.x * rb.z - ra.z * rb.x;
    if (std::fabs(across) > 0.05f) {
        // a + ra s = b + rb u in the ground plane
        const float s = ((b.x - a.x) * rb.z - (b.z - a.z) * rb.x) / across;
        const nt::Vec3 pivot = a + ra * s;
        nextPoint = nt::Vec3(pivot.x, nextPoint.y, pivot.z);
    }
    curT = hit.object;
    animator()->set_bool(side > 0 ? param::CornerR : param::CornerL, true);
    cornerReach = kCornerCast * side;
    climbState = ClimbState::Corner;
}

void HeroCtrl::EdgeClimb() {
    nt::Animator& an = *animator();
    nt::Object* hold = curT.get();
    if (!hold) {
        world().log().info("HeroCtrl: the climb hold is gone, letting go");
        climbState = ClimbState::None;
        return;
    }
    const nt::Vec3 local = hold->transform().inverse_transform_point(transform().position());
    const float x = local.x;
    MatchP(std::fabs(local.z), climbOffsetToWall, transform().forward(), -transform().forward());
    MatchP(std::fabs(local.y), heightOffsetToEdge, transform().up(), -transform().up());
    if (isOverhang) an.set_bool(param::Overhang, true);
    const float dt = world().clock().delta;
    if (!st.is_tag(tag::Oh) && !an.in_transition(0)) {
        const float frac = st.normalized_time - std::floor(st.normalized_time);
        if (h > 0) {
            find_corner(*hold, 1.0f);
            if (nt::Object* c = curT.get())
                transform().translate(c->transform().right() * dt * (frac < 0.5f ? kShimmyFast : kShimmySlow), nt::Space::World);
        } else if (h < 0) {
            find_corner(*hold, -1.0f);
            if (nt::Object* c = curT.get())
                transform().translate(-c->transform().right() * dt * (frac < 0.5f ? kShimmySlow : kShimmyFast), nt::Space::World);
        }
        // with the stick held back the request looks for a hold below instead
        if (isTop && doClimb && v >= kLookDownBelow) {
            an.set_bool(param::Top, true);
            climbState = ClimbState::Top;
        }
    }
    if (x >= kHangEnd) {
        an.set_bool(param::HangR, true);
        if (x >= kDropEnd) climbState = ClimbState::None;
    } else if (x <= -kHangEnd) {
        an.set_bool(param::HangL, true);
        if (x <= -kDropEnd) climbState = ClimbState::None;
    } else {
        an.set_bool(param::HangL, false);
        an.set_bool(param::HangR, false);
        if (!an.in_transition(0) && climbState == ClimbState::Edge) CheckClimb();
    }
}

void HeroCtrl::CornerLerp(float speed) {
    nt::Animator& an = *animator();
    nt::Object* hold = curT.get();
    if (!hold) {
        climbState = ClimbState::None;
        return;
    }
    const nt::Vec3 target = nextPoint + transform().right() * cornerReach - transform().forward() * climbOffsetToWall -
                            transform().up() * heightOffsetToEdge;
    const float angle = nt::angle_degrees(transform().right(), hold->transform().right());
    an.set_bool(param::HangL, false);
    an.set_bool(param::HangR, false);
    const float rate = (angle <= 15.0f ? 15.0f : 4.0f) * speed;
    const float f = std::min(1.0f, rate * world().clock().delta);
    transform().set_position(nt::lerp_clamped(transform().position(), target, f));
    transform().set_rotation(glm::slerp(transform().rotation(), hold->transform().rotation(), f));
    if (nt::angle_degrees(transform().right(), hold->transform().right()) <= 0.01f) {
        const nt::Vec3 local = hold->transform().inverse_transform_point(transform().position());
        MatchP(std::fabs(local.z), climbOffsetToWall, transform().forward(), -transform().forward());
        an.set_bool(param::CornerL, false);
        an.set_bool(param::CornerR, false);
        climbState = ClimbState::Edge;
    }
}

void HeroCtrl::WallClimb() {
    nt::Animator& an = *animator();
    if (grounded && v < 0) climbState = ClimbState::None;
    nt::Object* hold = curT.get();
    if (!hold) {
        climbState = ClimbState::None;
        return;
    }
    const nt::Vec3 local = hold->transform().inverse_transform_point(transform().position());
    an.set_bool(param::WallClimb, true);
    if (std::fabs(local.y) >= heightOffsetToEdge * 1.1f) {
        MatchP(std::fabs(local.z), climbOffsetToWall, transform().forward(), -transform().forward());
        if (v == 0) return;
        const nt::Vec3 pos = transform().position();
        nt::Vec3 target = pos + transform().up();
        if (v < 0) {
            target = pos - transform().up();
            nt::CastFilter filter(static_cast<nt::LayerMask>(climbLayers));
            filter.ignore_body = body();
            if (!nt::physics(world()).raycast(pos, transform().forward(), climbOffsetToWall, nullptr, filter) || grounded)
                climbState = ClimbState::None;
        }
        const float f = world().clock().delta * climbSpeed * 1.3f;
        transform().set_position(nt::lerp_clamped(pos, target, f));
    } else {
        an.set_bool(param::WallClimb, false);
        climbState = ClimbState::Edge;
    }
}

void HeroCtrl::PullUp() {
    nt::Animator& an = *animator();
    if (!st.is_tag(tag::Top) || an.in_transition(0)) return;
    const float t = st.normalized_time;
    const float dt = world().clock().delta;
    nt::RigidBody* b = body();
    if (t > 1) {
        an.set_bool(param::Top, false); // or the next climb would start with a pull-up
        climbState = ClimbState::None;
        return;
    }
    if (t <= 0.4f) {
        // up until the feet clear the top of the hold, not beyond: the swing forward follows
        float rise = dt * climbSpeed * 8.0f;
        const nt::Vec3 up = transform().up(), pos = transform().position();
        const nt::Vec3 over = pos + up * (heightOffsetToEdge + 1.0f) + transform().forward() * climbOffsetToWall;
        nt::CastFilter filter(static_cast<nt::LayerMask>(climbLayers));
        filter.ignore_body = body();
        nt::RaycastHit top;
        if (nt::physics(world()).raycast(over, -up, heightOffsetToEdge + 2.0f, &top, filter))
            rise = std::clamp(glm::dot(top.point - pos, up) + kTopClearance, 0.0f, rise);
        transform().translate(up * rise, nt::Space::World);
        return;
    }
    if (t <= 0.6f) {
        transform().translate(transform().forward() * dt * climbSpeed * 2.5f, nt::Space::World);
    } else if (b && b->kinematic()) {
        b->set_kinematic(false);
    }
    if (b && !b->kinematic()) {
        const nt::Vec3 vel = b->velocity();
        b->set_velocity(nt::Vec3(0, vel.y, 0));
    }
}

void HeroCtrl::MatchP(float dist, float desiredDist, nt::Vec3 positive, nt::Vec3 negative) {
    if (same_to_two_decimals(dist, desiredDist)) return;
    const float step = climbSpeed * world().clock().delta;
    const float rate = std::fabs(dist - desiredDist) > 0.1f ? step * smoothDistanceSpeed * 2.0f : step / (smoothDistanceSpeed / 1.5f);
    transform().translate((dist > desiredDist ? positive : negative) * rate, nt::Space::World);
}

void HeroCtrl::ExitClimb() {
    if (animCtrl.climb.empty()) return;
    if (nt::RigidBody* b = body()) {
        b->set_kinematic(false);
        b->set_gravity(true);
    }
    isTop = false;
    isOverhang = false;
    if (nt::Object* hold = curT.get()) transform().set_rotation(upright_yaw(*hold));
    curT = nt::ObjRef();
    climbState = ClimbState::None;
    swap_controller(animCtrl.baseC);
    nt::Animator* an = animator();
    if (an && (weaponState == WeaponState::Sword || weaponState == WeaponState::Bow)) {
        baseState = BaseState::Combat;
        an->set_bool(param::NoHolster, true);
        an->set_bool(weaponState == WeaponState::Sword ? param::Sword : param::Bow, true);
    } else {
        baseState = BaseState::Base;
    }
    reset = true;
}

} // namespace game

namespace game {

namespace {

constexpr float kIkBlendRate = 6.0f;    // full weight in about a sixth of a second
constexpr float kHandSpread = 0.35f;    // hands at most this far from the middle of the body
constexpr float kGripBelowTop = 0.07f;  // the wrist under the top of the hold ...
constexpr float kGripOffFace = 0.03f;   // ... and just off its face, the fingers over the edge
constexpr float kFootOffWall = 0.14f;   // the ankle off the wall, the toes on it
constexpr float kLimbReach = 0.8f;      // how far ahead a hand or foot looks for its surface
constexpr float kMaxBodyLift = 0.3f;    // the body rises at most this much to bring the hands to the hold

// The point `p` moved along `fwd` into the plane through `origin` across `fwd`.
nt::Vec3 onto_plane(const nt::Vec3& p, const nt::Vec3& origin, const nt::Vec3& fwd) {
    return p - fwd * glm::dot(p - origin, fwd);
}

} // namespace

// Places the hands on the hold and the feet on the wall, from where the pose put them: a
// hand keeps its place along the ledge (or its height on a wall), a foot its height; a limb
// with nothing to hold on to keeps its pose (the legs of an overhang swing free).
void HeroCtrl::ClimbIK(nt::Animator& an) {
    const float dt = world().clock().delta;
    nt::Object* hold = curT.get();
    float want = 0;
    if (baseState == BaseState::Climb && hold) {
        switch (climbState) {
        case ClimbState::Edge:
        case ClimbState::Corner:
        case ClimbState::Wall: want = 1; break;
        case ClimbState::Top: {
            // the hands press on the edge while he rises and let go as he swings over
            const nt::AnimStateInfo s = an.current_state(0);
            want = s.is_tag(tag::Top) ? 1 - std::clamp((s.normalized_time - 0.35f) / 0.25f, 0.0f, 1.0f) : 1;
            break;
        }
        default: break;
        }
    }
    if (baseState != BaseState::Climb) {
        climbIkWeight = 0;
        return;
    }
    const float step = kIkBlendRate * dt;
    climbIkWeight += std::clamp(want - climbIkWeight, -step, step);
    if (climbIkWeight <= 0 || !hold) return;

    nt::PhysicsSystem& phys = nt::physics(world());
    nt::CastFilter holds(static_cast<nt::LayerMask>(climbLayers));
    holds.ignore_body = body();
    nt::CastFilter solid;
    solid.ignore_body = body();
    const nt::Transform& t = transform();
    const nt::Vec3 pos = t.position(), up = t.up(), fwd = t.forward(), right = t.right();
    const HoldKind kind = hold_kind(hold->name());
    const bool on_wall = climbState == ClimbState::Wall && (kind == HoldKind::Area || kind == HoldKind::Wall);

    // where each hand holds on, from where the pose put it
    const nt::Bone hands[2][3] = {{nt::Bone::UpperArmL, nt::Bone::ForearmL, nt::Bone::HandL},
                                  {nt::Bone::UpperArmR, nt::Bone::ForearmR, nt::Bone::HandR}};
    const nt::IkGoal hand_goals[2] = {nt::IkGoal::LeftHand, nt::IkGoal::RightHand};
    nt::Vec3 grips[2];
    bool gripped[2] = {false, false};
    float lift = 0;
    for (int i = 0; i < 2; ++i) {
        const nt::Transform* shoulder = an.bone(hands[i][0]);
        const nt::Transform* elbow = an.bone(hands[i][1]);
        const nt::Transform* wrist = an.bone(hands[i][2]);
        if (!shoulder || !elbow || !wrist) continue;
        const nt::Vec3 posed = wrist->position();
        nt::RaycastHit face;
        if (on_wall) {
            if (!phys.raycast(onto_plane(posed, pos, fwd), fwd, kLimbReach, &face, holds)) continue;
        } else {
            const float side = std::clamp(glm::dot(posed - pos, right), -kHandSpread, kHandSpread);
            const nt::Vec3 over = pos + up * (heightOffsetToEdge + 0.5f) + fwd * climbOffsetToWall + right * side;
            nt::RaycastHit top;
            if (!phys.raycast(over, -up, 1.0f, &top, holds)) continue;
            // the face just under the top edge (thin holds too); the wrist lower, the fingers over it
            if (!phys.raycast(onto_plane(top.point - up * 0.01f, pos, fwd), fwd, kLimbReach, &face, holds)) continue;
            face.point -= up * (kGripBelowTop - 0.01f);
        }
        grips[i] = face.point - fwd * kGripOffFace;
        gripped[i] = true;
        // a hold above the reach of the arm lifts the body until the arm reaches it
        const float reach = 0.98f * (glm::length(elbow->position() - shoulder->position()) +
                                     glm::length(posed - elbow->position()));
        const nt::Vec3 d = grips[i] - shoulder->position();
        const float rise = glm::dot(d, up);
        const float across = glm::length(d - up * rise);
        if (across < reach) lift = std::max(lift, rise - std::sqrt(reach * reach - across * across));
    }
    lift = std::min(lift, kMaxBodyLift) * climbIkWeight;
    if (lift > 0) an.set_body_position(an.body_position() + up * lift);
    for (int i = 0; i < 2; ++i) {
        if (!gripped[i]) continue;
        an.set_ik_position(hand_goals[i], grips[i]);
        an.set_ik_position_weight(hand_goals[i], climbIkWeight);
    }

    if (climbState == ClimbState::Top) return; // the legs swing over on their own
    const nt::Bone feet[2] = {nt::Bone::FootL, nt::Bone::FootR};
    const nt::IkGoal foot_goals[2] = {nt::IkGoal::LeftFoot, nt::IkGoal::RightFoot};
    for (int i = 0; i < 2; ++i) {
        const nt::Transform* bone = an.bone(feet[i]);
        if (!bone) continue;
        nt::RaycastHit wall;
        if (!phys.raycast(onto_plane(bone->position(), pos, fwd), fwd, kLimbReach, &wall, solid)) continue;
        an.set_ik_position(foot_goals[i], wall.point - fwd * kFootOffWall);
        an.set_ik_position_weight(foot_goals[i], climbIkWeight);
    }
}

} // namespace game
