#pragma once
// Inside the physics world: the records behind the handles and the library objects they own.
// Private to engine/physics: the sources of PhysicsWorld share it, nothing else includes it.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"

namespace nt {

namespace physics_detail {

constexpr std::uint32_t kNone = 0xffffffffu;
// A solid pair counts as touching once a point is this close.
constexpr float kTouchDistance = 0.01f;

inline btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform bt(const Vec3& p, const Quat& q) { return btTransform(bt(q), bt(p)); }
inline Vec3 nt_vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat nt_quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };
enum class TagKind : std::uint8_t { Shape, Body };

// Every collision object we own points at one of these (user pointer).
struct Tag {
    TagKind kind = TagKind::Shape;
    Motion motion = Motion::Static;
    bool trigger = false;
    bool no_solid = false;        // a body without solid shapes: takes part in nothing
    bool custom_material = false; // some shape here differs from the default material
    int layer = 0;
    std::uint32_t slot = kNone;   // shape slot or body slot
    std::uint32_t owner = kNone;  // body slot the object belongs to (bodies and their triggers)
};

struct ShapeRec {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    bool alive = false;
    // geometry
    ShapeType type = ShapeType::Box;
    Vec3 half_extents{0.5f};
    float radius = 0.5f;
    float height = 2.0f;
    Axis axis = Axis::Y;
    Vec3 scale{1.0f};
    std::vector<float> mesh_vertices;
    std::vector<int> mesh_indices;
    std::vector<float> heights;
    int columns = 0, rows = 0;
    Vec2 cell{1.0f};
    std::unique_ptr<btTriangleIndexVertexArray> mesh_interface;
    std::unique_ptr<btCollisionShape> geom;
    btTransform geom_offset = btTransform::getIdentity(); // heightfield centring
    // placement and flags
    Vec3 pos{0.0f};
    Quat rot{1, 0, 0, 0};
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    PhysicsMaterial mat;
    void* user = nullptr;
    std::uint32_t body = kNone;
    int child = -1;                               // index in the body's compound
    std::unique_ptr<btCollisionObject> object;    // static or trigger shapes
    bool in_world = false;
    Tag tag;
};

struct BodyRec {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    bool alive = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::uint32_t> children; // compound order
    std::vector<std::uint32_t> shapes;   // every attached shape
    std::vector<std::uint32_t> joints;
    float mass = 1, drag = 0, angular_drag = 0.05f;
    bool gravity = true, kinematic = false;
    std::uint8_t freeze = 0;
    int layer = 0;
    void* user = nullptr;
    Tag tag;
    btVector3 pre_lin{0, 0, 0}, pre_ang{0, 0, 0};
    btTransform prev = btTransform::getIdentity(); // body frame before the last step
    // The body frame is the object frame times this offset. A body with one solid shape uses
    // that shape directly (compound pairs cost allocations), with the shape's pose as offset.
    btTransform offset = btTransform::getIdentity();
    bool direct = false;
    bool offset_identity = true;
    bool moved = true; // awake before or after the last step, or placed since
};

struct JointRec {
    std::uint32_t gen = 0;
    bool alive = false;
    std::unique_ptr<btTypedConstraint> constraint;
    std::uint32_t body = kNone, connected = kNone;
};

struct PairRec {
    std::uint64_t key;
    std::uint32_t s0, s1;               // shapes on manifold body 0 / body 1
    const btPersistentManifold* manifold;
    bool trigger;
};

} // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            const Tag* a = static_cast<const Tag*>(o0->getUserPointer());
            const Tag* b = static_cast<const Tag*>(o1->getUserPointer());
            if (!a || !b) return false;
            return impl->pair_allowed(*a, *b);
        }
    };

    // Applies our materials to every contact after the narrow phase, before the solver.
    class Dynamics : public btDiscreteDynamicsWorld {
    public:
        Dynamics(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c, Impl* impl)
            : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
        void performDiscreteCollisionDetection() override {
            btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
            impl_->apply_materials();
        }
        // Bullet integrates every body here, asleep or not; a sleeping body keeps its pose.
        void predictUnconstraintMotion(btScalar dt) override {
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody* body = m_nonStaticRigidBodies[i];
                if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
                body->applyDamping(dt);
                body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
            }
        }

    private:
        Impl* impl_;
    };

    PhysicsSettings settings;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<Dynamics> world;
    Filter filter;
    btEmptyShape empty_shape;
    mutable btCollisionObject query_object;

    std::vector<std::unique_ptr<ShapeRec>> shapes;
    std::vector<std::uint32_t> free_shapes;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::uint32_t> free_bodies;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<std::uint32_t> free_joints;
    std::size_t live_bodies = 0, live_shapes = 0;

    LayerMask layer_masks[kLayerCount];
    float damping_dt = 0.02f;

    std::vector<PairRec> prev_pairs, cur_pairs;
    std::vector<ContactEvent> events;
    std::vector<ContactPoint> points;

    Impl() {
        for (auto& m : layer_masks) m = kAllLayers;
    }

    // --- records ---
    ShapeRec* shape(ShapeId id) {
        if (id.slot >= shapes.size()) return nullptr;
        ShapeRec* s = shapes[id.slot].get();
        return s->alive && s->gen == id.gen ? s : nullptr;
    }
    const ShapeRec* shape(ShapeId id) const { return const_cast<Impl*>(this)->shape(id); }
    BodyRec* body(BodyId id) {
        if (id.slot >= bodies.size()) return nullptr;
        BodyRec* b = bodies[id.slot].get();
        return b->alive && b->gen == id.gen ? b : nullptr;
    }
    const BodyRec* body(BodyId id) const { return const_cast<Impl*>(this)->body(id); }
    BodyId body_id(std::uint32_t slot) const {
        return slot == kNone ? BodyId{} : BodyId{slot, bodies[slot]->gen};
    }
    ShapeId shape_id(std::uint32_t slot) const { return ShapeId{slot, shapes[slot]->gen}; }

    bool pair_allowed(const Tag& a, const Tag& b) const {
        if (a.no_solid || b.no_solid) return false;
        if (!(layer_masks[a.layer] & layer_bit(b.layer))) return false;
        if (a.owner != kNone && a.owner == b.owner) return false;
        if (a.trigger || b.trigger) return a.motion != Motion::Static || b.motion != Motion::Static;
        return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
    }

    // The shape a contact point or cast hit refers to on a collision object.
    std::uint32_t shape_on(const btCollisionObject* o, int index) const {
        const Tag* t = static_cast<const Tag*>(o->getUserPointer());
        if (!t) return kNone;
        if (t->kind == TagKind::Shape) return t->slot;
        const BodyRec& b = *bodies[t->slot];
        if (b.children.empty()) return kNone;
        if (index >= 0 && static_cast<std::size_t>(index) < b.children.size()) return b.children[index];
        return b.children[0];
    }

    static Motion motion_of(const BodyRec& b) { return b.kinematic ? Motion::Kinematic : Motion::Dynamic; }
    // The object frame of a body (its pose without the shape offset).
    static btTransform frame_of(const BodyRec& b) {
        return b.offset_identity ? b.rb->getWorldTransform() : b.rb->getWorldTransform() * b.offset.inverse();
    }

    // Default materials are mixed by Bullet itself: the square root of the friction on each
    // object multiplies back to the friction. Other pairs are fixed up after the narrow phase.
    static bool is_default(const PhysicsMaterial& m) {
        const PhysicsMaterial d{};
        return m.dynamic_friction == d.dynamic_friction && m.bounciness == d.bounciness &&
               m.friction_combine == d.friction_combine && m.bounce_combine == d.bounce_combine;
    }
    btTransform shape_local(const ShapeRec& s) const { return bt(s.pos, s.rot) * s.geom_offset; }

    // --- bodies (physics_world_bodies.cpp) ---
    void update_body_material_flag(BodyRec& b);
    void apply_mass(BodyRec& b);
    void apply_factors(BodyRec& b);
    void apply_gravity(BodyRec& b);
    void apply_damping(BodyRec& b);
    // Re-adds the body so the broadphase sees its new shape or motion; refreshes its triggers.
    void readd_body(BodyRec& b);
    void body_shapes_changed(BodyRec& b);
    void sync_body_triggers(BodyRec& b);

    // --- shapes (physics_world_shapes.cpp) ---
    void build_geometry(ShapeRec& s);
    void copy_geometry(ShapeRec& s, const ShapeDef& d);
    void detach(ShapeRec& s);
    void attach(ShapeRec& s);

    // --- materials and contacts (physics_world_contacts.cpp) ---
    const PhysicsMaterial& material_at(const btCollisionObject* o, int index) const;
    void apply_materials();
    Vec3 pre_velocity_at(const btCollisionObject* o, const btVector3& p) const;
    void collect_events();
    ContactEvent collision_event(const PairRec& p);
    void drop_pairs(std::uint32_t slot, std::vector<ContactEvent>* exits);
    void drop_body_pairs(BodyRec& b);
};

} // namespace nt
