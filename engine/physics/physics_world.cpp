#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace nt {

namespace {

constexpr std::uint32_t kNone = 0xffffffffu;
// A solid pair counts as touching once a point is this close.
constexpr float kTouchDistance = 0.01f;

btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform bt(const Vec3& p, const Quat& q) { return btTransform(bt(q), bt(p)); }
Vec3 nt_vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat nt_quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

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

// Bullet's rate-per-second damping that matches v *= 1 / (1 + drag * dt) per step.
float damping_for(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return 1.0f - std::pow(1.0f + dt * drag, -1.0f / dt);
}

int combine_rank(Combine c) {
    switch (c) {
    case Combine::Average: return 0;
    case Combine::Minimum: return 1;
    case Combine::Multiply: return 2;
    case Combine::Maximum: return 3;
    }
    return 0;
}

} // namespace

float combine_values(float a, Combine ca, float b, Combine cb) {
    const Combine c = combine_rank(ca) >= combine_rank(cb) ? ca : cb;
    switch (c) {
    case Combine::Average: return (a + b) * 0.5f;
    case Combine::Minimum: return std::min(a, b);
    case Combine::Multiply: return a * b;
    case Combine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

Ray screen_point_to_ray(const CameraView& camera, Vec2 p) {
    const Vec4& vp = camera.viewport;
    const float w = vp.z > 0 ? vp.z : 1.0f;
    const float h = vp.w > 0 ? vp.w : 1.0f;
    const float nx = 2.0f * (p.x - vp.x) / w - 1.0f;
    const float ny = 1.0f - 2.0f * (p.y - vp.y) / h;
    const Mat4 inv = glm::inverse(camera.view_projection);
    Vec4 a = inv * Vec4(nx, ny, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(nx, ny, 1.0f, 1.0f);
    const Vec3 near_p = Vec3(a) / a.w;
    const Vec3 far_p = Vec3(b) / b.w;
    Ray r;
    r.origin = near_p;
    const Vec3 d = far_p - near_p;
    const float len = glm::length(d);
    r.direction = len > 0 ? d / len : Vec3(0, 0, -1);
    return r;
}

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
    void update_body_material_flag(BodyRec& b) {
        bool custom = false;
        for (std::uint32_t c : b.children) custom = custom || !is_default(shapes[c]->mat);
        b.tag.custom_material = custom;
        const PhysicsMaterial& m = b.children.empty() ? PhysicsMaterial{} : shapes[b.children[0]]->mat;
        b.rb->setFriction(std::sqrt(std::max(0.0f, m.dynamic_friction)));
        b.rb->setRestitution(std::sqrt(std::max(0.0f, m.bounciness)));
    }

    // --- geometry ---
    void build_geometry(ShapeRec& s) {
        s.geom.reset();
        s.mesh_interface.reset();
        s.geom_offset = btTransform::getIdentity();
        const Vec3 sc = glm::abs(s.scale);
        switch (s.type) {
        case ShapeType::Box: {
            const Vec3 he = glm::max(s.half_extents * sc, Vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(bt(he));
            box->setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
            s.geom = std::move(box);
            break;
        }
        case ShapeType::Sphere:
            s.geom = std::make_unique<btSphereShape>(std::max(1e-3f, s.radius * std::max({sc.x, sc.y, sc.z})));
            break;
        case ShapeType::Capsule: {
            float along = sc.y, r1 = sc.x, r2 = sc.z;
            if (s.axis == Axis::X) { along = sc.x; r1 = sc.y; r2 = sc.z; }
            if (s.axis == Axis::Z) { along = sc.z; r1 = sc.x; r2 = sc.y; }
            const float r = std::max(1e-3f, s.radius * std::max(r1, r2));
            const float mid = std::max(0.0f, s.height * along - 2 * r);
            if (s.axis == Axis::X) s.geom = std::make_unique<btCapsuleShapeX>(r, mid);
            else if (s.axis == Axis::Z) s.geom = std::make_unique<btCapsuleShapeZ>(r, mid);
            else s.geom = std::make_unique<btCapsuleShape>(r, mid);
            break;
        }
        case ShapeType::Mesh: {
            if (s.mesh_indices.size() < 3) { s.geom = std::make_unique<btEmptyShape>(); break; }
            s.mesh_interface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(s.mesh_indices.size() / 3), s.mesh_indices.data(), 3 * sizeof(int),
                static_cast<int>(s.mesh_vertices.size() / 3), s.mesh_vertices.data(), 3 * sizeof(float));
            btVector3 lo, hi;
            lo = hi = btVector3(s.mesh_vertices[0], s.mesh_vertices[1], s.mesh_vertices[2]);
            for (std::size_t i = 0; i + 2 < s.mesh_vertices.size(); i += 3) {
                btVector3 v(s.mesh_vertices[i], s.mesh_vertices[i + 1], s.mesh_vertices[i + 2]);
                lo.setMin(v);
                hi.setMax(v);
            }
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(s.mesh_interface.get(), true, lo - btVector3(1, 1, 1),
                                                                 hi + btVector3(1, 1, 1), true);
            s.geom = std::move(mesh);
            break;
        }
        case ShapeType::Heightfield: {
            if (s.columns < 2 || s.rows < 2 || s.heights.size() < static_cast<std::size_t>(s.columns) * s.rows) {
                s.geom = std::make_unique<btEmptyShape>();
                break;
            }
            float lo = s.heights[0], hi = s.heights[0];
            for (float h : s.heights) { lo = std::min(lo, h); hi = std::max(hi, h); }
            if (hi - lo < 1e-4f) hi = lo + 1e-4f;
            auto hf = std::make_unique<btHeightfieldTerrainShape>(s.columns, s.rows, s.heights.data(), lo, hi, 1, false);
            hf->setLocalScaling(btVector3(s.cell.x * sc.x, sc.y, s.cell.y * sc.z));
            hf->buildAccelerator();
            s.geom_offset.setOrigin(btVector3(0.5f * (s.columns - 1) * s.cell.x * sc.x, 0.5f * (lo + hi) * sc.y,
                                              0.5f * (s.rows - 1) * s.cell.y * sc.z));
            s.geom = std::move(hf);
            break;
        }
        }
    }

    void copy_geometry(ShapeRec& s, const ShapeDef& d) {
        s.type = d.type;
        s.half_extents = d.half_extents;
        s.radius = d.radius;
        s.height = d.height;
        s.axis = d.axis;
        s.scale = d.scale;
        s.mesh_vertices.clear();
        s.mesh_indices.clear();
        s.heights.clear();
        if (d.type == ShapeType::Mesh) {
            const Vec3 sc = d.scale;
            s.mesh_vertices.reserve(d.vertices.size() * 3);
            for (const Vec3& v : d.vertices) {
                s.mesh_vertices.push_back(v.x * sc.x);
                s.mesh_vertices.push_back(v.y * sc.y);
                s.mesh_vertices.push_back(v.z * sc.z);
            }
            // Triangles with an index outside the vertex list are dropped.
            for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
                const auto n = d.vertices.size();
                if (d.indices[i] >= n || d.indices[i + 1] >= n || d.indices[i + 2] >= n) continue;
                for (int k = 0; k < 3; ++k) s.mesh_indices.push_back(static_cast<int>(d.indices[i + k]));
            }
        }
        if (d.type == ShapeType::Heightfield) {
            s.columns = d.columns;
            s.rows = d.rows;
            s.cell = d.cell;
            s.heights.assign(d.heights.begin(), d.heights.end());
        }
    }

    btTransform shape_local(const ShapeRec& s) const { return bt(s.pos, s.rot) * s.geom_offset; }

    // --- placing shapes in the world ---
    void detach(ShapeRec& s) {
        if (s.object && s.in_world) world->removeCollisionObject(s.object.get());
        s.in_world = false;
        if (s.child >= 0 && s.body != kNone) {
            BodyRec& b = *bodies[s.body];
            const int i = s.child;
            b.compound->removeChildShapeByIndex(i);
            // the compound moves its last child into the hole; mirror that
            const std::uint32_t last = b.children.back();
            b.children[i] = last;
            b.children.pop_back();
            if (last != s.slot) shapes[last]->child = i;
            s.child = -1;
            body_shapes_changed(b);
        }
    }

    void attach(ShapeRec& s) {
        if (!s.enabled || !s.geom) return;
        if (s.body != kNone && !s.trigger) {
            BodyRec& b = *bodies[s.body];
            s.child = static_cast<int>(b.children.size());
            b.compound->addChildShape(shape_local(s), s.geom.get());
            b.children.push_back(s.slot);
            body_shapes_changed(b);
            return;
        }
        if (!s.object) s.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *s.object;
        o.setCollisionShape(s.geom.get());
        s.tag.kind = TagKind::Shape;
        s.tag.slot = s.slot;
        s.tag.trigger = s.trigger;
        s.tag.layer = s.layer;
        s.tag.no_solid = false;
        int flags = 0;
        if (s.body != kNone) {
            const BodyRec& b = *bodies[s.body];
            s.tag.owner = s.body;
            s.tag.motion = motion_of(b);
            o.setWorldTransform(frame_of(b) * shape_local(s));
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
            o.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            s.tag.owner = kNone;
            s.tag.motion = Motion::Static;
            o.setWorldTransform(shape_local(s));
            flags = btCollisionObject::CF_STATIC_OBJECT;
            // as Bullet does for static bodies: pairs of a static and a sleeping body are skipped
            o.forceActivationState(ISLAND_SLEEPING);
        }
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.setUserPointer(&s.tag);
        s.tag.custom_material = !is_default(s.mat);
        o.setFriction(std::sqrt(std::max(0.0f, s.mat.dynamic_friction)));
        o.setRestitution(std::sqrt(std::max(0.0f, s.mat.bounciness)));
        world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        s.in_world = true;
    }

    void apply_mass(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        if (b.kinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
        } else {
            const float m = std::max(b.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (b.children.size() == 1) {
                shapes[b.children[0]]->geom->calculateLocalInertia(m, inertia);
            } else if (!b.children.empty()) {
                b.compound->calculateLocalInertia(m, inertia);
            } else {
                const float i = 0.4f * m * 0.25f; // a sphere of radius 0.5
                inertia.setValue(i, i, i);
            }
            rb.setMassProps(m, inertia);
        }
        rb.updateInertiaTensor();
    }

    void apply_factors(BodyRec& b) {
        const auto f = b.freeze;
        b.rb->setLinearFactor(btVector3(f & kFreezePositionX ? 0 : 1, f & kFreezePositionY ? 0 : 1, f & kFreezePositionZ ? 0 : 1));
        b.rb->setAngularFactor(btVector3(f & kFreezeRotationX ? 0 : 1, f & kFreezeRotationY ? 0 : 1, f & kFreezeRotationZ ? 0 : 1));
    }

    void apply_gravity(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        if (b.gravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(world->getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    void apply_damping(BodyRec& b) {
        b.rb->setDamping(damping_for(b.drag, damping_dt), damping_for(b.angular_drag, damping_dt));
    }

    // Re-adds the body so the broadphase sees its new shape or motion; refreshes its triggers.
    void readd_body(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        world->removeRigidBody(&rb);
        const bool no_solid = b.children.empty();
        const btTransform frame = frame_of(b);
        b.direct = b.children.size() == 1;
        b.offset = b.direct ? shape_local(*shapes[b.children[0]]) : btTransform::getIdentity();
        b.offset_identity = b.offset.getOrigin().isZero() && b.offset.getBasis() == btMatrix3x3::getIdentity();
        b.moved = true;
        update_body_material_flag(b);
        btCollisionShape* shape = &empty_shape;
        if (b.direct) shape = shapes[b.children[0]]->geom.get();
        else if (!no_solid) shape = b.compound.get();
        rb.setCollisionShape(shape);
        const btTransform r = frame * b.offset;
        rb.setWorldTransform(r);
        rb.setInterpolationWorldTransform(r);
        b.prev = r;
        int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (no_solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(flags);
        b.tag.motion = motion_of(b);
        b.tag.layer = b.layer;
        b.tag.no_solid = no_solid;
        apply_mass(b);
        world->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        apply_gravity(b);
        if (b.kinematic) rb.forceActivationState(DISABLE_DEACTIVATION);
        else { rb.forceActivationState(ACTIVE_TAG); rb.activate(true); }
        for (std::uint32_t si : b.shapes) {
            ShapeRec& s = *shapes[si];
            if (s.object && s.in_world) {
                s.tag.motion = b.tag.motion;
                world->refreshBroadphaseProxy(s.object.get());
            }
        }
    }

    void body_shapes_changed(BodyRec& b) {
        b.compound->recalculateLocalAabb();
        const bool was_no_solid = b.tag.no_solid;
        if (was_no_solid != b.children.empty() || b.direct || b.children.size() <= 1) {
            readd_body(b);
        } else {
            update_body_material_flag(b);
            apply_mass(b);
            world->updateSingleAabb(b.rb.get());
            if (!b.kinematic) b.rb->activate(true);
            // cached pair algorithms follow the compound by its revision counter
        }
    }

    void sync_body_triggers(BodyRec& b) {
        const btTransform t = frame_of(b);
        for (std::uint32_t si : b.shapes) {
            ShapeRec& s = *shapes[si];
            if (s.object && s.in_world) s.object->setWorldTransform(t * shape_local(s));
        }
    }

    // --- materials ---
    const PhysicsMaterial& material_at(const btCollisionObject* o, int index) const {
        static const PhysicsMaterial kDefault{};
        const std::uint32_t s = shape_on(o, index);
        return s == kNone ? kDefault : shapes[s]->mat;
    }

    void apply_materials() {
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int c = m->getNumContacts();
            if (c == 0) continue;
            const Tag* t0 = static_cast<const Tag*>(m->getBody0()->getUserPointer());
            const Tag* t1 = static_cast<const Tag*>(m->getBody1()->getUserPointer());
            if (!t0 || !t1 || !(t0->custom_material || t1->custom_material)) continue;
            if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
            for (int k = 0; k < c; ++k) {
                btManifoldPoint& p = m->getContactPoint(k);
                const PhysicsMaterial& a = material_at(m->getBody0(), p.m_index0);
                const PhysicsMaterial& b = material_at(m->getBody1(), p.m_index1);
                p.m_combinedFriction = combine_values(a.dynamic_friction, a.friction_combine, b.dynamic_friction, b.friction_combine);
                p.m_combinedRestitution = combine_values(a.bounciness, a.bounce_combine, b.bounciness, b.bounce_combine);
            }
        }
    }

    // --- events ---
    Vec3 pre_velocity_at(const btCollisionObject* o, const btVector3& p) const {
        const Tag* t = static_cast<const Tag*>(o->getUserPointer());
        if (!t || t->owner == kNone) return Vec3(0.0f);
        const BodyRec& b = *bodies[t->owner];
        const btVector3 r = p - b.prev.getOrigin();
        return nt_vec(b.pre_lin + b.pre_ang.cross(r));
    }

    void collect_events() {
        events.clear();
        points.clear();
        cur_pairs.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int c = m->getNumContacts();
            if (c == 0) continue;
            const Tag* t0 = static_cast<const Tag*>(m->getBody0()->getUserPointer());
            const Tag* t1 = static_cast<const Tag*>(m->getBody1()->getUserPointer());
            if (!t0 || !t1) continue;
            const bool trig = t0->trigger || t1->trigger;
            const float limit = trig ? 0.0f : kTouchDistance;
            int hit = -1;
            for (int k = 0; k < c; ++k)
                if (m->getContactPoint(k).getDistance() <= limit) { hit = k; break; }
            if (hit < 0) continue;
            const btManifoldPoint& p = m->getContactPoint(hit);
            const std::uint32_t s0 = shape_on(m->getBody0(), p.m_index0);
            const std::uint32_t s1 = shape_on(m->getBody1(), p.m_index1);
            if (s0 == kNone || s1 == kNone || s0 == s1) continue;
            const std::uint64_t key = s0 < s1 ? (std::uint64_t(s0) << 32 | s1) : (std::uint64_t(s1) << 32 | s0);
            cur_pairs.push_back(PairRec{key, s0, s1, m, trig});
        }
        std::sort(cur_pairs.begin(), cur_pairs.end(), [](const PairRec& a, const PairRec& b) { return a.key < b.key; });
        cur_pairs.erase(std::unique(cur_pairs.begin(), cur_pairs.end(),
                                    [](const PairRec& a, const PairRec& b) { return a.key == b.key; }),
                        cur_pairs.end());

        // exits
        {
            std::size_t j = 0;
            for (const PairRec& p : prev_pairs) {
                while (j < cur_pairs.size() && cur_pairs[j].key < p.key) ++j;
                if (j < cur_pairs.size() && cur_pairs[j].key == p.key) continue;
                if (p.trigger) {
                    ContactEvent e;
                    e.kind = ContactKind::TriggerExit;
                    e.a = shape_id(p.s0);
                    e.b = shape_id(p.s1);
                    events.push_back(e);
                }
            }
        }
        // enters and stays
        {
            std::size_t j = 0;
            for (const PairRec& p : cur_pairs) {
                while (j < prev_pairs.size() && prev_pairs[j].key < p.key) ++j;
                const bool was = j < prev_pairs.size() && prev_pairs[j].key == p.key;
                if (p.trigger) {
                    ContactEvent e;
                    e.kind = was ? ContactKind::TriggerStay : ContactKind::TriggerEnter;
                    e.a = shape_id(p.s0);
                    e.b = shape_id(p.s1);
                    events.push_back(e);
                } else if (!was) {
                    events.push_back(collision_event(p));
                }
            }
        }
        prev_pairs.swap(cur_pairs);
    }

    ContactEvent collision_event(const PairRec& p) {
        ContactEvent e;
        e.kind = ContactKind::CollisionEnter;
        e.a = shape_id(p.s0);
        e.b = shape_id(p.s1);
        e.first_point = static_cast<std::uint32_t>(points.size());
        const btPersistentManifold* m = p.manifold;
        btVector3 impulse(0, 0, 0);
        bool first = true;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            impulse += cp.m_normalWorldOnB * cp.getAppliedImpulse();
            if (cp.getDistance() > kTouchDistance) continue;
            const btVector3 at = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
            if (first) {
                e.relative_velocity = pre_velocity_at(m->getBody1(), at) - pre_velocity_at(m->getBody0(), at);
                first = false;
            }
            ContactPoint pt;
            pt.point = nt_vec(at);
            pt.normal = nt_vec(cp.m_normalWorldOnB);
            pt.separation = cp.getDistance();
            points.push_back(pt);
        }
        e.point_count = static_cast<std::uint32_t>(points.size()) - e.first_point;
        e.impulse = nt_vec(impulse);
        return e;
    }

    void drop_pairs(std::uint32_t slot, std::vector<ContactEvent>* exits) {
        auto it = std::remove_if(prev_pairs.begin(), prev_pairs.end(), [&](const PairRec& p) {
            if (p.s0 != slot && p.s1 != slot) return false;
            if (exits && p.trigger) {
                ContactEvent e;
                e.kind = ContactKind::TriggerExit;
                e.a = shape_id(p.s0);
                e.b = shape_id(p.s1);
                exits->push_back(e);
            }
            return true;
        });
        prev_pairs.erase(it, prev_pairs.end());
    }

    void drop_body_pairs(BodyRec& b) {
        for (std::uint32_t s : b.shapes) drop_pairs(s, nullptr);
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>()) {
    Impl& w = *impl_;
    w.settings = settings;
    w.config = std::make_unique<btDefaultCollisionConfiguration>();
    w.dispatcher = std::make_unique<btCollisionDispatcher>(w.config.get());
    w.broadphase = std::make_unique<btDbvtBroadphase>();
    w.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    w.world = std::make_unique<Impl::Dynamics>(w.dispatcher.get(), w.broadphase.get(), w.solver.get(), w.config.get(), &w);
    w.world->setForceUpdateAllAabbs(false);
    w.filter.impl = &w;
    w.broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&w.filter);
    w.world->setGravity(bt(settings.gravity));
    w.prev_pairs.reserve(1024);
    w.cur_pairs.reserve(1024);
    w.events.reserve(256);
    w.points.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    Impl& w = *impl_;
    for (auto& j : w.joints)
        if (j->alive) w.world->removeConstraint(j->constraint.get());
    for (auto& s : w.shapes)
        if (s->alive && s->object && s->in_world) w.world->removeCollisionObject(s->object.get());
    for (auto& b : w.bodies)
        if (b->alive) w.world->removeRigidBody(b->rb.get());
    w.joints.clear();
    w.world.reset();
}

// --- rules ---

void PhysicsWorld::set_gravity(const Vec3& g) {
    Impl& w = *impl_;
    w.world->setGravity(bt(g));
    for (auto& b : w.bodies)
        if (b->alive && b->gravity && !b->kinematic) { b->rb->setGravity(bt(g)); b->rb->activate(); }
}
Vec3 PhysicsWorld::gravity() const { return nt_vec(impl_->world->getGravity()); }

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
    Impl& w = *impl_;
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    const LayerMask before = w.layer_masks[a];
    if (collide) {
        w.layer_masks[a] |= layer_bit(b);
        w.layer_masks[b] |= layer_bit(a);
    } else {
        w.layer_masks[a] &= ~layer_bit(b);
        w.layer_masks[b] &= ~layer_bit(a);
    }
    if (before == w.layer_masks[a]) return;
    // Pairs already in the broadphase were admitted under the old rule: look again.
    btCollisionObjectArray& objs = w.world->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) {
        const Tag* t = static_cast<const Tag*>(objs[i]->getUserPointer());
        if (t && (t->layer == a || t->layer == b)) w.world->refreshBroadphaseProxy(objs[i]);
    }
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (impl_->layer_masks[a] & layer_bit(b)) != 0;
}

LayerMask PhysicsWorld::collision_mask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? impl_->layer_masks[layer] : 0;
}

// --- bodies ---

BodyId PhysicsWorld::create_body(const BodyDef& d) {
    Impl& w = *impl_;
    std::uint32_t slot;
    if (!w.free_bodies.empty()) { slot = w.free_bodies.back(); w.free_bodies.pop_back(); }
    else {
        slot = static_cast<std::uint32_t>(w.bodies.size());
        w.bodies.push_back(std::make_unique<BodyRec>());
        w.bodies.back()->slot = slot;
    }
    BodyRec& b = *w.bodies[slot];
    b.alive = true;
    ++b.gen;
    b.children.clear();
    b.shapes.clear();
    b.joints.clear();
    b.mass = d.mass;
    b.drag = d.drag;
    b.angular_drag = d.angular_drag;
    b.gravity = d.gravity;
    b.kinematic = d.kinematic;
    b.freeze = d.freeze;
    b.layer = d.layer >= 0 && d.layer < kLayerCount ? d.layer : 0;
    b.user = d.user;
    b.compound = std::make_unique<btCompoundShape>(false, 4);
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, &w.empty_shape, btVector3(0, 0, 0));
    b.rb = std::make_unique<btRigidBody>(ci);
    b.rb->setWorldTransform(bt(d.position, d.rotation));
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.rb->setSleepingThresholds(w.settings.sleep_linear, w.settings.sleep_angular);
    b.tag = Tag{};
    b.tag.kind = TagKind::Body;
    b.tag.slot = b.tag.owner = slot;
    b.tag.no_solid = true;
    b.rb->setUserPointer(&b.tag);
    w.apply_factors(b);
    w.apply_damping(b);
    w.readd_body(b);
    b.rb->setLinearVelocity(bt(d.velocity));
    b.rb->setAngularVelocity(bt(d.angular_velocity));
    b.prev = b.rb->getWorldTransform();
    ++w.live_bodies;
    return BodyId{slot, b.gen};
}

void PhysicsWorld::destroy_body(BodyId id) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b) return;
    for (std::uint32_t j : std::vector<std::uint32_t>(b->joints)) destroy_joint(JointId{j, w.joints[j]->gen});
    // Shapes fall back to static at their current world pose.
    const btTransform t = Impl::frame_of(*b);
    for (std::uint32_t si : std::vector<std::uint32_t>(b->shapes)) {
        ShapeRec& s = *w.shapes[si];
        w.drop_pairs(si, nullptr);
        w.detach(s);
        const btTransform world = t * btTransform(bt(s.rot), bt(s.pos));
        s.pos = nt_vec(world.getOrigin());
        s.rot = nt_quat(world.getRotation());
        s.body = kNone;
        w.attach(s);
    }
    w.world->removeRigidBody(b->rb.get());
    b->rb.reset();
    b->compound.reset();
    b->shapes.clear();
    b->children.clear();
    b->alive = false;
    w.free_bodies.push_back(id.slot);
    --w.live_bodies;
}

bool PhysicsWorld::valid(BodyId id) const { return impl_->body(id) != nullptr; }
void* PhysicsWorld::user(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->user : nullptr;
}

void PhysicsWorld::set_body_pose(BodyId id, const Vec3& p, const Quat& q) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    const btTransform t = bt(p, q) * b->offset;
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->prev = t;
    b->moved = true;
    impl_->sync_body_triggers(*b);
    impl_->world->updateSingleAabb(b->rb.get());
    b->rb->activate(true);
}

void PhysicsWorld::move_kinematic(BodyId id, const Vec3& p, const Quat& q) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!b->kinematic) { set_body_pose(id, p, q); return; }
    b->rb->setWorldTransform(bt(p, q) * b->offset);
    impl_->sync_body_triggers(*b);
}

Vec3 PhysicsWorld::body_position(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_vec(Impl::frame_of(*b).getOrigin()) : Vec3(0.0f);
}
Quat PhysicsWorld::body_rotation(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_quat(Impl::frame_of(*b).getRotation()) : Quat(1, 0, 0, 0);
}

void PhysicsWorld::interpolated_pose(BodyId id, float alpha, Vec3& p, Quat& q) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    const btTransform a = b->prev * b->offset.inverse();
    const btTransform c = Impl::frame_of(*b);
    p = nt_vec(a.getOrigin().lerp(c.getOrigin(), alpha));
    q = glm::slerp(nt_quat(a.getRotation()), nt_quat(c.getRotation()), alpha);
}

void PhysicsWorld::body_pose(BodyId id, Vec3& p, Quat& q) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return;
    const btTransform t = Impl::frame_of(*b);
    p = nt_vec(t.getOrigin());
    q = nt_quat(t.getRotation());
}

bool PhysicsWorld::moved(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->moved;
}

Vec3 PhysicsWorld::center_of_mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_vec(b->rb->getCenterOfMassPosition()) : Vec3(0.0f);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_vec(b->rb->getLinearVelocity()) : Vec3(0.0f);
}
void PhysicsWorld::set_velocity(BodyId id, const Vec3& v) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    b->rb->setLinearVelocity(bt(v));
    if (glm::dot(v, v) > 0) b->rb->activate();
}
Vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_vec(b->rb->getAngularVelocity()) : Vec3(0.0f);
}
void PhysicsWorld::set_angular_velocity(BodyId id, const Vec3& v) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    b->rb->setAngularVelocity(bt(v));
    if (glm::dot(v, v) > 0) b->rb->activate();
}
Vec3 PhysicsWorld::point_velocity(BodyId id, const Vec3& point) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return Vec3(0.0f);
    return nt_vec(b->rb->getVelocityInLocalPoint(bt(point) - b->rb->getCenterOfMassPosition()));
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->mass : 0;
}
void PhysicsWorld::set_mass(BodyId id, float m) {
    BodyRec* b = impl_->body(id);
    if (!b || !(m > 0)) return;
    b->mass = m;
    impl_->apply_mass(*b);
}
float PhysicsWorld::drag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->drag : 0;
}
void PhysicsWorld::set_drag(BodyId id, float d) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->drag = std::max(0.0f, d);
    impl_->apply_damping(*b);
}
float PhysicsWorld::angular_drag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->angular_drag : 0;
}
void PhysicsWorld::set_angular_drag(BodyId id, float d) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->angular_drag = std::max(0.0f, d);
    impl_->apply_damping(*b);
}
bool PhysicsWorld::gravity_enabled(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->gravity;
}
void PhysicsWorld::set_gravity_enabled(BodyId id, bool on) {
    BodyRec* b = impl_->body(id);
    if (!b || b->gravity == on) return;
    b->gravity = on;
    impl_->apply_gravity(*b);
    if (!b->kinematic) b->rb->activate();
}
bool PhysicsWorld::kinematic(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->kinematic;
}
void PhysicsWorld::set_kinematic(BodyId id, bool on) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b || b->kinematic == on) return;
    b->kinematic = on;
    btRigidBody& rb = *b->rb;
    if (on) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    w.readd_body(*b);
}
std::uint8_t PhysicsWorld::freeze(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->freeze : 0;
}
void PhysicsWorld::set_freeze(BodyId id, std::uint8_t bits) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->freeze = bits;
    impl_->apply_factors(*b);
    if (bits & kFreezeRotation) {
        btVector3 w = b->rb->getAngularVelocity() * b->rb->getAngularFactor();
        b->rb->setAngularVelocity(w);
    }
}
int PhysicsWorld::body_layer(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->layer : 0;
}
void PhysicsWorld::set_body_layer(BodyId id, int layer) {
    BodyRec* b = impl_->body(id);
    if (!b || layer < 0 || layer >= kLayerCount || b->layer == layer) return;
    b->layer = layer;
    b->tag.layer = layer;
    impl_->world->refreshBroadphaseProxy(b->rb.get());
}
bool PhysicsWorld::awake(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->rb->isActive();
}
void PhysicsWorld::wake(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b) b->rb->activate(true);
}
void PhysicsWorld::sleep(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b && !b->kinematic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->setActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::add_force(BodyId id, const Vec3& f, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    const btVector3 v = bt(f);
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(v); break;
    case ForceMode::Acceleration: rb.applyCentralForce(v * b->mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + v * rb.getLinearFactor()); break;
    }
    rb.activate();
}

void PhysicsWorld::add_torque(BodyId id, const Vec3& t, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    const btVector3 v = bt(t);
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(v); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(v); break;
    case ForceMode::Acceleration: {
        // torque = I * alpha, in the body's principal frame
        const btMatrix3x3 inv = rb.getInvInertiaTensorWorld();
        const btMatrix3x3 inertia = inv.determinant() != 0 ? inv.inverse() : btMatrix3x3::getIdentity();
        rb.applyTorque(inertia * v);
        break;
    }
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + v * rb.getAngularFactor()); break;
    }
    rb.activate();
}

void PhysicsWorld::add_force_at_position(BodyId id, const Vec3& f, const Vec3& point, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    const btVector3 rel = bt(point) - rb.getCenterOfMassPosition();
    btVector3 v = bt(f);
    switch (mode) {
    case ForceMode::Force: rb.applyForce(v, rel); break;
    case ForceMode::Acceleration: rb.applyForce(v * b->mass, rel); break;
    case ForceMode::Impulse: rb.applyImpulse(v, rel); break;
    case ForceMode::VelocityChange: rb.applyImpulse(v * b->mass, rel); break;
    }
    rb.activate();
}

void PhysicsWorld::apply_explosion(BodyId id, float force, const Vec3& center, float radius,
                                       float upward_modifier, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btVector3 lo, hi;
    b->rb->getAabb(lo, hi);
    Bounds box{nt_vec(lo), nt_vec(hi)};
    const float dist = box.distance(center);
    float scale = 1.0f;
    if (radius > 0) {
        if (dist >= radius) return;
        scale = 1.0f - dist / radius;
    }
    const Vec3 com = nt_vec(b->rb->getCenterOfMassPosition());
    Vec3 dir = com - (center - Vec3(0, upward_modifier, 0));
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    add_force(id, dir * (force * scale), mode);
}

// --- shapes ---

ShapeId PhysicsWorld::create_shape(const ShapeDef& d, BodyId body) {
    Impl& w = *impl_;
    std::uint32_t slot;
    if (!w.free_shapes.empty()) { slot = w.free_shapes.back(); w.free_shapes.pop_back(); }
    else {
        slot = static_cast<std::uint32_t>(w.shapes.size());
        w.shapes.push_back(std::make_unique<ShapeRec>());
        w.shapes.back()->slot = slot;
    }
    ShapeRec& s = *w.shapes[slot];
    s.alive = true;
    ++s.gen;
    w.copy_geometry(s, d);
    w.build_geometry(s);
    s.pos = d.position;
    s.rot = d.rotation;
    s.trigger = d.trigger;
    s.enabled = d.enabled;
    s.layer = d.layer >= 0 && d.layer < kLayerCount ? d.layer : 0;
    s.mat = d.material;
    s.user = d.user;
    s.child = -1;
    s.in_world = false;
    s.tag = Tag{};
    BodyRec* b = w.body(body);
    s.body = b ? body.slot : kNone;
    if (b) b->shapes.push_back(slot);
    w.attach(s);
    ++w.live_shapes;
    return ShapeId{slot, s.gen};
}

void PhysicsWorld::destroy_shape(ShapeId id) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s) return;
    w.drop_pairs(id.slot, nullptr);
    w.detach(*s);
    if (s->body != kNone) std::erase(w.bodies[s->body]->shapes, id.slot);
    s->body = kNone;
    s->object.reset();
    s->geom.reset();
    s->mesh_interface.reset();
    s->alive = false;
    w.free_shapes.push_back(id.slot);
    --w.live_shapes;
}

bool PhysicsWorld::valid(ShapeId id) const { return impl_->shape(id) != nullptr; }
void* PhysicsWorld::user(ShapeId id) const {
    const ShapeRec* s = impl_->shape(id);
    return s ? s->user : nullptr;
}
BodyId PhysicsWorld::shape_body(ShapeId id) const {
    const ShapeRec* s = impl_->shape(id);
    return s ? impl_->body_id(s->body) : BodyId{};
}

void PhysicsWorld::set_shape_body(ShapeId id, BodyId body) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s) return;
    BodyRec* b = w.body(body);
    const std::uint32_t nb = b ? body.slot : kNone;
    if (nb == s->body) return;
    w.drop_pairs(id.slot, nullptr);
    w.detach(*s);
    if (s->body != kNone) std::erase(w.bodies[s->body]->shapes, id.slot);
    s->body = nb;
    if (b) b->shapes.push_back(id.slot);
    w.attach(*s);
}

// Wakes every dynamic body whose broadphase box touches the object's box.
static void wake_bodies_touching(PhysicsWorld::Impl& w, btCollisionObject& o) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!other->isStaticOrKinematicObject()) other->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    w.broadphase->aabbTest(lo - margin, hi + margin, waker);
}

void PhysicsWorld::set_shape_pose(ShapeId id, const Vec3& p, const Quat& q) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s) return;
    s->pos = p;
    s->rot = q;
    if (s->child >= 0) {
        BodyRec& b = *w.bodies[s->body];
        b.compound->updateChildTransform(s->child, w.shape_local(*s), true);
        if (b.direct) { w.readd_body(b); return; }
        w.world->updateSingleAabb(b.rb.get());
        if (!b.kinematic) b.rb->activate();
    } else if (s->object && s->in_world) {
        // Static shapes sit asleep, so bodies resting on them would not notice the move:
        // wake what lies in the old and the new box.
        const bool is_static = s->body == kNone;
        if (is_static) wake_bodies_touching(w, *s->object);
        if (s->body != kNone) s->object->setWorldTransform(Impl::frame_of(*w.bodies[s->body]) * w.shape_local(*s));
        else s->object->setWorldTransform(w.shape_local(*s));
        w.world->updateSingleAabb(s->object.get());
        if (is_static) wake_bodies_touching(w, *s->object);
    }
}

void PhysicsWorld::shape_pose(ShapeId id, Vec3& p, Quat& q) const {
    const ShapeRec* s = impl_->shape(id);
    if (!s) return;
    p = s->pos;
    q = s->rot;
}

void PhysicsWorld::set_shape_geometry(ShapeId id, const ShapeDef& g) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s) return;
    w.detach(*s);
    // pairs hold algorithms made for the old geometry
    w.copy_geometry(*s, g);
    w.build_geometry(*s);
    if (s->object) s->object.reset();
    w.attach(*s);
}

bool PhysicsWorld::trigger(ShapeId id) const {
    const ShapeRec* s = impl_->shape(id);
    return s && s->trigger;
}
void PhysicsWorld::set_trigger(ShapeId id, bool on) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s || s->trigger == on) return;
    w.drop_pairs(id.slot, nullptr);
    w.detach(*s);
    s->trigger = on;
    if (s->object) s->object.reset();
    w.attach(*s);
}
bool PhysicsWorld::enabled(ShapeId id) const {
    const ShapeRec* s = impl_->shape(id);
    return s && s->enabled;
}
void PhysicsWorld::set_enabled(ShapeId id, bool on) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s || s->enabled == on) return;
    if (!on) {
        w.drop_pairs(id.slot, nullptr);
        w.detach(*s);
        s->enabled = false;
    } else {
        s->enabled = true;
        w.attach(*s);
    }
}
int PhysicsWorld::shape_layer(ShapeId id) const {
    const ShapeRec* s = impl_->shape(id);
    return s ? s->layer : 0;
}
void PhysicsWorld::set_shape_layer(ShapeId id, int layer) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s || layer < 0 || layer >= kLayerCount || s->layer == layer) return;
    s->layer = layer;
    if (s->object && s->in_world) {
        s->tag.layer = layer;
        w.world->refreshBroadphaseProxy(s->object.get());
    }
}
const PhysicsMaterial& PhysicsWorld::material(ShapeId id) const {
    static const PhysicsMaterial kDefault{};
    const ShapeRec* s = impl_->shape(id);
    return s ? s->mat : kDefault;
}
void PhysicsWorld::set_material(ShapeId id, const PhysicsMaterial& m) {
    ShapeRec* s = impl_->shape(id);
    if (!s) return;
    s->mat = m;
    if (s->object) {
        s->tag.custom_material = !Impl::is_default(m);
        s->object->setFriction(std::sqrt(std::max(0.0f, m.dynamic_friction)));
        s->object->setRestitution(std::sqrt(std::max(0.0f, m.bounciness)));
    }
    if (s->body != kNone) impl_->update_body_material_flag(*impl_->bodies[s->body]);
    if (s->body != kNone && !impl_->bodies[s->body]->kinematic) impl_->bodies[s->body]->rb->activate();
}

Bounds PhysicsWorld::shape_bounds(ShapeId id) const {
    const Impl& w = *impl_;
    const ShapeRec* s = w.shape(id);
    if (!s) return {};
    btTransform t;
    if (s->body != kNone) t = Impl::frame_of(*w.bodies[s->body]) * w.shape_local(*s);
    else t = w.shape_local(*s);
    if (!s->enabled || !s->geom) return Bounds{nt_vec(t.getOrigin()), nt_vec(t.getOrigin())};
    btVector3 lo, hi;
    s->geom->getAabb(t, lo, hi);
    // convex shapes report their margin; boxes keep it inside
    return Bounds{nt_vec(lo), nt_vec(hi)};
}

// --- joints ---

JointId PhysicsWorld::create_joint(const JointDef& d) {
    Impl& w = *impl_;
    BodyRec* a = w.body(d.body);
    if (!a) return {};
    BodyRec* c = w.body(d.connected);
    std::uint32_t slot;
    if (!w.free_joints.empty()) { slot = w.free_joints.back(); w.free_joints.pop_back(); }
    else { slot = static_cast<std::uint32_t>(w.joints.size()); w.joints.push_back(std::make_unique<JointRec>()); }
    JointRec& j = *w.joints[slot];
    j.alive = true;
    ++j.gen;
    j.body = d.body.slot;
    j.connected = c ? d.connected.slot : kNone;

    Vec3 axis = glm::length(d.axis) > 1e-6f ? glm::normalize(d.axis) : Vec3(1, 0, 0);
    btVector3 x = bt(axis), y, z;
    btPlaneSpace1(x, y, z);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, bt(d.anchor));
    const btTransform fa = a->rb->getWorldTransform().inverse() * frame;
    const float rad = SIMD_PI / 180.0f;
    if (d.type == JointType::ConeTwist) {
        std::unique_ptr<btConeTwistConstraint> ct;
        if (c) ct = std::make_unique<btConeTwistConstraint>(*a->rb, *c->rb, fa, c->rb->getWorldTransform().inverse() * frame);
        else ct = std::make_unique<btConeTwistConstraint>(*a->rb, fa);
        ct->setLimit(d.swing_limit * rad, d.swing_limit * rad, d.twist_limit * rad);
        j.constraint = std::move(ct);
    } else {
        // hinge axis is the frame's z
        btMatrix3x3 hb(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
        const btTransform hframe(hb, bt(d.anchor));
        std::unique_ptr<btHingeConstraint> h;
        const btTransform ha = a->rb->getWorldTransform().inverse() * hframe;
        if (c) h = std::make_unique<btHingeConstraint>(*a->rb, *c->rb, ha, c->rb->getWorldTransform().inverse() * hframe);
        else h = std::make_unique<btHingeConstraint>(*a->rb, ha);
        h->setLimit(d.low_limit * rad, d.high_limit * rad);
        j.constraint = std::move(h);
    }
    w.world->addConstraint(j.constraint.get(), true);
    a->joints.push_back(slot);
    if (c) c->joints.push_back(slot);
    return JointId{slot, j.gen};
}

void PhysicsWorld::destroy_joint(JointId id) {
    Impl& w = *impl_;
    if (id.slot >= w.joints.size()) return;
    JointRec& j = *w.joints[id.slot];
    if (!j.alive || j.gen != id.gen) return;
    w.world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.body != kNone) std::erase(w.bodies[j.body]->joints, id.slot);
    if (j.connected != kNone) std::erase(w.bodies[j.connected]->joints, id.slot);
    j.alive = false;
    w.free_joints.push_back(id.slot);
}

bool PhysicsWorld::valid(JointId id) const {
    return id.slot < impl_->joints.size() && impl_->joints[id.slot]->alive && impl_->joints[id.slot]->gen == id.gen;
}

// --- queries ---

namespace {

bool shape_passes(const PhysicsWorld::Impl& w, const QueryFilter& f, std::uint32_t s) {
    if (s == kNone) return false;
    const ShapeRec& r = *w.shapes[s];
    if (!mask_has(f.mask, r.layer)) return false;
    if (f.ignore_shape && f.ignore_shape.slot == s) return false;
    if (r.trigger && f.triggers == TriggerHits::Ignore) return false;
    return true;
}

bool object_passes(const QueryFilter& f, const btCollisionObject* o) {
    const Tag* t = static_cast<const Tag*>(o->getUserPointer());
    if (!t || t->no_solid) return false;
    if (t->trigger && f.triggers == TriggerHits::Ignore) return false;
    if (f.ignore_body && t->owner == f.ignore_body.slot) return false;
    if (t->kind == TagKind::Shape && !mask_has(f.mask, t->layer)) return false;
    return true;
}

void fill_hit(const PhysicsWorld::Impl& w, std::uint32_t s, ShapeHit& h) {
    const ShapeRec& r = *w.shapes[s];
    h.shape = ShapeId{s, r.gen};
    h.shape_user = r.user;
    if (r.body != kNone) {
        h.body = BodyId{r.body, w.bodies[r.body]->gen};
        h.body_user = w.bodies[r.body]->user;
    } else {
        h.body = {};
        h.body_user = nullptr;
    }
}

// Exact ray tests for the primitive shapes, in fractions of the segment from -> to.
// A ray that starts inside the shape does not hit it.
bool ray_box(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to, float& frac,
             btVector3& normal) {
    const btMatrix3x3& basis = t.getBasis();
    const btVector3 f = (from - t.getOrigin()) * basis; // basis transposed times the vector
    const btVector3 d = (to - from) * basis;
    float tmin = 0, tmax = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (f[i] < -half[i] || f[i] > half[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-half[i] - f[i]) * inv, t2 = (half[i] - f[i]) * inv;
        float s = -1;
        if (t1 > t2) { std::swap(t1, t2); s = 1; }
        if (t1 > tmin) { tmin = t1; axis = i; sign = s; }
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    if (axis < 0) return false; // starts inside
    frac = tmin;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = basis * n;
    return true;
}

bool ray_sphere(const btVector3& c, float r, const btVector3& from, const btVector3& to, float& frac) {
    const btVector3 d = to - from;
    const float a = d.dot(d);
    const btVector3 m = from - c;
    const float b = m.dot(d);
    const float k = m.dot(m) - r * r;
    if (k <= 0 || a <= 0) return false;
    const float disc = b * b - a * k;
    if (disc < 0) return false;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    frac = t;
    return true;
}

bool ray_capsule(const btVector3& p0, const btVector3& p1, float r, const btVector3& from, const btVector3& to,
                 float& frac, btVector3& normal) {
    // starting inside: no hit
    const btVector3 axis = p1 - p0;
    const float dd = axis.dot(axis);
    {
        const float u = dd > 0 ? btClamped((from - p0).dot(axis) / dd, 0.0f, 1.0f) : 0.0f;
        if ((from - (p0 + axis * u)).length2() <= r * r) return false;
    }
    float best = 2;
    btVector3 best_n(0, 0, 0);
    float t;
    if (ray_sphere(p0, r, from, to, t) && t < best) { best = t; best_n = from.lerp(to, t) - p0; }
    if (ray_sphere(p1, r, from, to, t) && t < best) { best = t; best_n = from.lerp(to, t) - p1; }
    const btVector3 n = to - from, m = from - p0;
    const float md = m.dot(axis), nd = n.dot(axis), nn = n.dot(n), mn = m.dot(n);
    const float a = dd * nn - nd * nd;
    if (std::abs(a) > 1e-12f) {
        const float k = m.dot(m) - r * r;
        const float c = dd * k - md * md;
        const float b = dd * mn - nd * md;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            t = (-b - std::sqrt(disc)) / a;
            const float along = md + t * nd;
            if (t >= 0 && t <= 1 && along >= 0 && along <= dd && t < best) {
                best = t;
                const btVector3 p = from.lerp(to, t);
                best_n = p - (p0 + axis * (along / dd));
            }
        }
    }
    if (best > 1) return false;
    frac = best;
    normal = best_n.normalized();
    return true;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& w;
    const QueryFilter& f;
    btVector3 from, to;
    std::uint32_t shape = kNone;
    btVector3 normal{0, 0, 0};
    ClosestRay(const PhysicsWorld::Impl& wi, const QueryFilter& fi, const btVector3& a, const btVector3& b)
        : w(wi), f(fi), from(a), to(b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object_passes(f, o)) return false;
        // primitives are tested here exactly; the rest goes through the library
        const btCollisionShape* cs = o->getCollisionShape();
        const int type = cs->getShapeType();
        if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return true;
        const std::uint32_t s = w.shape_on(o, -1);
        if (!shape_passes(w, f, s)) return false;
        const btTransform& t = o->getWorldTransform();
        float frac = 2;
        btVector3 n;
        bool hit = false;
        if (type == BOX_SHAPE_PROXYTYPE) {
            hit = ray_box(t, static_cast<const btBoxShape*>(cs)->getHalfExtentsWithMargin(), from, to, frac, n);
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            hit = ray_sphere(t.getOrigin(), static_cast<const btSphereShape*>(cs)->getRadius(), from, to, frac);
            if (hit) n = (from.lerp(to, frac) - t.getOrigin()).normalized();
        } else {
            const auto* cap = static_cast<const btCapsuleShape*>(cs);
            btVector3 up(0, 0, 0);
            up[cap->getUpAxis()] = cap->getHalfHeight();
            hit = ray_capsule(t(-up), t(up), cap->getRadius(), from, to, frac, n);
        }
        auto& self = const_cast<ClosestRay&>(*this);
        if (hit && frac < m_closestHitFraction) {
            self.m_closestHitFraction = frac;
            self.m_collisionObject = o;
            self.shape = s;
            self.normal = n;
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const std::uint32_t s = w.shape_on(r.m_collisionObject, index);
        if (!shape_passes(w, f, s)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        shape = s;
        normal = normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Rays up to this long are answered from a box query of the broadphase.
constexpr float kShortRay = 20.0f;

// Feeds the colliders whose boxes touch the ray's box to the closest-ray test: primitives are
// tested there exactly, the rest through the library's test of one object.
struct ShortRay : btBroadphaseAabbCallback {
    ClosestRay& cb;
    btTransform from, to;
    ShortRay(ClosestRay& c, const btVector3& a, const btVector3& b) : cb(c) {
        from.setIdentity();
        from.setOrigin(a);
        to.setIdentity();
        to.setOrigin(b);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        return true;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& w;
    const QueryFilter& f;
    std::span<ShapeHit> out;
    std::span<float> fractions;
    int count = 0;
    btVector3 from, to;
    AllRays(const PhysicsWorld::Impl& wi, const QueryFilter& fi, std::span<ShapeHit> o) : w(wi), f(fi), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return object_passes(f, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const std::uint32_t s = w.shape_on(r.m_collisionObject, index);
        if (!shape_passes(w, f, s)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const float len = (to - from).length();
        const float dist = r.m_hitFraction * len;
        // one hit per shape: a later (nearer) hit of the same shape replaces it
        int at = -1;
        for (int i = 0; i < std::min<int>(count, static_cast<int>(out.size())); ++i)
            if (out[i].shape.slot == s) { at = i; break; }
        if (at >= 0 && out[at].distance <= dist) return m_closestHitFraction;
        if (at < 0) {
            if (count >= static_cast<int>(out.size())) { ++count; return m_closestHitFraction; }
            at = count++;
        }
        ShapeHit& h = out[at];
        fill_hit(w, s, h);
        h.distance = dist;
        h.point = nt_vec(from.lerp(to, r.m_hitFraction));
        const btVector3 n = normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = nt_vec(n.normalized());
        return m_closestHitFraction; // keep looking
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl& w;
    const QueryFilter& f;
    std::uint32_t shape = kNone;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    ClosestSweep(const PhysicsWorld::Impl& wi, const QueryFilter& fi) : w(wi), f(fi) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return object_passes(f, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const std::uint32_t s = w.shape_on(r.m_hitCollisionObject, index);
        if (!shape_passes(w, f, s)) return m_closestHitFraction;
        // a shape that already overlaps at the start is not reported
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        shape = s;
        point = r.m_hitPointLocal;
        normal = normal_in_world ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& w;
    const QueryFilter& f;
    const btCollisionObject* self;
    std::span<ShapeId> out;
    int count = 0;
    Overlaps(const PhysicsWorld::Impl& wi, const QueryFilter& fi, const btCollisionObject* s, std::span<ShapeId> o)
        : w(wi), f(fi), self(s), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return object_passes(f, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        const bool self_first = w0->getCollisionObject() == self;
        const btCollisionObject* other = self_first ? w1->getCollisionObject() : w0->getCollisionObject();
        const std::uint32_t s = w.shape_on(other, self_first ? i1 : i0);
        if (!shape_passes(w, f, s)) return 0;
        const int n = std::min<int>(count, static_cast<int>(out.size()));
        for (int i = 0; i < n; ++i)
            if (out[i].slot == s) return 0;
        if (count < static_cast<int>(out.size())) out[count] = ShapeId{s, w.shapes[s]->gen};
        ++count;
        return 0;
    }
};

Vec3 unit_or_zero(const Vec3& d) {
    const float l = glm::length(d);
    return l > 1e-8f ? d / l : Vec3(0.0f);
}

} // namespace

std::optional<ShapeHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                              const QueryFilter& filter) const {
    const Vec3 dir = unit_or_zero(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0)) return std::nullopt;
    max_distance = std::min(max_distance, 1e6f);
    const btVector3 from = bt(origin), to = bt(origin + dir * max_distance);
    ClosestRay cb(*impl_, filter, from, to);
    if (max_distance <= kShortRay) {
        // the tree's box query is several times cheaper than its ray walk for short rays
        ShortRay visit(cb, from, to);
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        impl_->broadphase->aabbTest(lo, hi, visit);
    } else {
        impl_->world->rayTest(from, to, cb);
    }
    if (cb.shape == kNone) return std::nullopt;
    ShapeHit h;
    fill_hit(*impl_, cb.shape, h);
    h.distance = cb.m_closestHitFraction * max_distance;
    h.point = origin + dir * h.distance;
    h.normal = nt_vec(cb.normal.normalized());
    return h;
}

int PhysicsWorld::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                              std::span<ShapeHit> out, const QueryFilter& filter) const {
    const Vec3 dir = unit_or_zero(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0)) return 0;
    max_distance = std::min(max_distance, 1e6f);
    AllRays cb(*impl_, filter, out);
    cb.from = bt(origin);
    cb.to = bt(origin + dir * max_distance);
    impl_->world->rayTest(cb.from, cb.to, cb);
    const int n = std::min<int>(cb.count, static_cast<int>(out.size()));
    std::sort(out.begin(), out.begin() + n, [](const ShapeHit& a, const ShapeHit& b) { return a.distance < b.distance; });
    return n;
}

namespace {
std::optional<ShapeHit> sweep(const PhysicsWorld::Impl& w, const btConvexShape& shape, const btQuaternion& rot,
                              const Vec3& origin, const Vec3& direction, float max_distance, const QueryFilter& f) {
    const Vec3 dir = unit_or_zero(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0)) return std::nullopt;
    max_distance = std::min(max_distance, 1e6f);
    const btTransform from(rot, bt(origin)), to(rot, bt(origin + dir * max_distance));
    ClosestSweep cb(w, f);
    w.world->convexSweepTest(&shape, from, to, cb, 0.0f);
    if (cb.shape == kNone) return std::nullopt;
    ShapeHit h;
    fill_hit(w, cb.shape, h);
    h.distance = cb.m_closestHitFraction * max_distance;
    h.point = nt_vec(cb.point);
    h.normal = nt_vec(cb.normal.normalized());
    return h;
}
} // namespace

std::optional<ShapeHit> PhysicsWorld::sphere_cast(const Vec3& origin, float radius, const Vec3& direction,
                                                  float max_distance, const QueryFilter& filter) const {
    btSphereShape sphere(std::max(radius, 1e-4f));
    return sweep(*impl_, sphere, btQuaternion::getIdentity(), origin, direction, max_distance, filter);
}

std::optional<ShapeHit> PhysicsWorld::capsule_cast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction,
                                                   float max_distance, const QueryFilter& filter) const {
    const Vec3 axis = p2 - p1;
    const float len = glm::length(axis);
    const Vec3 mid = (p1 + p2) * 0.5f;
    if (len < 1e-5f) return sphere_cast(mid, radius, direction, max_distance, filter);
    btCapsuleShape capsule(std::max(radius, 1e-4f), len);
    const btQuaternion rot = shortestArcQuat(btVector3(0, 1, 0), bt(axis / len));
    return sweep(*impl_, capsule, rot, mid, direction, max_distance, filter);
}

int PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::span<ShapeId> out,
                                 const QueryFilter& filter) const {
    const Impl& w = *impl_;
    btSphereShape sphere(std::max(radius, 1e-4f));
    w.query_object.setCollisionShape(&sphere);
    w.query_object.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Overlaps cb(w, filter, &w.query_object, out);
    w.world->contactTest(&w.query_object, cb);
    w.query_object.setCollisionShape(nullptr);
    return cb.count;
}

// --- stepping ---

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (!(dt > 0)) {
        w.events.clear();
        w.points.clear();
        return;
    }
    if (std::abs(dt - w.damping_dt) > 1e-7f) {
        w.damping_dt = dt;
        for (auto& b : w.bodies)
            if (b->alive) w.apply_damping(*b);
    }
    for (auto& bp : w.bodies) {
        BodyRec& b = *bp;
        if (!b.alive) continue;
        btRigidBody& rb = *b.rb;
        b.moved = rb.isActive();
        b.pre_lin = rb.getLinearVelocity();
        b.pre_ang = rb.getAngularVelocity();
        if (b.kinematic) {
            b.prev = rb.getInterpolationWorldTransform();
        } else {
            b.prev = rb.getWorldTransform();
            if (!b.shapes.empty() && b.shapes.size() != b.children.size() && rb.isActive()) w.sync_body_triggers(b);
        }
    }
    w.world->stepSimulation(dt, 0, dt);
    for (auto& bp : w.bodies)
        if (bp->alive && bp->rb->isActive()) bp->moved = true;
    w.collect_events();
}

std::span<const ContactEvent> PhysicsWorld::contact_events() const { return impl_->events; }
std::span<const ContactPoint> PhysicsWorld::contact_points() const { return impl_->points; }

void PhysicsWorld::drop_contacts(ShapeId id, std::vector<ContactEvent>& exits) {
    if (!impl_->shape(id)) return;
    impl_->drop_pairs(id.slot, &exits);
}

std::size_t PhysicsWorld::contact_pair_count() const { return impl_->prev_pairs.size(); }
std::size_t PhysicsWorld::body_count() const { return impl_->live_bodies; }
std::size_t PhysicsWorld::shape_count() const { return impl_->live_shapes; }

} // namespace nt
