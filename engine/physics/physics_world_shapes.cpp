// Shapes of the physics world: geometry, placement on bodies or in the world, flags.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace nt {

// Turns shape descriptions into Bullet collision shapes and keeps each one placed in the right
// spot. A solid shape on a body becomes a child of that body's compound; a trigger, or a shape
// with no body, gets a collision object of its own in the world and in a query tree. Geometry is
// copied into the record first and built from there, because Bullet points into the copied arrays.
// Most edits detach the shape, change its record and attach it again. A body's child list mirrors
// the order of its compound's children, and both have to change together.
void PhysicsWorld::Impl::build_geometry(ShapeRec& s) {
    // The old shape goes before the interface, since a mesh shape points at its interface.
    s.geom.reset();
    s.mesh_interface.reset();
    s.geom_offset = btTransform::getIdentity();
    // Sizes ignore the sign of the scale. Meshes don't use this value: copy_geometry has already
    // multiplied their vertices by the signed scale.
    const Vec3 sc = glm::abs(s.scale);
    switch (s.type) {
    case ShapeType::Box: {
        // The lower bound keeps a box with a zero extent or scale from losing its volume.
        const Vec3 he = glm::max(s.half_extents * sc, Vec3(1e-3f));
        auto box = std::make_unique<btBoxShape>(bt(he));
        // The margin is at most half the thinnest half extent: half extents of (1, 0.02, 1) give
        // 0.01 instead of 0.04.
        box->setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
        s.geom = std::move(box);
        break;
    }
    case ShapeType::Sphere:
        // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
        // 1.5.
        s.geom = std::make_unique<btSphereShape>(std::max(1e-3f, s.radius * std::max({sc.x, sc.y, sc.z})));
        break;
    case ShapeType::Capsule: {
        float along = sc.y, r1 = sc.x, r2 = sc.z;
        if (s.axis == Axis::X) { along = sc.x; r1 = sc.y; r2 = sc.z; }
        if (s.axis == Axis::Z) { along = sc.z; r1 = sc.x; r2 = sc.y; }
        const float r = std::max(1e-3f, s.radius * std::max(r1, r2));
        // Height covers the whole capsule, while Bullet wants the distance between the cap
        // centres: height 2 with radius 0.5 at scale 1 gives 1. When the caps alone exceed the
        // height this is 0, which leaves a sphere.
        const float mid = std::max(0.0f, s.height * along - 2 * r);
        if (s.axis == Axis::X) s.geom = std::make_unique<btCapsuleShapeX>(r, mid);
        else if (s.axis == Axis::Z) s.geom = std::make_unique<btCapsuleShapeZ>(r, mid);
        else s.geom = std::make_unique<btCapsuleShape>(r, mid);
        break;
    }
    case ShapeType::Mesh: {
        // With no triangle left an empty shape stands in, so geom is still set and attach goes
        // ahead.
        if (s.mesh_indices.size() < 3) { s.geom = std::make_unique<btEmptyShape>(); break; }
        // Bullet keeps pointers into these two vectors and copies nothing, so they must not change
        // while the mesh shape is in use.
        s.mesh_interface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.mesh_indices.size() / 3), s.mesh_indices.data(), 3 * sizeof(int),
            static_cast<int>(s.mesh_vertices.size() / 3), s.mesh_vertices.data(), 3 * sizeof(float));
        btVector3 lo, hi;
        // The first vertex exists: a kept triangle has only indices inside the vertex list.
        lo = hi = btVector3(s.mesh_vertices[0], s.mesh_vertices[1], s.mesh_vertices[2]);
        for (std::size_t i = 0; i + 2 < s.mesh_vertices.size(); i += 3) {
            btVector3 v(s.mesh_vertices[i], s.mesh_vertices[i + 1], s.mesh_vertices[i + 2]);
            lo.setMin(v);
            hi.setMax(v);
        }
        // The tree stores its boxes quantized within these bounds. One unit of padding on each
        // side gives even a flat mesh some extent on every axis.
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(s.mesh_interface.get(), true, lo - btVector3(1, 1, 1),
                                                             hi + btVector3(1, 1, 1), true);
        s.geom = std::move(mesh);
        break;
    }
    case ShapeType::Heightfield: {
        // One cell needs two samples each way, and Bullet reads columns times rows heights without
        // checking the array's length.
        if (s.columns < 2 || s.rows < 2 || s.heights.size() < static_cast<std::size_t>(s.columns) * s.rows) {
            s.geom = std::make_unique<btEmptyShape>();
            break;
        }
        float lo = s.heights[0], hi = s.heights[0];
        for (float h : s.heights) { lo = std::min(lo, h); hi = std::max(hi, h); }
        // A flat field has no height range, so it gets a thin one: heights that are all 0 span 0
        // to 0.0001.
        if (hi - lo < 1e-4f) hi = lo + 1e-4f;
        // The heights are not copied either; the shape reads them from the record for as long as
        // it lives.
        auto hf = std::make_unique<btHeightfieldTerrainShape>(s.columns, s.rows, s.heights.data(), lo, hi, 1, false);
        hf->setLocalScaling(btVector3(s.cell.x * sc.x, sc.y, s.cell.y * sc.z));
        hf->buildAccelerator();
        // Bullet centres a heightfield on its own origin; this offset puts the first sample at the
        // corner and height 0 at y 0. With 5 columns, a cell of 2 and scale 1, x shifts by 4 and
        // the samples run from 0 to 8.
        s.geom_offset.setOrigin(btVector3(0.5f * (s.columns - 1) * s.cell.x * sc.x, 0.5f * (lo + hi) * sc.y,
                                          0.5f * (s.rows - 1) * s.cell.y * sc.z));
        s.geom = std::move(hf);
        break;
    }
    }
}

void PhysicsWorld::Impl::copy_geometry(ShapeRec& s, const ShapeDef& d) {
    s.type = d.type;
    s.half_extents = d.half_extents;
    s.radius = d.radius;
    s.height = d.height;
    s.axis = d.axis;
    s.scale = d.scale;
    // The arrays are emptied for every type, so a record that changes type keeps no old mesh or
    // heights.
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
            // With 4 vertices, a triangle 0, 1, 4 is skipped whole, so the index count stays a
            // multiple of three.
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

// Works from where the shape actually is (in_world, child), not from its flags, and does nothing
// if it is placed nowhere. The body link and the object stay, so attach can place it again.
void PhysicsWorld::Impl::detach(ShapeRec& s) {
    if (s.object && s.in_world) {
        tree_remove(*s.object);
        world->removeCollisionObject(s.object.get());
    }
    s.in_world = false;
    if (s.child >= 0 && s.body != kNone) {
        BodyRec& b = *bodies[s.body];
        const int i = s.child;
        b.compound->removeChildShapeByIndex(i);
        // the compound moves its last child into the hole; mirror that
        const std::uint32_t last = b.children.back();
        b.children[i] = last;
        b.children.pop_back();
        // Removing A from children A, B, C leaves C, B, and C's index becomes 0. If the shape was
        // itself the last child, nothing has moved.
        if (last != s.slot) shapes[last]->child = i;
        s.child = -1;
        body_shapes_changed(b);
    }
}

// Expects a detached shape. A disabled one stays unplaced until set_enabled calls this again.
void PhysicsWorld::Impl::attach(ShapeRec& s) {
    if (!s.enabled || !s.geom) return;
    // Contact response is a flag of the whole collision object, so a trigger can't share the
    // compound with solid children.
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
        // Bullet skips pairs in which neither object is active; staying active lets the trigger go
        // on meeting sleeping bodies.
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
    // Bullet by default multiplies the two coefficients, so with roots two equal materials give
    // back their own value: 0.25 is stored as 0.5, and 0.5 times 0.5 is 0.25.
    o.setFriction(std::sqrt(std::max(0.0f, s.mat.dynamic_friction)));
    o.setRestitution(std::sqrt(std::max(0.0f, s.mat.bounciness)));
    // Shape and transform have to be set by now, because adding the object computes its broadphase
    // box from them.
    world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    tree_insert(o, s.body != kNone ? QueryTree::Moving : QueryTree::Fixed);
    s.in_world = true;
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
    // A reused slot gets a new generation, so an id held from its former shape no longer equals
    // the new one.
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
    // A body id that finds no body gives a shape that stands in the world.
    s.body = b ? body.slot : kNone;
    // This list holds triggers and disabled shapes too, whereas children holds only those in the
    // compound.
    if (b) b->shapes.push_back(slot);
    w.attach(s);
    ++w.live_shapes;
    return ShapeId{slot, s.gen};
}

void PhysicsWorld::destroy_shape(ShapeId id) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s) return;
    // Pairs go while the shape is still placed, and detach needs the body link, so that is cleared
    // only afterwards.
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
    // The stored position and rotation are not converted: the same numbers now count from the new
    // body, or from the world if there is none.
    s->body = nb;
    if (b) b->shapes.push_back(id.slot);
    w.attach(*s);
}

// Wakes every dynamic body whose box touches the object's box, resting ones included.
void PhysicsWorld::Impl::wake_bodies_touching(btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // The box grows by 0.05 on each side, so bodies just short of contact are woken too.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    overlapping(lo - margin, hi + margin);
    scratch_bodies.clear();
    for (btCollisionObject* other : candidates) {
        const Tag* t = static_cast<const Tag*>(other->getUserPointer());
        if (!t || t->kind != TagKind::Body || other->isStaticOrKinematicObject()) continue;
        scratch_bodies.push_back(t->slot);
    }
    // For a resting body this brings its whole group back into the world, but only the body itself
    // is activated here.
    for (std::uint32_t slot : scratch_bodies) wake_body(*bodies[slot]);
}

void PhysicsWorld::set_shape_pose(ShapeId id, const Vec3& p, const Quat& q) {
    Impl& w = *impl_;
    ShapeRec* s = w.shape(id);
    if (!s) return;
    // A disabled shape takes neither branch below; attach uses this pose once it is enabled.
    s->pos = p;
    s->rot = q;
    if (s->child >= 0) {
        BodyRec& b = *w.bodies[s->body];
        b.compound->updateChildTransform(s->child, w.shape_local(*s), true);
        if (b.direct) { w.readd_body(b); return; }
        if (!b.kinematic) w.wake_body(b);
        w.world->updateSingleAabb(b.rb.get());
        w.update_body_leaves(b);
    } else if (s->object && s->in_world) {
        // Static shapes sit asleep, so bodies resting on them would not notice the move:
        // wake what lies in the old and the new box.
        const bool is_static = s->body == kNone;
        // This has to run before the transform changes, while the object still gives the old box.
        if (is_static) w.wake_bodies_touching(*s->object);
        if (s->body != kNone) s->object->setWorldTransform(Impl::frame_of(*w.bodies[s->body]) * w.shape_local(*s));
        else s->object->setWorldTransform(w.shape_local(*s));
        w.world->updateSingleAabb(s->object.get());
        w.tree_update(*s->object);
        if (is_static) w.wake_bodies_touching(*s->object);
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
    // The compound or the object points at the geometry that build_geometry frees, so the shape
    // leaves first. Only geometry fields are taken from g; pose, flags, layer and material stay.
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
    // On a body this moves the shape between the compound and an object of its own, so it is
    // placed afresh.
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
        // Set before attach, which returns at once for a disabled shape.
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
        // Remaking the proxy drops its pairs, so they are found and filtered again under the new
        // layer.
        w.world->refreshBroadphaseProxy(s->object.get());
    }
}
const PhysicsMaterial& PhysicsWorld::material(ShapeId id) const {
    // Static, so the reference returned for an unknown id stays valid.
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
    // A sleeping body would not react to the new friction or bounce until something else woke it.
    if (s->body != kNone && !impl_->bodies[s->body]->kinematic) impl_->wake_body(*impl_->bodies[s->body]);
}

Bounds PhysicsWorld::shape_bounds(ShapeId id) const {
    const Impl& w = *impl_;
    const ShapeRec* s = w.shape(id);
    if (!s) return {};
    btTransform t;
    if (s->body != kNone) t = Impl::frame_of(*w.bodies[s->body]) * w.shape_local(*s);
    else t = w.shape_local(*s);
    // A disabled shape gives a box of no size at its origin.
    if (!s->enabled || !s->geom) return Bounds{nt_vec(t.getOrigin()), nt_vec(t.getOrigin())};
    btVector3 lo, hi;
    s->geom->getAabb(t, lo, hi);
    // convex shapes report their margin; boxes keep it inside
    return Bounds{nt_vec(lo), nt_vec(hi)};
}

} // namespace nt
