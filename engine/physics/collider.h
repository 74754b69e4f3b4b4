#pragma once
// Colliders: the shapes of scene objects for contacts and casts. A collider on an object with
// a RigidBody (or below one, on a child object) moves with that body; without one it is static
// and follows its object when the object is moved. Switching the component off takes the shape
// out of the world and sends the trigger exits it owes.
//
// Fields are read from scene data; at run time change them through the setters. (A direct
// write to a field is picked up only when the collider is looked at again: when its object
// moves, or a setter runs.)
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

namespace nt {

class PhysicsSystem;

class Collider : public Component {
    NT_COMPONENT(Collider)
public:
    // --- scene fields ---
    bool trigger = false;     // reports overlaps (on_trigger_*) instead of colliding
    Vec3 center{0.0f};        // offset in the object's own space
    // the physics material
    float dynamic_friction = 0.6f;
    float static_friction = 0.6f;
    float bounciness = 0.0f;
    Combine friction_combine = Combine::Average;
    Combine bounce_combine = Combine::Average;

    bool is_trigger() const { return trigger; }
    void set_trigger(bool on);
    void set_center(const Vec3& c);
    PhysicsMaterial material() const {
        return PhysicsMaterial{dynamic_friction, static_friction, bounciness, friction_combine, bounce_combine};
    }
    void set_material(const PhysicsMaterial& m);
    void set_dynamic_friction(float f);

    // The body this collider moves with (on its object or a parent), null when static.
    RigidBody* attached_body() const { return body_; }
    // World-space box around the shape; an empty box at the object while switched off.
    Bounds bounds() const;
    // Whether the collider is in the physics world now.
    bool in_world() const;

    // The shape of this collider in the object's space, without pose (subclasses).
    virtual void describe_shape(ShapeDef& def) const = 0;

    void on_enable() override;
    void on_disable() override;

protected:
    // Applies changed fields now (setters of the subclasses).
    void refresh_now();
    // Geometry that is not plain fields (meshes, heights) changed: rebuild at the next step.
    void geometry_changed() { ++geometry_revision_; }

private:
    friend class PhysicsSystem;
    // Tells the system when the object moves or changes layer.
    struct Watch final : ObjectWatcher {
        Collider* owner = nullptr;
        void object_changed(Object& o) override;
    };
    PhysicsSystem* system_ = nullptr;
    ShapeId shape_;
    RigidBody* body_ = nullptr;
    int index_ = -1;
    bool pending_ = false;
    bool dirty_ = false; // waits in the system's list of colliders to look at
    Watch watch_;
    // what was last given to the physics world
    ShapeDef applied_;
    std::uint32_t applied_revision_ = 0;
    std::uint32_t geometry_revision_ = 0;
    int applied_layer_ = 0;
    Vec3 applied_position_{0.0f};
    Quat applied_rotation_{1, 0, 0, 0};
};

} // namespace nt
