#include "game/hero/hero_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"

namespace game {

namespace {

constexpr float kStartPitch = 22;
constexpr float kFirstPersonFov = 80;
constexpr float kBehindFov = 70;
constexpr float kTurnRate = 400;        // degrees per second, hero swinging to the camera
constexpr float kTurnRatePushing = 100;
constexpr float kTurnDoneWithin = 0.5f; // degrees
constexpr float kOrbitYawScale = 0.02f;
constexpr float kOrbitPitchScale = 0.02f;
constexpr float kBehindPitchScale = 0.012f;
constexpr float kPitchSpeed = 40;
constexpr float kPitchSpeedAiming = 30;

// Interpolates between two angles along the shorter way round; t is clamped to [0, 1].
float lerp_angle(float a, float b, float t) { return a + nt::delta_angle(a, b) * std::clamp(t, 0.0f, 1.0f); }

float yaw_of(const nt::Transform& t) { return t.euler_angles().y; }

// Turns `from` towards `to` by at most `max_degrees`.
nt::Quat rotate_towards(const nt::Quat& from, const nt::Quat& to, float max_degrees) {
    const float d = std::min(std::fabs(glm::dot(from, to)), 1.0f);
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle <= max_degrees || angle < 1e-4f) return to;
    if (max_degrees <= 0) return from;
    return glm::normalize(glm::slerp(from, to, max_degrees / angle));
}

nt::Object* find_named(nt::Object& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (nt::Object* child : root.transform().children())
        if (nt::Object* found = find_named(*child, name)) return found;
    return nullptr;
}

} // namespace

NT_RECORD(HeroCamera::CamInput) {
    NT_FIELD(mX);
    NT_FIELD(mY);
    NT_FIELD(doFPS);
    NT_FIELD(do3rdP);
    NT_FIELD(doOrbit);
    NT_FIELD(doLShift);
}

NT_DESCRIBE(HeroCamera, nt::Component) {
    NT_FIELD(collisionLayers);
    NT_FIELD(heroHeight);
    NT_FIELD(heroDistance);
    NT_FIELD(minDistance);
    NT_FIELD(maxDistance);
    NT_FIELD(zoomDampening);
    NT_FIELD(xSpeed);
    NT_FIELD(ySpeed);
    NT_FIELD(rotationDampening);
    NT_FIELD(offsetFromWall);
    NT_FIELD(fpsCamDist);
    NT_FIELD(useIdleOrbit);
    NT_ENUM(camState, {"FirstPerson", "ThirdPerson", "Orbit"});
    NT_FIELD(minAngleY);
    NT_FIELD(maxAngleY);
    NT_FIELD(headBone);
    NT_FIELD(camInput);

    NT_STATE(cam);
    NT_STATE(hero);
    NT_STATE(xAngl);
    NT_STATE(yAngl);
    NT_STATE(desDist);
    NT_STATE(finalDist);
    NT_STATE(curDist);
    NT_STATE(fastRot);
    NT_STATE(speedRotNinja);
    b.state("lift", &HeroCamera::lift_);
    b.state("heroHidden", &HeroCamera::hero_hidden_);
}

bool HeroCamera::myApproximation(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

float HeroCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

// ---------------------------------------------------------------- start-up

void HeroCamera::on_start() {
    hero = nt::ObjRef(&object());
    hCtrl = object().get<HeroCtrl>();
    heroBody = object().get<nt::RigidBody>();
    xAngl = yaw_of(transform());
    yAngl = kStartPitch;
    desDist = finalDist = curDist = heroDistance;
    if (!headBone) headBone = find_named(object(), "head");
    find_rig();
}

// The rig is the parent of the main camera (the camera itself when it has none).
bool HeroCamera::find_rig() {
    nt::World& w = world();
    nt::Object* camObj = find_main_camera();
    if (!camObj) {
        if (!missing_rig_logged) w.log().write("HeroCamera on ", object().path(), ": no main camera yet");
        missing_rig_logged = true;
        return false;
    }
    take_lens(*camObj);
    nt::Transform* parent = camObj->transform().parent();
    nt::Object* rigObj = parent ? &parent->object() : camObj;
    // A rig inside the hero's hierarchy would turn with him between placements.
    if (rigObj == &object()) rigObj = camObj;
    if (rigObj->transform().is_child_of(transform())) {
        rigObj->transform().set_parent(nullptr, true);
        w.log().info("HeroCamera: camera rig ", rigObj->name(), " taken out of the hero to move on its own");
    }
    cam = nt::ObjRef(rigObj);
    return true;
}

// ---------------------------------------------------------------- input

void HeroCamera::on_physics_step() {
    nt::World& w = world();
    camInput.mY = w.input().axis(controls::VerticalFreeLook) * w.store().get_float(keys::VerticalFreeLook);
    camInput.mX = w.input().axis(controls::HorizontalFreeLook) * w.store().get_float(keys::HorizontalFreeLook);
}

float HeroCamera::look_axis() const {
    nt::World& w = world();
    return w.input().axis(controls::VerticalFreeLook) * w.store().get_float(keys::VerticalFreeLook);
}

// ---------------------------------------------------------------- the frame

void HeroCamera::on_after_animation() {
    if (!cam && !find_rig()) return;
    select_mode();
    switch (camState) {
    case CameraState::FirstPerson: place_first_person(); break;
    case CameraState::ThirdPerson: place_behind(false); break;
    case CameraState::Orbit: place_behind(true); break;
    }
    if (!camInput.doFPS && !camInput.doOrbit && !camInput.do3rdP) follow_lens_animator();
}

void HeroCamera::select_mode() {
    if (camInput.doFPS) {
        set_field_of_view(kFirstPersonFov);
        camState = CameraState::FirstPerson;
    } else if (camInput.doOrbit) {
        set_field_of_view(kBehindFov);
        camState = CameraState::Orbit;
    } else if (camInput.do3rdP) {
        set_field_of_view(kBehindFov);
        camState = CameraState::ThirdPerson;
    } else if (useIdleOrbit) {
        idle_orbit();
    }
}

void HeroCamera::idle_orbit() {
    HeroCtrl* c = hCtrl.get();
    const bool idle = !c || (c->v == 0 && c->h == 0 && !c->doAtk1 && !c->doAtk2);
    const bool climbing = c && c->baseState == HeroCtrl::BaseState::Climb;
    nt::Transform& rigT = cam->transform();

    // 1. standing still or climbing: the player turns the camera, the hero stays put
    if (idle || climbing) {
        if (c) c->canRotate = false;
        camState = CameraState::Orbit;
    } else if (camState == CameraState::Orbit) {
        // 2. he has just started to act: swing him round to the camera's heading
        r = nt::euler_degrees(nt::Vec3(0, yaw_of(rigT), 0));
        fastRot = true;
        speedRotNinja = c->PushObjectBool ? kTurnRatePushing : kTurnRate;
    }

    // 3. not while the bow aims
    if (fastRot && !(c && c->BowAttackBool)) {
        nt::Transform& heroT = transform();
        heroT.set_rotation(rotate_towards(heroT.rotation(), r, world().clock().delta * speedRotNinja));
        // Compared round the circle: 359.9 and 0.1 degrees are 0.2 apart.
        if (myApproximation(nt::delta_angle(yaw_of(rigT), yaw_of(heroT)), 0, kTurnDoneWithin)) {
            fastRot = false;
            if (c) c->canRotate = true;
            camState = CameraState::ThirdPerson;
        }
    }
}

void HeroCamera::place_behind(bool orbit) {
    nt::World& w = world();
    const float dt = w.clock().delta;
    nt::Transform& rigT = cam->transform();
    const nt::Vec3 heroPos = transform().position();
    HeroCtrl* c = hCtrl.get();

    // 1.
    desDist = finalDist = std::clamp(desDist, minDistance, maxDistance);

    // 2. orbit: the player turns the camera; third person: it trails the hero's heading
    if (orbit) {
        xAngl += camInput.mX * xSpeed * kOrbitYawScale;
    } else {
        xAngl = lerp_angle(yaw_of(rigT), yaw_of(transform()), rotationDampening * dt);
    }
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));
    const nt::Quat rotation = nt::euler_degrees(nt::Vec3(yAngl, xAngl, 0));
    const nt::Vec3 forward = rotation * nt::kForward;

    // 3.
    const nt::Vec3 o(0, heroHeight / -1.2f, 0);
    const nt::Vec3 wanted = heroPos - (forward * desDist + o);

    // 4. pull in at once in front of whatever blocks the view, ease back out
    const nt::Vec3 from = heroPos + nt::Vec3(0, heroHeight, 0);
    // The view line runs from the hero's head to where the camera wants to be, whatever the
    // heading (an end pushed along the world's forward would miss walls behind a hero facing
    // +z and reach past the camera of one facing -z).
    const nt::Vec3 to = wanted;
    nt::CastFilter filter(static_cast<nt::LayerMask>(collisionLayers));
    filter.ignore_body = heroBody.get(); // the hero never hides himself
    nt::RaycastHit hit;
    const float ease = dt * zoomDampening;
    if (nt::physics(w).linecast(from, to, &hit, filter)) {
        finalDist = hit.distance - offsetFromWall;
        curDist = finalDist > curDist ? nt::lerp_clamped(curDist, finalDist, ease) : finalDist;
    } else {
        curDist = nt::lerp_clamped(curDist, finalDist, ease);
    }

    // 5.
    const nt::Vec3 position = heroPos - (forward * curDist + o);

    // 6. pitch from the look pad, used from the next frame
    if (orbit) {
        ySpeed = kPitchSpeed;
        if (!camInput.doLShift) yAngl += look_axis() * ySpeed * kOrbitPitchScale;
    } else if (!camInput.doLShift) {
        yAngl += look_axis() * ySpeed * kBehindPitchScale;
        ySpeed = c && c->BowAttackBool ? kPitchSpeedAiming : kPitchSpeed;
    }

    // 7., where the room behind the hero allows
    nt::Vec3 placed = position;
    nt::Quat turned = rotation;
    make_room(placed, turned);
    rigT.set_position_and_rotation(placed, turned);
}

nt::Vec3 HeroCamera::head_position() const {
    if (nt::Object* head = headBone.get()) return head->transform().position();
    return transform().position() + nt::Vec3(0, heroHeight, 0);
}

void HeroCamera::place_first_person() {
    nt::Transform& rigT = cam->transform();
    xAngl = yaw_of(transform());
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY) / 1.5f, static_cast<float>(maxAngleY) / 1.1f);
    desDist = fpsCamDist;
    const nt::Quat rotation = nt::euler_degrees(nt::Vec3(yAngl, xAngl, 0));
    const nt::Vec3 position = head_position() - rigT.forward() * desDist + rigT.up() * (heroHeight / 4.0f);
    yAngl += look_axis() * ySpeed * kOrbitPitchScale;
    rigT.set_position_and_rotation(position, rotation);
}

} // namespace game
