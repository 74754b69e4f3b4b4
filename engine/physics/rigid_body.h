#pragma once
// A rigid body: gives its object (and the colliders on it and below it) mass and motion.
// A dynamic body writes its object's world pose after every physics step; moving the object
// in code teleports the body. A kinematic body follows its object (or drive_to_position /
// drive_to_rotation) and pushes dynamic bodies out of the way, but nothing pushes it.
// A body that sleeps costs the physics step nothing until it is woken or moved.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

namespace nt {

class PhysicsSystem;

class RigidBody : public Component {
    NT_COMPONENT(RigidBody)
public:
    // --- scene fields (change them at run time through the setters; a direct write is picked
    // up when the body is next looked at: while it moves, or when a setter runs) ---
    float mass = 1.0f;
    float drag = 0.0f;          // linear: v *= 1 / (1 + drag * dt) each step
    float angular_drag = 0.05f;
    bool gravity_enabled = true;
    bool kinematic_mode = false;
    bool interpolate = false;   // show a pose between physics steps in frames between them
    bool continuous = false;    // swept collision when it moves fast (set before the body is made)
    float sleep_speed = 0;      // speed under which it may fall asleep; 0: the world's (set before the body is made)
    bool freeze_rotation_x = false, freeze_rotation_y = false, freeze_rotation_z = false;
    bool freeze_position_x = false, freeze_position_y = false, freeze_position_z = false;

    float get_mass() const { return mass; }
    void set_mass(float m);
    void set_drag(float d);
    void set_angular_drag(float d);
    bool gravity() const { return gravity_enabled; }
    void set_gravity(bool on);
    bool kinematic() const { return kinematic_mode; }
    void set_kinematic(bool on);
    // Freezes (or frees) all three rotation axes.
    void set_freeze_rotation(bool on);
    bool freeze_rotation() const { return freeze_rotation_x && freeze_rotation_y && freeze_rotation_z; }

    // --- motion ---
    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angular_velocity() const; // radians per second
    void set_angular_velocity(const Vec3& w);
    Vec3 position() const;         // the body's pose in the physics world
    Quat rotation() const;
    // Kinematic: reach this pose during the next step (dynamic: placed at once).
    void drive_to_position(const Vec3& p);
    void drive_to_rotation(const Quat& q);
    bool sleeping() const;
    void wake_up();

    // --- forces (ignored while kinematic) ---
    void add_force(const Vec3& f, ForceMode mode = ForceMode::Force);
    void add_relative_force(const Vec3& f, ForceMode mode = ForceMode::Force); // in the body's own axes
    void add_torque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void add_force_at_position(const Vec3& f, const Vec3& point, ForceMode mode = ForceMode::Force);
    // Push from `center` falling off linearly to 0 at `radius` (0: everywhere full), measured
    // to the nearest point of the body's bounds; `upward_modifier` moves the centre down for
    // the direction, which lifts what it pushes.
    void apply_explosion(float force, const Vec3& center, float radius, float upward_modifier = 0,
                             ForceMode mode = ForceMode::Force);

    BodyId handle() const { return id_; }
    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsSystem;
    BodyDef def() const;
    std::uint8_t freeze_bits() const;
    PhysicsWorld* live_world() const;
    // Tells the system when the object moves or changes layer.
    struct Watch final : ObjectWatcher {
        RigidBody* owner = nullptr;
        void object_changed(Object& o) override;
    };

    PhysicsSystem* system_ = nullptr;
    BodyId id_;
    int index_ = -1;
    bool pending_ = false;
    bool dirty_ = false;   // waits in the system's list of bodies to look at
    bool written_ = false; // in the list of bodies to write back after this step
    int depth_ = 0;
    Watch watch_;
    // applied values, to notice direct field writes
    float applied_mass_ = 1, applied_drag_ = 0, applied_angular_drag_ = 0.05f;
    bool applied_gravity_ = true, applied_kinematic_ = false;
    std::uint8_t applied_freeze_ = 0;
    int applied_layer_ = 0;
    // pose bookkeeping
    Vec3 written_position_{0.0f};
    Quat written_rotation_{1, 0, 0, 0};
    bool has_move_ = false;
    Vec3 move_p_{0.0f};
    Quat move_q_{1, 0, 0, 0};
    bool move_set_p_ = false, move_set_q_ = false;
    Vec3 pending_velocity_{0.0f}, pending_angular_{0.0f};
};

} // namespace nt
