#pragma once
// The physics subsystem: keeps the physics world in step with the scene's rigid bodies and
// colliders, steps it once per fixed step (after the components' physics-step handlers), hands
// out trigger and collision events, and answers casts for game code. A step looks only at what
// moved: bodies awake in the physics world, and objects moved (or re-layered) since the last.
//
//   world.add_subsystem<nt::PhysicsSystem>(world);         // at set-up
//   PhysicsSystem& phys = nt::physics(world);
//   RaycastHit hit;
//   if (phys.raycast(p + up, -up, 1.5f, &hit, ground_layers)) { ... hit.collider ... }
//   phys.ignore_layer_collision(8, 9);
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/subsystem.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

namespace nt {

class World;
class Collider;
class RigidBody;
class RagdollJoint;
class Object;

// What a cast or overlap reports. Converts from a plain layer mask.
struct CastFilter {
    CastFilter() = default;
    CastFilter(LayerMask m) : mask(m) {} // NOLINT(implicit): casts take masks directly
    CastFilter(LayerMask m, TriggerHits t) : mask(m), triggers(t) {}
    LayerMask mask = kAllLayers;
    TriggerHits triggers = TriggerHits::Ignore;
    const RigidBody* ignore_body = nullptr; // skip this body's colliders (a caster ignoring itself)
    const Collider* ignore_collider = nullptr;
};

constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class PhysicsSystem : public Subsystem {
public:
    explicit PhysicsSystem(World& world, const PhysicsSettings& settings = {});
    ~PhysicsSystem() override;

    World& world() const { return world_; }
    // The underlying world (bodies and shapes by handle), for tools and benchmarks.
    PhysicsWorld& physics_world() { return physics_; }

    // --- rules ---
    void set_gravity(const Vec3& g) { physics_.set_gravity(g); }
    Vec3 gravity() const { return physics_.gravity(); }
    // Switches contacts between two layers off (or back on), for bodies and triggers alike.
    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool layer_collision_ignored(int a, int b) const { return !physics_.layers_collide(a, b); }

    // --- casts (nearest hit; none allocates) ---
    bool raycast(const Vec3& origin, const Vec3& direction, float max_distance = kInfiniteDistance,
                 RaycastHit* hit = nullptr, const CastFilter& filter = {});
    bool raycast(const Ray& ray, float max_distance, RaycastHit* hit = nullptr, const CastFilter& filter = {}) {
        return raycast(ray.origin, ray.direction, max_distance, hit, filter);
    }
    // The nearest hit of each of many short rays close together (a character's probes), the same
    // as raycast() would give each: out[i] for rays[i], its collider null where the ray hit
    // nothing. The rays share one walk of the query trees. Returns how many hit.
    int raycast_batch(std::span<const RayQuery> rays, std::span<RaycastHit> out, const CastFilter& filter = {});
    // Every collider along the ray, nearest first, up to out.size(); returns how many were written.
    int raycast_all(const Vec3& origin, const Vec3& direction, float max_distance, std::span<RaycastHit> out,
                    const CastFilter& filter = {});
    // The segment from `from` to `to`.
    bool linecast(const Vec3& from, const Vec3& to, RaycastHit* hit = nullptr, const CastFilter& filter = {});
    bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance,
                     RaycastHit* hit = nullptr, const CastFilter& filter = {});
    // A capsule with cap centres p1 and p2, swept along direction.
    bool capsule_cast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction, float max_distance,
                      RaycastHit* hit = nullptr, const CastFilter& filter = {});
    // Colliders touching the sphere, each once; writes up to out.size() and returns how many were
    // found (possibly more than written).
    int overlap_sphere(const Vec3& center, float radius, std::span<Collider*> out, const CastFilter& filter = {});
    // The same into a list (allocates; for rare events such as explosions).
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, const CastFilter& filter = {});
    // How much of `delta` a body may move by code before a wall stops it: sweeps the body's
    // first solid capsule or sphere collider along `delta` against what its layer collides
    // with, stops short of steep surfaces (walls) and slides the rest along them. Floors and
    // slopes do not stop it; the solver keeps the body on them. A body without such a
    // collider gets `delta` back.
    Vec3 wall_limited_motion(const RigidBody& body, const Vec3& delta);

    static Ray screen_point_to_ray(const CameraView& camera, Vec2 screen_point) {
        return nt::screen_point_to_ray(camera, screen_point);
    }

    // --- frame hooks ---
    // Each step ends with the fall check: a dynamic body below the world's kill height has
    // left the level. Its owner (the highest object above it that has a body) is told through
    // Component::on_fell_out_of_world and removed when no component deals with it.
    void physics_step(World& world, float step) override;
    void after_physics(World& world) override;

    // Creates what was registered since the last step (done before each step and query).
    void flush();
    // Steps taken so far.
    long long steps() const { return steps_; }

    // --- registration (called by the components) ---
    void add(Collider& c);
    void remove(Collider& c);
    void add(RigidBody& b);
    void remove(RigidBody& b);
    void add(RagdollJoint& j);
    void remove(RagdollJoint& j);
    // A collider changed in a way that needs its shape rebuilt or re-placed now.
    void refresh(Collider& c);
    void refresh(RigidBody& b);
    // Looks at the component again before the next step.
    void mark_dirty(Collider& c);
    void mark_dirty(RigidBody& b);
    // The component's object moved or changed layer (its watcher tells).
    void note_change(Collider& c, Object& o);
    void note_change(RigidBody& b, Object& o);

private:
    friend class Collider;
    friend class RigidBody;
    void create_body(RigidBody& b);
    void attach_collider(Collider& c);
    void reattach_subtree(Object& root);
    void create_joint(RagdollJoint& j);
    void sync_before_step();
    void write_after_step();
    void dispatch_events(std::span<const ContactEvent> events);
    void deliver_trigger(ContactKind kind, Collider& receiver, Collider& other);
    void deliver_collision(const ContactEvent& e, Collider& receiver, Collider& other, bool receiver_is_a);
    void send_exits(Collider& c);
    Collider* collider_of(ShapeId id) const;
    bool fill(const ShapeHit& h, RaycastHit* out) const;
    QueryFilter query_filter(const CastFilter& f) const;
    void sort_bodies();
    void by_depth(std::vector<RigidBody*>& list) const;
    // Writes a body's pose to its object without telling the watchers of that object.
    void write_body_pose(RigidBody& b, const Vec3& p, const Quat& q);
    void unwatch(Collider& c);
    void unwatch(RigidBody& b);
    void remove_fallen(World& world);

    World& world_;
    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;   // parents before children once sorted
    std::vector<RagdollJoint*> joints_;
    std::vector<Collider*> pending_colliders_;
    std::vector<RigidBody*> pending_bodies_;
    std::vector<RagdollJoint*> pending_joints_;
    std::vector<Collider*> dirty_colliders_, colliders_to_look_at_;
    std::vector<RigidBody*> dirty_bodies_, bodies_to_look_at_, to_write_;
    const Object* writing_ = nullptr; // the object whose pose the system is writing
    int deepest_body_ = 0;            // bodies nest (ragdolls) when above 0
    bool bodies_unsorted_ = false;
    bool joints_dirty_ = false;
    bool dispatching_ = false;
    long long steps_ = 0;
    std::vector<ContactEvent> exits_;
    std::vector<ContactPoint> flipped_;
    std::vector<ShapeHit> hit_scratch_;
    std::vector<std::optional<ShapeHit>> batch_scratch_;
    std::vector<ShapeId> overlap_scratch_;
    std::vector<ObjRef> fallen_;
    ShapeDef scratch_;
};

// The world's physics subsystem, installed at set-up (a world without one stops the program).
PhysicsSystem& physics(World& world);

} // namespace nt
