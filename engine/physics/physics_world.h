#pragma once
// The physics world behind the components: bodies, shapes, joints, layer rules, casts and
// contact events, addressed by small handles. It knows nothing of scene objects; the
// PhysicsSystem (physics_system.h) keeps it in step with them. The library underneath stays
// in the physics_world*.cpp sources and their private physics_world_impl.h.
//
//   PhysicsWorld w;
//   BodyId b = w.create_body({.position = {0, 5, 0}, .mass = 2});
//   w.create_shape({.type = ShapeType::Box, .half_extents = {0.5f, 0.5f, 0.5f}}, b);
//   w.step(0.02f);
//   for (const ContactEvent& e : w.contact_events()) ...
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/physics_types.h"

namespace nt {

struct BodyId {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0; // 0: none
    explicit operator bool() const { return gen != 0; }
    bool operator==(const BodyId&) const = default;
};
struct ShapeId {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    bool operator==(const ShapeId&) const = default;
};
struct JointId {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    bool operator==(const JointId&) const = default;
};

// Bit flags of frozen axes.
enum FreezeBits : std::uint8_t {
    kFreezePositionX = 1, kFreezePositionY = 2, kFreezePositionZ = 4,
    kFreezeRotationX = 8, kFreezeRotationY = 16, kFreezeRotationZ = 32,
    kFreezeRotation = 8 | 16 | 32,
};

struct BodyDef {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 velocity{0.0f};
    Vec3 angular_velocity{0.0f}; // radians per second
    float mass = 1.0f;
    float drag = 0.0f;           // linear drag: v *= 1 / (1 + drag * dt) each step
    float angular_drag = 0.05f;
    bool gravity = true;
    bool kinematic = false;
    std::uint8_t freeze = 0;     // FreezeBits
    int layer = 0;               // broadphase layer of the body's solid shapes
    bool continuous = false;     // swept against what it meets when it moves fast (thin limbs)
    float sleep_speed = 0;       // units per second under which it may sleep; 0: the world's
    void* user = nullptr;
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh, Heightfield };

struct ShapeDef {
    ShapeType type = ShapeType::Box;
    Vec3 half_extents{0.5f};     // box
    float radius = 0.5f;         // sphere, capsule
    float height = 2.0f;         // capsule, end to end (caps included)
    Axis axis = Axis::Y;         // capsule
    Vec3 scale{1.0f};            // object scale, applied to the dimensions above and to meshes
    // Triangle mesh (static): positions and three indices per triangle; copied.
    std::span<const Vec3> vertices;
    std::span<const std::uint32_t> indices;
    // Heightfield: columns along x, rows along z, heights in units (row-major, rows * columns),
    // cell spacing in x and z. The shape's origin is its corner (column 0, row 0, height 0).
    int columns = 0;
    int rows = 0;
    std::span<const float> heights;
    Vec2 cell{1.0f, 1.0f};

    // Pose relative to the body, or the world pose of a static shape.
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    PhysicsMaterial material;
    void* user = nullptr;
};

enum class JointType : std::uint8_t { ConeTwist, Hinge };

struct JointDef {
    JointType type = JointType::ConeTwist;
    BodyId body;             // the moving part (a bone)
    BodyId connected;        // what it hangs from; none: the world
    Vec3 anchor{0.0f};       // world-space pivot at creation
    Vec3 axis{1, 0, 0};      // world-space twist axis (cone-twist) or hinge axis
    float swing_limit = 30;  // cone-twist: degrees of swing about the axis
    float twist_limit = 20;  // cone-twist: degrees of twist about the axis
    float low_limit = -30;   // hinge: degrees
    float high_limit = 30;   // hinge: degrees
};

enum class ContactKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;
    ShapeId a;
    ShapeId b;
    // CollisionEnter only: points in contact_points() (normals towards a),
    // velocity of b minus velocity of a at the first point before the step, impulse on a.
    std::uint32_t first_point = 0;
    std::uint32_t point_count = 0;
    Vec3 relative_velocity{0.0f};
    Vec3 impulse{0.0f};
};

// One hit of a cast or overlap query.
struct ShapeHit {
    ShapeId shape;
    BodyId body;
    void* shape_user = nullptr;
    void* body_user = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;
};

// What a query reports.
struct QueryFilter {
    LayerMask mask = kAllLayers;
    TriggerHits triggers = TriggerHits::Ignore;
    BodyId ignore_body;   // skip this body's shapes
    ShapeId ignore_shape; // skip this shape
};

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float sleep_linear = 0.1f;  // units per second under which a body may sleep
    float sleep_angular = 0.1f; // radians per second
    float sleep_time = 0.5f;    // seconds under both before a body (and its island) may sleep
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- world rules ---
    void set_gravity(const Vec3& g);
    Vec3 gravity() const;
    // Switches contacts (solid and trigger) between two layers on or off; symmetric.
    void set_layer_collision(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    // Layers that collide with `layer`.
    LayerMask collision_mask(int layer) const;

    // --- bodies ---
    BodyId create_body(const BodyDef& def);
    void destroy_body(BodyId id); // its shapes become static, its joints go
    bool valid(BodyId id) const;
    void* user(BodyId id) const;

    void set_body_pose(BodyId id, const Vec3& p, const Quat& q); // teleport
    // Moves a kinematic body to this pose during the next step (it pushes what is in the way).
    void move_kinematic(BodyId id, const Vec3& p, const Quat& q);
    Vec3 body_position(BodyId id) const;
    Quat body_rotation(BodyId id) const;
    void body_pose(BodyId id, Vec3& p, Quat& q) const;
    // Whether the body may have moved in the last step (awake before or after it, or placed).
    bool moved(BodyId id) const;
    // Whether the body sleeps out of the step's reach (its island fell asleep and nothing awake
    // has come near since); it costs a step nothing and wakes as any sleeping body does.
    bool resting(BodyId id) const;
    // Pose between the last two steps; alpha 0 is the previous step, 1 the last.
    void interpolated_pose(BodyId id, float alpha, Vec3& p, Quat& q) const;
    Vec3 center_of_mass(BodyId id) const;

    Vec3 velocity(BodyId id) const;
    void set_velocity(BodyId id, const Vec3& v);
    Vec3 angular_velocity(BodyId id) const;
    void set_angular_velocity(BodyId id, const Vec3& w);
    // Velocity of the body's material at a world point.
    Vec3 point_velocity(BodyId id, const Vec3& point) const;

    float mass(BodyId id) const;
    void set_mass(BodyId id, float mass);
    float drag(BodyId id) const;
    void set_drag(BodyId id, float drag);
    float angular_drag(BodyId id) const;
    void set_angular_drag(BodyId id, float drag);
    bool gravity_enabled(BodyId id) const;
    void set_gravity_enabled(BodyId id, bool on);
    bool kinematic(BodyId id) const;
    void set_kinematic(BodyId id, bool on);
    std::uint8_t freeze(BodyId id) const;
    void set_freeze(BodyId id, std::uint8_t bits);
    int body_layer(BodyId id) const;
    void set_body_layer(BodyId id, int layer);
    bool awake(BodyId id) const;
    void wake(BodyId id);
    void sleep(BodyId id);

    void add_force(BodyId id, const Vec3& f, ForceMode mode = ForceMode::Force);
    void add_torque(BodyId id, const Vec3& t, ForceMode mode = ForceMode::Force);
    void add_force_at_position(BodyId id, const Vec3& f, const Vec3& point, ForceMode mode = ForceMode::Force);
    // A push away from `center` that falls off linearly to 0 at `radius` (radius 0: no fall-off),
    // measured to the nearest point of the body's bounds. The direction is taken from a centre
    // moved down by `upward_modifier`, which lifts what it pushes.
    void apply_explosion(BodyId id, float force, const Vec3& center, float radius,
                             float upward_modifier = 0, ForceMode mode = ForceMode::Force);

    // --- shapes ---
    // Without a body the shape is static, placed at def.position / def.rotation in the world.
    ShapeId create_shape(const ShapeDef& def, BodyId body = {});
    void destroy_shape(ShapeId id);
    bool valid(ShapeId id) const;
    void* user(ShapeId id) const;
    BodyId shape_body(ShapeId id) const;
    // Moves the shape to another body (or none: static) keeping its def pose as the new local pose.
    void set_shape_body(ShapeId id, BodyId body);
    // Local pose on its body, or world pose when static.
    void set_shape_pose(ShapeId id, const Vec3& p, const Quat& q);
    void shape_pose(ShapeId id, Vec3& p, Quat& q) const;
    // Replaces the geometry (type, dimensions, scale, mesh data); keeps pose, flags and material.
    void set_shape_geometry(ShapeId id, const ShapeDef& geometry);
    bool trigger(ShapeId id) const;
    void set_trigger(ShapeId id, bool on);
    bool enabled(ShapeId id) const;
    void set_enabled(ShapeId id, bool on);
    int shape_layer(ShapeId id) const;
    void set_shape_layer(ShapeId id, int layer);
    const PhysicsMaterial& material(ShapeId id) const;
    void set_material(ShapeId id, const PhysicsMaterial& m);
    // World-space box around the shape (empty at the shape's position when disabled).
    Bounds shape_bounds(ShapeId id) const;

    // --- joints ---
    JointId create_joint(const JointDef& def);
    void destroy_joint(JointId id);
    bool valid(JointId id) const;

    // --- queries (none allocates) ---
    std::optional<ShapeHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                    const QueryFilter& filter = {}) const;
    // The nearest hit of each of many short rays close together (a character's probes), the
    // same as raycast() gives for each: the rays share one walk of the query trees. Writes
    // out[i] for rays[i] (up to out.size()); returns how many hit.
    int raycast_batch(std::span<const RayQuery> rays, std::span<std::optional<ShapeHit>> out,
                      const QueryFilter& filter = {}) const;
    // Every hit along the ray, nearest first, up to out.size(); returns the count.
    int raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                    std::span<ShapeHit> out, const QueryFilter& filter = {}) const;
    std::optional<ShapeHit> sphere_cast(const Vec3& origin, float radius, const Vec3& direction,
                                        float max_distance, const QueryFilter& filter = {}) const;
    // A capsule whose cap centres are p1 and p2, swept along direction.
    std::optional<ShapeHit> capsule_cast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction,
                                         float max_distance, const QueryFilter& filter = {}) const;
    // Shapes touching the sphere, each once, up to out.size(); returns the count found
    // (which may exceed out.size(): only the first out.size() are written).
    int overlap_sphere(const Vec3& center, float radius, std::span<ShapeId> out,
                       const QueryFilter& filter = {}) const;

    // --- stepping ---
    // Steps what is awake; an island that falls asleep leaves the step until something awake
    // comes near it, it is moved, or a force or velocity is given to one of its bodies.
    void step(float dt);
    // The bodies that may have moved in the last step (awake before or after it).
    std::span<const BodyId> stepped_bodies() const;
    // Events of the last step, in a stable order: exits, then enters and stays.
    std::span<const ContactEvent> contact_events() const;
    std::span<const ContactPoint> contact_points() const;
    // Forgets the shape's current contacts and writes a TriggerExit for each trigger pair it
    // was in (for switching a shape off or destroying it between steps).
    void drop_contacts(ShapeId id, std::vector<ContactEvent>& exits);
    // Pairs currently touching (for tests and the dump).
    std::size_t contact_pair_count() const;

    std::size_t body_count() const;
    std::size_t shape_count() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace nt
