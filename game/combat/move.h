#pragma once
// The projectile: the hero's arrows (normal and red), his thrown shurikens and enemy arrows
// are one class set apart by template flags. Here: creation (the hero's bow bonus, the
// lifetime, the arrow's leader point on the line of sight, the red glow) and the flight (an
// arrow chases its leader point, which runs along the view at 16 units a second; a shuriken
// flies along the camera's forward axis and drops when its powered flight is spent).
// Contacts, sticking and the follow camera join this class with the projectiles' rules.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "game/hero/hit_receivers.h"

namespace nt {
class Collider;
class PhysicsSystem;
class RigidBody;
struct Collision;
}

namespace game {

class move : public nt::Component, public HeroProjectile {
    NT_COMPONENT(move)
public:
    bool hvezdice = false;   // a shuriken
    bool enemy = false;      // shot by an enemy
    bool cerveny = false;    // a red arrow: its mesh glows
    bool leva = false, prava = false; // a shuriken drifts left / right
    float OdchylkaLetu = 4;  // drift speed, units per second
    float speed = 0;         // arrow: chase speed of the leader point; shuriken: flight speed
    int damage = 100;
    int counter = 4;         // bounces a shuriken has left (0..3 at creation)
    float cas = 0.6f;        // seconds of powered flight a shuriken has left
    bool odraz = false;
    float odrazFloat = 0;
    bool stop = false, stop1 = false, stop2 = false;
    nt::ObjRef Matros;       // the mesh that glows on a red arrow
    nt::ObjRef target;       // given by the hero at the shot
    nt::ObjRef VznikSipCamera;
    nt::ObjRef shooter;      // who shot it
    nt::TemplateRef impactEffect{"Sparks"}; // spawned where a shuriken bounces
    nt::TemplateRef hitEffect{"Dust"};      // spawned where a projectile sticks into a solid
    nt::ObjRef spawnpoint;   // where the bounce spark appears (the shuriken itself when empty)
    float radius = 0.03f;    // of the swept test along each step's travel
    nt::ObjRef animace;      // the projectile's own clip (spin or wobble), stopped on any hit
    float spin = 0;          // degrees a second `animace` turns about its own z while in flight
    std::vector<std::string> Klipy; // 0: arrow in a solid; 0/1: shuriken in a solid; 3: shuriken in an enemy
    bool zoomTest = false;
    bool done = false;       // has shot down a star
    nt::ObjRef Kamera;       // the follow camera inside the template (may be absent)
    int layerMask = -1;      // layers seen by the arrow's aim ray (bits; -1 all)
    bool KameraZapnuta = false, KameraKonec = false, CrosHairBool = false, once = false;

    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;
    void on_collision_enter(const nt::Collision& c) override;
    void on_trigger_enter(nt::Collider& other) override;

    // HeroProjectile.
    void aim(nt::Object* aim_target, nt::Object* camera_spawn, nt::Object* by) override;

    // Freezes the projectile where it is.
    void stopInvoke();
    // A shuriken's powered flight ends: it falls.
    void pade();

    nt::Object* leader() const { return root.get(); }

    // Whether a solid contact with `other` stops this projectile (tag and layer rules).
    bool stops_at(const nt::Object& other) const;
    // The projectile met a solid at `point` (surface normal `normal`).
    void hit_solid(nt::Object& other, const nt::Vec3& point, const nt::Vec3& normal);
    // The projectile entered the trigger volume of `other` (a switch, star, barrel or enemy).
    void hit_trigger(nt::Object& other);
    void ZoomTestOn() { zoomTest = false; }
    // Toggles the follow camera (slow motion while it rides the projectile).
    void kameraNum();
    // Ends the follow camera.
    void kameraKonec();
    void on_destroy() override;

private:
    nt::ObjRef root;              // the arrow's leader point (the top of the template)
    nt::ObjRef HlavniKamera;      // the main camera's object
    nt::CompRef<nt::RigidBody> rb;
    nt::PhysicsSystem* phys_ = nullptr; // looked up once
    nt::Vec3 velocity_{0.0f};     // a shuriken's flight (its body is kinematic and only carries the trigger)
    float step = 0;
    nt::ObjRef entered[4];   // trigger objects already handled (swept and physics contacts meet them twice)
    int entered_next = 0;

    nt::ObjRef CrosHair;
    void stop_animace();
    void aim_test();
    void skip_test();
    bool follow_active() const;
    void main_camera_on(bool on);
    void play_follow_clip(const char* clip);
    void play(std::size_t clip);

    // Sweeps from `from` by `delta`; on a solid hit places the projectile at the contact and
    // handles it. Returns whether it hit.
    bool sweep(const nt::Vec3& from, const nt::Vec3& delta);
    nt::PhysicsSystem* physics();
};

} // namespace game
