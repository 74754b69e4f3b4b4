#pragma once
// Sources: hero_camera.cpp (modes and placement), hero_camera_room.cpp (no room behind the
// hero), hero_camera_lens.cpp (the main camera's lens, hiding the hero).
//
// The mission camera behind the hero. It moves the camera rig (the parent object of the main
// camera) after animation each frame and decides who turns whom: while the hero stands idle or
// climbs, free-look orbits the camera round him; once he moves or attacks, he swings quickly
// to the camera's heading and the camera then trails his heading (third person). Geometry
// between the hero's head and the camera pulls the camera in; where that leaves no room behind
// him the camera rises over him and looks down, keeps clear of every surface, and hides the
// hero while it is inside him. A first-person mode exists for scene data that asks for it.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {
class Camera;
class Object;
class RigidBody;
} // namespace nt

namespace game {

class HeroCtrl;

class HeroCamera : public nt::Component {
    NT_COMPONENT(HeroCamera)
public:
    enum class CameraState : std::int32_t { FirstPerson = 0, ThirdPerson = 1, Orbit = 2 };

    // Look input of the last physics step and mode requests from scene data.
    struct CamInput {
        float mX = 0, mY = 0;
        bool doFPS = false, do3rdP = false, doOrbit = false, doLShift = false;
    };

    // --- scene data ---
    int collisionLayers = -1;      // layer mask of geometry that blocks the view, -1 = all
    float heroHeight = 2;
    float heroDistance = 5;
    float minDistance = 2, maxDistance = 10;
    float zoomDampening = 5;
    float xSpeed = 200, ySpeed = 200;
    float rotationDampening = 3;
    float offsetFromWall = 0.1f;
    float fpsCamDist = -0.15f;
    bool useIdleOrbit = true;
    CameraState camState = CameraState::ThirdPerson;
    int minAngleY = -50, maxAngleY = 60;
    nt::ObjRef headBone;           // first-person anchor; else the child named "head"
    CamInput camInput;

    // --- handlers ---
    void on_start() override;
    void on_physics_step() override;
    void on_after_animation() override;

    // |a - b| < tolerance.
    static bool myApproximation(float a, float b, float tolerance);
    // Brings an angle below -360 or above 360 back by one turn, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    // --- read access for tests and tools ---
    nt::Object* rig() const { return cam.get(); }
    float yaw() const { return xAngl; }
    float pitch() const { return yAngl; }
    float wanted_distance() const { return desDist; }
    float allowed_distance() const { return finalDist; }
    float current_distance() const { return curDist; }
    bool turning_hero() const { return fastRot; }
    // 0 with room behind the hero, up to 1 while the camera has risen over him for want of it.
    float lift() const { return lift_; }
    bool hero_hidden() const { return hero_hidden_; }
    float hero_turn_rate() const { return speedRotNinja; }

private:
    bool find_rig();
    void select_mode();
    void idle_orbit();
    void place_behind(bool orbit);
    void place_first_person();
    // hero_camera_lens.cpp: the main camera and its lens
    nt::Object* find_main_camera() const;
    void take_lens(nt::Object& camera_object);
    void set_field_of_view(float degrees);
    // The camera's own animator narrows the view while the bow aims ("FieldOfView").
    void follow_lens_animator();
    nt::Vec3 head_position() const;
    float look_axis() const;
    // hero_camera_room.cpp: keeps the placed camera clear of surfaces and lifts it over the
    // hero when there is no room behind him; may change the rig's position and rotation.
    void make_room(nt::Vec3& position, nt::Quat& rotation);
    // hero_camera_lens.cpp: a near plane that stays inside a sphere of `radius` round the
    // camera, and the hero's models shown or hidden.
    void fit_near_plane(float radius);
    void show_hero(bool on);

    nt::ObjRef cam;
    nt::ObjRef hero;
    nt::CompRef<HeroCtrl> hCtrl;
    nt::CompRef<nt::Camera> camera;
    nt::CompRef<nt::RigidBody> heroBody;
    float xAngl = 0, yAngl = 22;
    float desDist = 5, finalDist = 5, curDist = 5;
    bool fastRot = false;
    nt::Quat r{1, 0, 0, 0};
    float speedRotNinja = 400;
    bool missing_rig_logged = false;
    float lift_ = 0;
    bool hero_hidden_ = false;
};

} // namespace game
