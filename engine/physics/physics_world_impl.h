#pragma once
// Inside the physics world: the records behind the handles and the library objects they own.
// Private to engine/physics: the sources of PhysicsWorld share it, nothing else includes it.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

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
// Which query structure holds a collision object: level geometry, large level geometry (kept
// out of the trees so it does not swell them), or bodies and what moves with them.
enum class QueryTree : std::uint8_t { None, Fixed, Large, Moving };

// Every collision object we own points at one of these (user pointer).
struct Tag {
    TagKind kind = TagKind::Shape;
    Motion motion = Motion::Static;
    bool trigger = false;
    bool no_solid = false;        // a body without solid shapes: takes part in nothing
    bool custom_material = false; // some shape here differs from the default material
    bool resting = false;         // a body out of the step: it makes no pairs
    int layer = 0;
    std::uint32_t slot = kNone;   // shape slot or body slot
    std::uint32_t owner = kNone;  // body slot the object belongs to (bodies and their triggers)
    QueryTree tree = QueryTree::None;
    btDbvtNode* leaf = nullptr;   // in the tree, or the index in the large list
    std::uint32_t large_index = 0;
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
    bool gravity = true, kinematic = false, continuous = false;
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
    bool active_before = false; // awake when the last step began
    btTransform still_pose = btTransform::getIdentity(); // where it has stayed for still_time
    float still_time = 0;
    int kinematic_still = 0; // steps a kinematic body has not been moved
    // The group it rests with (out of the step), or dozes with (back in, asleep), or -1.
    int rest_group = -1;
    std::uint32_t world_index = kNone; // in Impl::world_bodies while in the dynamics world
};

// Bodies that fell asleep together and left the step together. A group that an awake object
// comes near goes back in, still asleep (`dozing`), until one of its bodies wakes.
struct RestGroup {
    std::vector<std::uint32_t> bodies;
    bool parked = false; // out of the dynamics world
};

// A pair of shapes in contact, kept from step to step.
struct PairRec {
    std::uint64_t key = 0;
    std::uint32_t s0 = 0, s1 = 0; // shapes on manifold body 0 / body 1 (trigger pairs: as found)
    bool trigger = false;
    std::uint32_t seen = 0;       // the step that last found it touching
    std::uint32_t list_index = 0; // in Impl::live_pairs or Impl::frozen_pairs
    bool frozen = false;          // a side rests out of the world: kept as it was
};

struct JointRec {
    std::uint32_t gen = 0;
    bool alive = false;
    std::unique_ptr<btTypedConstraint> constraint;
    std::uint32_t body = kNone, connected = kNone;
};

// Contact pairs by their key (two shape slots): open addressing over a pool of records.
// Grows when half full and never shrinks, so steady steps do not allocate.
class PairTable {
public:
    static constexpr std::uint32_t kMissing = 0xffffffffu;
    PairTable();
    std::uint32_t find(std::uint64_t key) const;
    // Adds a record for a key that is not in the table; returns its index.
    std::uint32_t insert(std::uint64_t key);
    void erase(std::uint32_t index);
    PairRec& operator[](std::uint32_t index) { return pool_[index]; }
    const PairRec& operator[](std::uint32_t index) const { return pool_[index]; }
    std::size_t size() const { return used_; }

private:
    struct Slot {
        std::uint64_t key = 0; // 0: empty (two different slots never make 0)
        std::uint32_t index = 0;
    };
    std::size_t home(std::uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;
    std::vector<PairRec> pool_;
    std::vector<std::uint32_t> free_;
    std::size_t used_ = 0;
};

inline std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
}

// A trigger pair of primitive shapes found overlapping during the step's narrow phase
// (`keep`: both sides were asleep, so the pair keeps the state it had).
struct TriggerTouch {
    std::uint32_t s0, s1;
    bool keep;
};

// Depth-first over a tree; `test` decides on each node's box, `visit` gets the leaves. The
// stack lives on the machine stack unless the tree is unusually deep.
template <class Test, class Visit>
void walk(const btDbvt& tree, std::vector<const btDbvtNode*>& spill, Test&& test, Visit&& visit) {
    if (!tree.m_root) return;
    constexpr int kDepth = 128;
    const btDbvtNode* stack[kDepth];
    int top = 0;
    stack[top++] = tree.m_root;
    while (top > 0) {
        const btDbvtNode* n = stack[--top];
        if (!test(n->volume)) continue;
        if (n->isleaf()) {
            visit(static_cast<const btCollisionObject*>(n->data), n->volume);
            continue;
        }
        if (top + 2 > kDepth) { // too deep for the array: finish on the heap
            spill.assign(stack, stack + top);
            spill.push_back(n->childs[0]);
            spill.push_back(n->childs[1]);
            while (!spill.empty()) {
                const btDbvtNode* m = spill.back();
                spill.pop_back();
                if (!test(m->volume)) continue;
                if (m->isleaf()) {
                    visit(static_cast<const btCollisionObject*>(m->data), m->volume);
                } else {
                    spill.push_back(m->childs[0]);
                    spill.push_back(m->childs[1]);
                }
            }
            return;
        }
        stack[top++] = n->childs[0];
        stack[top++] = n->childs[1];
    }
}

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

    // Trigger pairs of primitive shapes are tested here, exactly and without contact points;
    // the rest goes to the library's narrow phase.
    struct Dispatcher : btCollisionDispatcher {
        Impl* impl;
        Dispatcher(btCollisionConfiguration* c, Impl* i) : btCollisionDispatcher(c), impl(i) {}
    };

    // Applies our materials to every contact after the narrow phase, before the solver, and
    // brings resting bodies back before pairs are found when something awake comes near.
    // Resting bodies leave its lists but keep their broadphase proxies (without pairs), so
    // that they go and come back without allocating.
    class Dynamics : public btDiscreteDynamicsWorld {
    public:
        Dynamics(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c, Impl* impl)
            : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
        void take_out(btRigidBody& rb) {
            const int i = rb.getWorldArrayIndex();
            const int last = m_collisionObjects.size() - 1;
            if (i < 0 || i > last) return;
            m_collisionObjects.swap(i, last);
            m_collisionObjects[i]->setWorldArrayIndex(i);
            m_collisionObjects.pop_back();
            rb.setWorldArrayIndex(-1);
        }
        // After take_out: drops the bodies taken out from the list of moving bodies, in one pass.
        void forget_taken_out() {
            int kept = 0;
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
                if (m_nonStaticRigidBodies[i]->getWorldArrayIndex() >= 0) m_nonStaticRigidBodies[kept++] = m_nonStaticRigidBodies[i];
            m_nonStaticRigidBodies.resize(kept);
        }
        void put_back(btRigidBody& rb) {
            rb.setWorldArrayIndex(m_collisionObjects.size());
            m_collisionObjects.push_back(&rb);
            m_nonStaticRigidBodies.push_back(&rb);
        }
        void performDiscreteCollisionDetection() override {
            updateAabbs();
            impl_->wake_resting_near_awake();
            computeOverlappingPairs();
            impl_->trigger_touches.clear();
            getDispatcher()->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(),
                                                       getDispatchInfo(), getDispatcher());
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
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btHashedOverlappingPairCache> pair_cache;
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

    // Bodies in the dynamics world (not resting), and those that may have moved in the last step.
    std::vector<std::uint32_t> world_bodies;
    std::vector<std::uint32_t> stepped;
    std::vector<BodyId> stepped_ids;
    std::vector<RestGroup> rest_groups;
    std::vector<int> free_rest_groups;
    std::vector<int> dozing_groups;
    std::vector<std::uint32_t> scratch_bodies;
    std::vector<std::pair<int, std::uint32_t>> scratch_islands;
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> scratch_pairs;

    // Query structures: level geometry, large level geometry, and bodies with what moves.
    mutable btDbvt fixed_tree, moving_tree;
    std::vector<btCollisionObject*> large_objects;
    mutable int fixed_edits = 0; // inserts and removals since the tree was last rebuilt
    mutable std::vector<const btDbvtNode*> walk_stack;
    mutable std::vector<btCollisionObject*> candidates;
    mutable std::vector<btDbvtVolume> candidate_boxes;

    // Contacts.
    PairTable pairs;
    std::vector<std::uint32_t> live_pairs, found_pairs, frozen_pairs, frozen_triggers;
    std::vector<TriggerTouch> trigger_touches;
    std::vector<ContactEvent> events, found_events;
    std::vector<ContactPoint> points;
    std::uint32_t step_count = 0;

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
        if (a.no_solid || b.no_solid || a.resting || b.resting) return false;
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
    bool resting(std::uint32_t shape_slot) const {
        const std::uint32_t b = shapes[shape_slot]->body;
        return b != kNone && bodies[b]->tag.resting;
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
    void rebase_joints(BodyRec& b, const btTransform& change);
    void body_shapes_changed(BodyRec& b);
    void sync_body_triggers(BodyRec& b);
    void add_to_world(BodyRec& b);
    void remove_from_world(BodyRec& b);
    // Wakes the body, first bringing it (and its group) back from rest.
    void wake_body(BodyRec& b);

    // --- shapes (physics_world_shapes.cpp) ---
    void build_geometry(ShapeRec& s);
    void copy_geometry(ShapeRec& s, const ShapeDef& d);
    void detach(ShapeRec& s);
    void attach(ShapeRec& s);
    void wake_bodies_touching(btCollisionObject& o);

    // --- resting bodies (physics_world_rest.cpp) ---
    // After a step: an island whose bodies all keep still (or are calm) goes to sleep, even
    // while they tremble across the sleep thresholds.
    void settle_trembling(float dt);
    // After a step: bodies whose island fell asleep in it leave the dynamics world.
    void rest_sleepers();
    // Dozing groups that woke dissolve (their bodies rest again when they next fall asleep).
    void tend_dozing_groups();
    // During the step, before pairs are found: resting groups near an awake object come back.
    void wake_resting_near_awake();
    void return_group(int group, bool wake);
    void leave_group(BodyRec& b);
    void dissolve_group(int group);

    // --- query structures (physics_world_queries.cpp) ---
    void tree_insert(btCollisionObject& o, QueryTree tree);
    void tree_remove(btCollisionObject& o);
    // A moving object's place after it moved.
    void tree_update(btCollisionObject& o);
    void update_body_leaves(BodyRec& b);
    // Collects the objects whose boxes overlap [lo, hi] into `candidates` (in a fixed order:
    // large, fixed, moving).
    void overlapping(const btVector3& lo, const btVector3& hi) const;
    // Rebuilds the fixed tree after many edits (lazily, before a query).
    void settle_trees() const;

    // --- materials and contacts (physics_world_contacts.cpp) ---
    const PhysicsMaterial& material_at(const btCollisionObject* o, int index) const;
    void apply_materials();
    Vec3 pre_velocity_at(const btCollisionObject* o, const btVector3& p) const;
    void collect_events();
    ContactEvent collision_event(std::uint32_t s0, std::uint32_t s1, const btPersistentManifold* m);
    void touched(std::uint32_t s0, std::uint32_t s1, bool trigger, const btPersistentManifold* m);
    void drop_pairs(std::uint32_t slot, std::vector<ContactEvent>* exits);
    void thaw_pairs();
    static void near_callback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
};

} // namespace nt
