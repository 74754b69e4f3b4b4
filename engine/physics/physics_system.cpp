/*
 * Keeps game objects and a physics world in step, carrying poses both ways. Adding a component
 * only queues it; flush creates the queued bodies, shapes and joints before a step or a query.
 * Changes to objects reach the dirty lists, which sync_before_step works through, and
 * write_after_step brings moved bodies back. Events then go to the components on both sides of a
 * contact, and fallen objects are removed last. Cached applied and written values decide what
 * counts as a change, so code that pushes a value must update its copy too.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_capsule.h"
#include "engine/physics/collision_sphere.h"
#include "engine/physics/ragdoll_joint.h"
#include "engine/physics/rigid_body.h"

namespace nt {

namespace {

// Gives the world pose. Without a parent the local values already are the world values, so they
// are read directly.
void object_pose(const Object& o, Vec3& p, Quat& q) {
    const Transform& t = o.transform();
    if (!t.parent()) {
        p = t.local_position();
        q = t.local_rotation();
    } else {
        p = t.position();
        q = t.rotation();
    }
}

// Counterpart of object_pose: p and q are in world space, and for an object without a parent they
// can be stored as local values.
void write_pose(Object& o, const Vec3& p, const Quat& q) {
    Transform& t = o.transform();
    if (!t.parent()) {
        t.set_local_position(p);
        t.set_local_rotation(q);
    } else {
        t.set_position_and_rotation(p, q);
    }
}

// Tells whether two poses are close enough to count as unmoved. The tolerance grows with the
// distance from the origin, where floats get coarser: at (100, 0, 100) it is 0.0001 + 0.00001 *
// 200 = 0.0021.
bool same_pose(const Vec3& pa, const Quat& qa, const Vec3& pb, const Quat& qb) {
    const Vec3 d = pa - pb;
    const float tol = 1e-4f + 1e-5f * (std::abs(pa.x) + std::abs(pa.y) + std::abs(pa.z));
    // Squared lengths avoid a root. The dot product is taken without its sign because q and -q are
    // the same rotation.
    return glm::dot(d, d) <= tol * tol && std::abs(glm::dot(qa, qb)) >= 1.0f - 1e-6f;
}

// Compares only the small fields. Vertices, indices and heights are not looked at; refresh notices
// changes to those through the geometry revision.
bool same_geometry(const ShapeDef& a, const ShapeDef& b) {
    return a.type == b.type && a.half_extents == b.half_extents && a.radius == b.radius && a.height == b.height &&
           a.axis == b.axis && a.scale == b.scale && a.cell == b.cell && a.columns == b.columns && a.rows == b.rows;
}

bool same_material(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return a.dynamic_friction == b.dynamic_friction && a.static_friction == b.static_friction &&
           a.bounciness == b.bounciness && a.friction_combine == b.friction_combine && a.bounce_combine == b.bounce_combine;
}

bool receives(const Object& o) { return o.alive() && o.active_in_hierarchy() && !o.destroy_pending(); }

// Calls f on each component not yet destroyed. It walks by index and reads the size again every
// round, because f may run handlers that add components and so move the list's storage.
template <class F>
void for_components(Object& o, F&& f) {
    const auto& list = o.components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->destroyed()) f(*c);
    }
}

} // namespace

PhysicsSystem& physics(World& world) { return world.required_subsystem<PhysicsSystem>("physics"); }

// The reserved sizes are starting capacities, not limits; the lists grow past them when needed.
PhysicsSystem::PhysicsSystem(World& world, const PhysicsSettings& settings) : world_(world), physics_(settings) {
    colliders_.reserve(256);
    bodies_.reserve(256);
    dirty_colliders_.reserve(256);
    colliders_to_look_at_.reserve(256);
    dirty_bodies_.reserve(256);
    bodies_to_look_at_.reserve(256);
    to_write_.reserve(256);
    batch_scratch_.reserve(32);
    flipped_.reserve(64);
    hit_scratch_.reserve(64);
    overlap_scratch_.reserve(64);
}

PhysicsSystem::~PhysicsSystem() {
    // Components outlive the subsystem when the world closes: cut them loose.
    for (Collider* c : colliders_) { unwatch(*c); c->system_ = nullptr; c->shape_ = {}; c->body_ = nullptr; c->dirty_ = false; }
    // Pending components have no shape, body or watcher yet, so cutting the link to the system is
    // enough.
    for (Collider* c : pending_colliders_) c->system_ = nullptr;
    for (RigidBody* b : bodies_) { unwatch(*b); b->system_ = nullptr; b->id_ = {}; b->dirty_ = false; }
    for (RigidBody* b : pending_bodies_) b->system_ = nullptr;
    for (RagdollJoint* j : joints_) { j->system_ = nullptr; j->id_ = {}; }
}

// Layers run from 0 to kLayerCount - 1; a bad pair is logged and changes nothing. The flag is
// inverted on the way, as the physics world stores whether a pair collides.
void PhysicsSystem::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        world_.log().write("Layer pair ", a, ", ", b, " out of range; collision rule unchanged");
        return;
    }
    physics_.set_layer_collision(a, b, !ignore);
}

// --- registration ---

void PhysicsSystem::add(Collider& c) {
    if (c.system_ == this) return;
    c.system_ = this;
    c.watch_.owner = &c;
    c.pending_ = true;
    pending_colliders_.push_back(&c);
}

void PhysicsSystem::remove(Collider& c) {
    if (c.system_ != this) return;
    if (c.pending_) {
        std::erase(pending_colliders_, &c);
    } else {
        unwatch(c);
        // Exits must go out while the shape is still valid, since collider_of finds the receivers
        // through the shape id.
        send_exits(c);
        physics_.destroy_shape(c.shape_);
        if (c.index_ >= 0) {
            // Fills the gap with the last collider instead of shifting the list: taking index 1
            // out of four moves the one at 3 into slot 1 and gives it index 1. Each index_ must
            // match its slot for this to work.
            Collider* last = colliders_.back();
            colliders_[c.index_] = last;
            last->index_ = c.index_;
            colliders_.pop_back();
        }
    }
    c.index_ = -1;
    c.pending_ = false;
    c.shape_ = {};
    c.body_ = nullptr;
    c.system_ = nullptr;
}

void PhysicsSystem::add(RigidBody& b) {
    if (b.system_ == this) return;
    b.system_ = this;
    b.watch_.owner = &b;
    b.pending_ = true;
    pending_bodies_.push_back(&b);
}

// Takes a body out and gives its colliders a new home. The order matters: read the velocities,
// send the exits while the shapes still belong to the body, destroy it, then attach the colliders
// again.
void PhysicsSystem::remove(RigidBody& b) {
    if (b.system_ != this) return;
    if (b.pending_) {
        // Not created yet: there is no watcher, velocity or collider to take care of.
        std::erase(pending_bodies_, &b);
        b.system_ = nullptr;
        b.pending_ = false;
        return;
    }
    unwatch(b);
    // keep the velocity for a later return (switching a body off and on)
    b.pending_velocity_ = physics_.velocity(b.id_);
    b.pending_angular_ = physics_.angular_velocity(b.id_);
    // Collected first because the exit handlers run during the next loop and may change
    // colliders_.
    std::vector<Collider*> orphans;
    for (Collider* c : colliders_)
        if (c->body_ == &b) orphans.push_back(c);
    for (Collider* c : orphans) send_exits(*c);
    std::erase(bodies_, &b);
    // Erasing keeps the depth order that sort_bodies set up, which swapping in the last body would
    // break; the price is numbering the bodies anew.
    for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
    physics_.destroy_body(b.id_); // its shapes become static, its joints go
    b.id_ = {};
    b.index_ = -1;
    b.system_ = nullptr;
    // Makes the next flush try the joints that are no longer valid, even if nothing new is queued.
    joints_dirty_ = true;
    for (Collider* c : orphans) {
        // Cleared first so that attach_collider compares against no body: it moves the shape only
        // if another body is found further up.
        c->body_ = nullptr;
        attach_collider(*c); // to a body further up, or static
    }
}

void PhysicsSystem::add(RagdollJoint& j) {
    if (j.system_ == this) return;
    j.system_ = this;
    j.pending_ = true;
    pending_joints_.push_back(&j);
}

void PhysicsSystem::remove(RagdollJoint& j) {
    if (j.system_ != this) return;
    // The joint is in one of the two lists, depending on whether flush has run since it was added;
    // erasing from both covers either case.
    std::erase(pending_joints_, &j);
    std::erase(joints_, &j);
    physics_.destroy_joint(j.id_);
    j.id_ = {};
    j.pending_ = false;
    j.system_ = nullptr;
}

// --- creation ---

void PhysicsSystem::flush() {
    if (pending_bodies_.empty() && pending_colliders_.empty() && pending_joints_.empty() && !joints_dirty_) return;
    // bodies first, so colliders find them
    for (std::size_t i = 0; i < pending_bodies_.size(); ++i) create_body(*pending_bodies_[i]);
    const bool had_bodies = !pending_bodies_.empty();
    std::vector<RigidBody*> made;
    // The queue is emptied before the reattaching below, which can send exit events; a body added
    // by a handler then waits in the queue for the next flush.
    made.swap(pending_bodies_);
    // A new body can take over colliders that were static or belonged to a body further up.
    // Without existing colliders there is nothing to move.
    if (had_bodies && !colliders_.empty())
        for (RigidBody* b : made)
            if (b->system_ == this) reattach_subtree(b->object());
    for (std::size_t i = 0; i < pending_colliders_.size(); ++i) attach_collider(*pending_colliders_[i]);
    pending_colliders_.clear();
    for (std::size_t i = 0; i < pending_joints_.size(); ++i) {
        RagdollJoint* j = pending_joints_[i];
        j->pending_ = false;
        joints_.push_back(j);
    }
    const bool new_joints = !pending_joints_.empty();
    pending_joints_.clear();
    if (new_joints || joints_dirty_ || had_bodies) {
        joints_dirty_ = false;
        // Goes through the old joints as well: one that lacked its body earlier, or lost it, may
        // be possible now.
        for (RagdollJoint* j : joints_)
            if (!physics_.valid(j->id_)) create_joint(*j);
    }
}

// Creates the body and records each value it was made with, so that refresh sends only later
// differences and sync_before_step does not take the starting pose for a move.
void PhysicsSystem::create_body(RigidBody& b) {
    b.pending_ = false;
    // The definition has to be taken before the stored velocities are cleared below.
    BodyDef d = b.def();
    b.id_ = physics_.create_body(d);
    b.pending_velocity_ = Vec3(0.0f);
    b.pending_angular_ = Vec3(0.0f);
    b.applied_mass_ = b.mass;
    b.applied_drag_ = b.drag;
    b.applied_angular_drag_ = b.angular_drag;
    b.applied_gravity_ = b.gravity_enabled;
    b.applied_kinematic_ = b.kinematic_mode;
    b.applied_freeze_ = d.freeze;
    b.applied_layer_ = d.layer;
    b.written_position_ = d.position;
    b.written_rotation_ = d.rotation;
    b.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    // The body goes to the end whatever its depth, so the list must be sorted before the next
    // step.
    bodies_unsorted_ = true;
    b.object().add_watcher(b.watch_);
}

namespace {

// Finds the nearest body at or above the object. Bodies without a valid handle are passed over, so
// a collider below a body that is still queued gets a body further up, or none, until flush
// creates the nearer one.
RigidBody* body_for(PhysicsSystem& sys, Object& start) {
    for (Object* o = &start; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
        for (const auto& comp : o->components()) {
            if (comp->destroyed()) continue;
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()))
                if (b->handle() && sys.physics_world().valid(b->handle())) return b;
        }
    }
    return nullptr;
}

// The collider's pose: in the world when static, relative to its body's object otherwise.
void collider_pose(const Collider& c, const RigidBody* body, Vec3& p, Quat& q, Vec3& scale) {
    const Transform& t = c.transform();
    scale = t.lossy_scale();
    // With the body on the same object there is no relative rotation, and the offset is just the
    // scaled center. A center of (0, 1, 0) at scale 2 gives (0, 2, 0).
    if (body && &body->object() == &c.object()) {
        p = c.center * scale;
        q = Quat(1, 0, 0, 0);
        return;
    }
    Vec3 wp;
    Quat wq;
    object_pose(c.object(), wp, wq);
    wp += wq * (c.center * scale);
    if (!body) {
        p = wp;
        q = wq;
        return;
    }
    Vec3 bp;
    Quat bq;
    object_pose(body->object(), bp, bq);
    // Takes the world pose into the body's frame: with an unrotated body at (10, 0, 0), a collider
    // at (10, 2, 0) ends up at (0, 2, 0).
    const Quat inv = glm::inverse(bq);
    p = inv * (wp - bp);
    q = inv * wq;
}

} // namespace

// Serves two cases: it creates the shape for a new collider, or moves an existing shape when its
// body has changed. Both end by recording what was described, which refresh compares against
// later.
void PhysicsSystem::attach_collider(Collider& c) {
    c.pending_ = false;
    RigidBody* body = body_for(*this, c.object());
    ShapeDef d;
    c.describe_shape(d);
    collider_pose(c, body, d.position, d.rotation, d.scale);
    d.trigger = c.trigger;
    d.layer = c.object().layer();
    d.material = c.material();
    d.user = &c;
    if (!c.shape_) {
        c.shape_ = physics_.create_shape(d, body ? body->id_ : BodyId{});
        c.index_ = static_cast<int>(colliders_.size());
        colliders_.push_back(&c);
        // Changes to the object are heard from here on, which is why unwatch is only called for
        // colliders that are no longer pending.
        c.object().add_watcher(c.watch_);
    } else if (body != c.body_) {
        // Contacts made under the old body end before the shape changes hands. The pose must
        // follow too, as it is relative to the new body or to the world.
        send_exits(c);
        physics_.set_shape_body(c.shape_, body ? body->id_ : BodyId{});
        physics_.set_shape_pose(c.shape_, d.position, d.rotation);
    }
    c.body_ = body;
    c.applied_ = d;
    // The large arrays are not kept a second time; the revision number stands in for them when
    // looking for changes.
    c.applied_.vertices = {};
    c.applied_.indices = {};
    c.applied_.heights = {};
    c.applied_revision_ = c.geometry_revision_;
    c.applied_layer_ = d.layer;
    c.applied_position_ = d.position;
    c.applied_rotation_ = d.rotation;
}

// Looks at the colliders below root and attaches only those whose nearest body is now a different
// one. Queued colliders are left to flush.
void PhysicsSystem::reattach_subtree(Object& root) {
    for (Collider* c : root.get_all_in_children<Collider>(true))
        if (c->system_ == this && !c->pending_ && c->shape_) {
            RigidBody* body = body_for(*this, c->object());
            if (body != c->body_) attach_collider(*c);
        }
}

void PhysicsSystem::create_joint(RagdollJoint& j) {
    RigidBody* own = j.object().get<RigidBody>();
    // Without a valid body on its own object the joint keeps an invalid id, and flush tries it
    // again after new bodies, new joints or a removed body.
    if (!own || !own->handle() || !physics_.valid(own->handle())) return;
    RigidBody* other = nullptr;
    // An explicit connection wins, even if that object has no body. Only when none is set does the
    // search go up from the parent; if no valid body comes out, the joint gets an empty body id as
    // its partner.
    if (Object* o = j.connected.get()) {
        other = o->get<RigidBody>();
    } else if (Transform* parent = j.transform().parent()) {
        other = body_for(*this, parent->object());
    }
    JointDef d;
    d.type = j.kind == RagdollJoint::Kind::Hinge ? JointType::Hinge : JointType::ConeTwist;
    d.body = own->handle();
    d.connected = other && other->handle() && physics_.valid(other->handle()) ? other->handle() : BodyId{};
    // Anchor and axis are given in the object's space and passed on in world space, so the pose at
    // creation decides where the joint sits.
    d.anchor = j.transform().transform_point(j.anchor);
    d.axis = j.transform().transform_direction(j.axis);
    d.swing_limit = j.swing_limit;
    d.twist_limit = j.twist_limit;
    d.low_limit = j.low_limit;
    d.high_limit = j.high_limit;
    j.id_ = physics_.create_joint(d);
}

// Brings an existing shape up to date by comparing geometry, trigger, material, layer and pose
// with what was last applied, and sending only the differences. It keeps the current body; finding
// another one is up to attach_collider.
void PhysicsSystem::refresh(Collider& c) {
    if (c.system_ != this || c.pending_ || !c.shape_) return;
    RigidBody* body = c.body_;
    // The shared scratch definition still holds the last collider's values. describe_shape sets
    // only the fields of its own shape type, so a leftover radius would make a box look changed.
    ShapeDef& d = scratch_;
    // only the geometry fields are compared; reset them to their defaults
    d.half_extents = Vec3(0.5f);
    d.radius = 0.5f;
    d.height = 2.0f;
    d.axis = Axis::Y;
    d.columns = d.rows = 0;
    d.cell = Vec2(1.0f);
    d.vertices = {};
    d.indices = {};
    d.heights = {};
    c.describe_shape(d);
    Vec3 p;
    Quat q;
    collider_pose(c, body, p, q, d.scale);
    // The scale is part of the comparison, so scaling the object rebuilds the geometry although no
    // collider field changed.
    if (c.geometry_revision_ != c.applied_revision_ || !same_geometry(d, c.applied_)) {
        physics_.set_shape_geometry(c.shape_, d);
        c.applied_.type = d.type;
        c.applied_.half_extents = d.half_extents;
        c.applied_.radius = d.radius;
        c.applied_.height = d.height;
        c.applied_.axis = d.axis;
        c.applied_.scale = d.scale;
        c.applied_.cell = d.cell;
        c.applied_.columns = d.columns;
        c.applied_.rows = d.rows;
        c.applied_revision_ = c.geometry_revision_;
    }
    if (c.trigger != c.applied_.trigger) {
        // Contacts of the old kind are closed before the switch, while the shape still has them.
        send_exits(c);
        physics_.set_trigger(c.shape_, c.trigger);
        c.applied_.trigger = c.trigger;
    }
    const PhysicsMaterial m = c.material();
    if (!same_material(m, c.applied_.material)) {
        physics_.set_material(c.shape_, m);
        c.applied_.material = m;
    }
    const int layer = c.object().layer();
    if (layer != c.applied_layer_) {
        physics_.set_shape_layer(c.shape_, layer);
        c.applied_layer_ = layer;
    }
    // Compared exactly, without a tolerance, so even a tiny offset is passed on.
    if (p != c.applied_position_ || q != c.applied_rotation_) {
        physics_.set_shape_pose(c.shape_, p, q);
        c.applied_position_ = p;
        c.applied_rotation_ = q;
    }
}

// Sends only the settings that differ from the applied copies. A mass of zero or less is not sent:
// the body keeps the last one applied, and the field is looked at again at the next refresh.
void PhysicsSystem::refresh(RigidBody& b) {
    if (b.system_ != this || b.pending_ || !b.id_) return;
    if (b.mass != b.applied_mass_ && b.mass > 0) { physics_.set_mass(b.id_, b.mass); b.applied_mass_ = b.mass; }
    if (b.drag != b.applied_drag_) { physics_.set_drag(b.id_, b.drag); b.applied_drag_ = b.drag; }
    if (b.angular_drag != b.applied_angular_drag_) {
        physics_.set_angular_drag(b.id_, b.angular_drag);
        b.applied_angular_drag_ = b.angular_drag;
    }
    if (b.gravity_enabled != b.applied_gravity_) {
        physics_.set_gravity_enabled(b.id_, b.gravity_enabled);
        b.applied_gravity_ = b.gravity_enabled;
    }
    if (b.kinematic_mode != b.applied_kinematic_) {
        physics_.set_kinematic(b.id_, b.kinematic_mode);
        b.applied_kinematic_ = b.kinematic_mode;
    }
    const std::uint8_t f = b.freeze_bits();
    if (f != b.applied_freeze_) { physics_.set_freeze(b.id_, f); b.applied_freeze_ = f; }
    const int layer = b.object().layer();
    if (layer != b.applied_layer_) { physics_.set_body_layer(b.id_, layer); b.applied_layer_ = layer; }
}

// --- what changed ---

void PhysicsSystem::mark_dirty(Collider& c) {
    if (c.dirty_) return;
    c.dirty_ = true;
    dirty_colliders_.push_back(&c);
}

void PhysicsSystem::mark_dirty(RigidBody& b) {
    if (b.dirty_) return;
    b.dirty_ = true;
    dirty_bodies_.push_back(&b);
}

void PhysicsSystem::note_change(Collider& c, Object& o) {
    // Skips the object whose pose write_body_pose is just setting; otherwise each simulated move
    // would come back as a change made by code.
    if (&o != writing_) mark_dirty(c);
}

void PhysicsSystem::note_change(RigidBody& b, Object& o) {
    if (&o != writing_) mark_dirty(b);
}

void PhysicsSystem::unwatch(Collider& c) {
    c.object().remove_watcher(c.watch_);
    // The list holds plain pointers, so the collider must leave it before it can go away.
    if (c.dirty_) std::erase(dirty_colliders_, &c);
    c.dirty_ = false;
}

void PhysicsSystem::unwatch(RigidBody& b) {
    b.object().remove_watcher(b.watch_);
    if (b.dirty_) std::erase(dirty_bodies_, &b);
    b.dirty_ = false;
    // A body waiting for its pose to be written back is on another pointer list and has to leave
    // that one as well.
    if (b.written_) std::erase(to_write_, &b);
    b.written_ = false;
}

void PhysicsSystem::write_body_pose(RigidBody& b, const Vec3& p, const Quat& q) {
    // The body moved its own object: its colliders there keep their place on it. Objects
    // below still hear of the move.
    writing_ = &b.object();
    write_pose(b.object(), p, q);
    writing_ = nullptr;
    b.object().transform().world_matrix(); // read: the next move by code is told
    // Remembered as the last pose the system wrote; sync_before_step measures moves by code
    // against it.
    b.written_position_ = p;
    b.written_rotation_ = q;
}

void PhysicsSystem::by_depth(std::vector<RigidBody*>& list) const {
    // Depth 0 for the deepest body means none has a parent, so their order cannot matter.
    // Otherwise parents must come first, because moving a parent carries its children along.
    if (deepest_body_ == 0 || list.size() < 2) return;
    std::stable_sort(list.begin(), list.end(), [](const RigidBody* a, const RigidBody* b) { return a->depth_ < b->depth_; });
}

void PhysicsSystem::sort_bodies() {
    for (RigidBody* b : bodies_) {
        int d = 0;
        // Counts all parents, with or without a body: a body two levels below the root object gets
        // depth 2.
        for (Transform* t = b->transform().parent(); t; t = t->parent()) ++d;
        b->depth_ = d;
    }
    std::stable_sort(bodies_.begin(), bodies_.end(), [](const RigidBody* a, const RigidBody* b) { return a->depth_ < b->depth_; });
    // The list is sorted by now, so the last body is the deepest.
    deepest_body_ = bodies_.empty() ? 0 : bodies_.back()->depth_;
    for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
    bodies_unsorted_ = false;
}

// --- the step ---

void PhysicsSystem::sync_before_step() {
    flush();
    if (bodies_unsorted_) sort_bodies();
    // Only what was moved, re-layered or driven since the last step is looked at.
    bodies_to_look_at_.swap(dirty_bodies_);
    by_depth(bodies_to_look_at_);
    for (std::size_t i = 0; i < bodies_to_look_at_.size(); ++i) {
        RigidBody& b = *bodies_to_look_at_[i];
        b.dirty_ = false;
        if (b.system_ != this || b.pending_ || !b.id_) continue;
        b.object().transform().world_matrix(); // read: the next move is told
        refresh(b);
        Vec3 p;
        Quat q;
        // A requested move wins over the object's own pose. A kinematic body is driven to the
        // target, others are placed there directly.
        if (b.has_move_) {
            p = b.move_p_;
            q = b.move_q_;
            if (b.kinematic_mode) physics_.move_kinematic(b.id_, p, q);
            else physics_.set_body_pose(b.id_, p, q);
            if (!b.written_) {
                b.written_ = true;
                to_write_.push_back(&b);
            }
            continue; // the pose goes back to the object after the step
        }
        object_pose(b.object(), p, q);
        // Being marked dirty does not prove a move: a layer change or a pose set back to where it
        // was ends here.
        if (same_pose(p, q, b.written_position_, b.written_rotation_)) continue;
        // moved by code (or by its parent): follow it
        if (b.kinematic_mode) physics_.move_kinematic(b.id_, p, q);
        else physics_.set_body_pose(b.id_, p, q);
        b.written_position_ = p;
        b.written_rotation_ = q;
    }
    bodies_to_look_at_.clear();
    colliders_to_look_at_.swap(dirty_colliders_);
    for (std::size_t i = 0; i < colliders_to_look_at_.size(); ++i) {
        Collider& c = *colliders_to_look_at_[i];
        c.dirty_ = false;
        if (c.system_ != this) continue;
        // Read for the same reason as for the bodies above, so that the next move is reported
        // again.
        c.object().transform().world_matrix();
        refresh(c);
    }
    colliders_to_look_at_.clear();
}

void PhysicsSystem::write_after_step() {
    // the bodies placed this step, then those the step may have moved
    for (const BodyId id : physics_.stepped_bodies()) {
        auto* b = static_cast<RigidBody*>(physics_.user(id));
        // The written_ flag also marks list membership, so a body placed before the step is not
        // added twice.
        if (!b || b->written_ || b->system_ != this) continue;
        b->written_ = true;
        to_write_.push_back(b);
    }
    // Parents are written first; a child's world pose set earlier would be carried off when its
    // parent moved.
    by_depth(to_write_);
    for (RigidBody* bp : to_write_) {
        RigidBody& b = *bp;
        b.written_ = false;
        // A kinematic body without a requested move follows its object, so there is nothing to
        // bring back.
        if (b.kinematic_mode && !b.has_move_) continue;
        const bool placed = b.has_move_;
        b.has_move_ = b.move_set_p_ = b.move_set_q_ = false;
        if (!placed && !physics_.moved(b.id_)) continue; // asleep all step
        Vec3 p;
        Quat q;
        physics_.body_pose(b.id_, p, q);
        if (p == b.written_position_ && q == b.written_rotation_) continue;
        write_body_pose(b, p, q);
    }
    to_write_.clear();
}

// The order counts: handlers of contact events see the objects at their new poses, and the fall
// check reads those same poses after the handlers had their say.
void PhysicsSystem::physics_step(World& world, float step) {
    sync_before_step();
    physics_.step(step);
    ++steps_;
    write_after_step();
    dispatch_events(physics_.contact_events());
    remove_fallen(world);
}

// Gives the topmost object with a body above o, or o itself. For a ragdoll whose limbs hang below
// a body on the root, a falling hand leads to that root.
static Object& body_owner(Object& o) {
    Object* owner = &o;
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->object().get<RigidBody>()) owner = &t->object();
    return *owner;
}

void PhysicsSystem::remove_fallen(World& world) {
    const float kill = world.kill_height();
    fallen_.clear();
    // Only bodies the step moved can have fallen.
    for (const BodyId id : physics_.stepped_bodies()) {
        auto* b = static_cast<RigidBody*>(physics_.user(id));
        if (!b || b->system_ != this || b->kinematic_mode || !b->active_and_enabled()) continue;
        if (!(b->object().transform().position().y < kill)) continue;
        Object& owner = body_owner(b->object());
        if (!owner.alive()) continue;
        // Several limbs can lead to one owner; it is listed once, so its handlers run once.
        if (std::none_of(fallen_.begin(), fallen_.end(), [&](const ObjRef& r) { return r.get() == &owner; }))
            fallen_.emplace_back(&owner);
    }
    // Handlers may move, destroy or make objects; the list holds references that notice.
    for (const ObjRef& ref : fallen_) {
        Object* owner = ref.get();
        if (!owner) continue;
        bool handled = false;
        for (std::size_t i = 0; i < owner->components().size(); ++i) {
            Component* c = owner->components()[i].get();
            if (!c->destroyed() && c->on_fell_out_of_world()) handled = true;
        }
        // The owner is removed only if no component claimed the event. The reference is asked
        // again because a handler may have destroyed the object itself.
        if (!handled && ref.get()) {
            world.log().info(owner->path(), " fell below the kill height and was removed");
            world.destroy(*owner);
        }
    }
    fallen_.clear();
}

// Shows interpolating bodies between their last two steps. The pose goes through write_body_pose,
// which records it, so the next sync does not mistake it for a move by code.
void PhysicsSystem::after_physics(World& world) {
    const Clock& clock = world.clock();
    if (clock.fixed_step <= 0) return;
    // The share of a step passed since the last one: time 1.03, fixed time 1.02 and a step of 0.02
    // give 0.5. Clamped, so a pose is never carried past the last step.
    const float alpha = static_cast<float>(std::clamp((clock.time - clock.fixed_time) / clock.fixed_step, 0.0, 1.0));
    // A body the last step did not move shows its pose as it is.
    for (const BodyId id : physics_.stepped_bodies()) {
        auto* b = static_cast<RigidBody*>(physics_.user(id));
        if (!b || b->system_ != this || !b->interpolate || b->kinematic_mode) continue;
        Vec3 p;
        Quat q;
        physics_.interpolated_pose(b->id_, alpha, p, q);
        write_body_pose(*b, p, q);
    }
}

// --- events ---

Collider* PhysicsSystem::collider_of(ShapeId id) const {
    if (!physics_.valid(id)) return nullptr;
    auto* c = static_cast<Collider*>(physics_.user(id));
    return c && c->shape_ == id && c->system_ == this ? c : nullptr;
}

void PhysicsSystem::dispatch_events(std::span<const ContactEvent> events) {
    dispatching_ = true;
    for (const ContactEvent& e : events) {
        Collider* a = collider_of(e.a);
        Collider* b = collider_of(e.b);
        if (!a || !b) continue;
        if (e.kind == ContactKind::CollisionEnter) {
            deliver_collision(e, *a, *b, true);
            // The first delivery runs game code that may remove either collider, so both are
            // looked up again before the second side is told.
            if ((a = collider_of(e.a)) && (b = collider_of(e.b))) deliver_collision(e, *b, *a, false);
        } else {
            deliver_trigger(e.kind, *a, *b);
            if ((a = collider_of(e.a)) && (b = collider_of(e.b))) deliver_trigger(e.kind, *b, *a);
        }
    }
    dispatching_ = false;
}

void PhysicsSystem::deliver_trigger(ContactKind kind, Collider& receiver, Collider& other) {
    auto send = [&](Object& o) {
        if (!receives(o)) return;
        for_components(o, [&](Component& c) {
            switch (kind) {
            case ContactKind::TriggerEnter: c.on_trigger_enter(other); break;
            case ContactKind::TriggerStay: c.on_trigger_stay(other); break;
            case ContactKind::TriggerExit: c.on_trigger_exit(other); break;
            default: break;
            }
        });
    };
    Object& own = receiver.object();
    RigidBody* body = receiver.body_;
    send(own);
    // A body on another object hears of its colliders' events too. The receiver must still be
    // registered, as the handlers just called may have removed it.
    if (body && &body->object() != &own && receiver.system_ == this) send(body->object());
}

void PhysicsSystem::deliver_collision(const ContactEvent& e, Collider& receiver, Collider& other, bool receiver_is_a) {
    Collision col;
    col.collider = &other;
    col.body = other.body_;
    col.object = &other.object();
    col.this_collider = &receiver;
    // The event is told from the side of a; for b the velocity, impulse and normals are reversed.
    col.relative_velocity = receiver_is_a ? e.relative_velocity : -e.relative_velocity;
    col.impact = glm::length(col.relative_velocity);
    col.impulse = receiver_is_a ? e.impulse : -e.impulse;
    const auto all = physics_.contact_points();
    // A range that does not fit the current contact points gives an empty list instead of reading
    // past the end.
    const auto pts = e.first_point + e.point_count <= all.size() ? all.subspan(e.first_point, e.point_count)
                                                                  : std::span<const ContactPoint>{};
    if (receiver_is_a) {
        col.contacts = pts;
    } else {
        // The contacts of b point into this shared buffer, which the next such delivery
        // overwrites; a handler that wants them later must copy them.
        flipped_.assign(pts.begin(), pts.end());
        for (ContactPoint& p : flipped_) p.normal = -p.normal;
        col.contacts = flipped_;
    }
    Object& own = receiver.object();
    RigidBody* body = receiver.body_;
    auto send = [&](Object& o) {
        if (!receives(o)) return;
        for_components(o, [&](Component& c) { c.on_collision_enter(col); });
    };
    send(own);
    if (body && &body->object() != &own && receiver.system_ == this) send(body->object());
}

// Ends the shape's contacts at once and tells both sides with a trigger exit. The list is local
// because handlers may remove further colliders and so get here again.
void PhysicsSystem::send_exits(Collider& c) {
    if (!c.shape_) return;
    std::vector<ContactEvent> exits;
    physics_.drop_contacts(c.shape_, exits);
    for (const ContactEvent& e : exits) {
        Collider* a = collider_of(e.a);
        Collider* b = collider_of(e.b);
        if (!a || !b) continue;
        deliver_trigger(ContactKind::TriggerExit, *a, *b);
        if ((a = collider_of(e.a)) && (b = collider_of(e.b))) deliver_trigger(ContactKind::TriggerExit, *b, *a);
    }
}

// --- queries ---

QueryFilter PhysicsSystem::query_filter(const CastFilter& f) const {
    QueryFilter q;
    q.mask = f.mask;
    q.triggers = f.triggers;
    if (f.ignore_body) q.ignore_body = f.ignore_body->handle();
    if (f.ignore_collider && f.ignore_collider->system_ == this) q.ignore_shape = f.ignore_collider->shape_;
    return q;
}

// Turns a physics hit into one in terms of components. A hit without a collider counts as none,
// and out may be null when only the yes or no matters.
bool PhysicsSystem::fill(const ShapeHit& h, RaycastHit* out) const {
    auto* c = static_cast<Collider*>(h.shape_user);
    if (!c) return false;
    if (out) {
        out->point = h.point;
        out->normal = h.normal;
        out->distance = h.distance;
        out->collider = c;
        out->body = static_cast<RigidBody*>(h.body_user);
        out->object = &c->object();
    }
    return true;
}

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit,
                            const CastFilter& filter) {
    // Lets the ray find components added since the last step. Moves on the dirty lists are not
    // handled by flush; sync_before_step does that.
    flush();
    auto h = physics_.raycast(origin, direction, max_distance, query_filter(filter));
    return h && fill(*h, hit);
}

int PhysicsSystem::raycast_batch(std::span<const RayQuery> rays, std::span<RaycastHit> out, const CastFilter& filter) {
    flush();
    // The shorter of the two spans decides; results beyond it are left untouched.
    const std::size_t n = std::min(rays.size(), out.size());
    if (batch_scratch_.size() < n) batch_scratch_.resize(n);
    const std::span<std::optional<ShapeHit>> hits(batch_scratch_.data(), n);
    physics_.raycast_batch(rays.first(n), hits, query_filter(filter));
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Results line up with the rays, so a miss leaves a default hit in its slot. The returned
        // number counts hits and does not mark where they are.
        out[i] = RaycastHit{};
        if (hits[i] && fill(*hits[i], &out[i])) ++count;
    }
    return count;
}

int PhysicsSystem::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                               std::span<RaycastHit> out, const CastFilter& filter) {
    flush();
    if (hit_scratch_.size() < out.size()) hit_scratch_.resize(out.size());
    const int n = physics_.raycast_all(origin, direction, max_distance,
                                       std::span<ShapeHit>(hit_scratch_.data(), out.size()), query_filter(filter));
    int written = 0;
    for (int i = 0; i < n; ++i)
        if (fill(hit_scratch_[i], &out[written])) ++written;
    return written;
}

bool PhysicsSystem::linecast(const Vec3& from, const Vec3& to, RaycastHit* hit, const CastFilter& filter) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // Equal end points have no direction and would divide by zero. From (0, 0, 0) to (0, 3, 4) the
    // length is 5 and the direction (0, 0.6, 0.8).
    if (len <= 0) return false;
    return raycast(from, d / len, len, hit, filter);
}

bool PhysicsSystem::sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance,
                                RaycastHit* hit, const CastFilter& filter) {
    flush();
    auto h = physics_.sphere_cast(origin, radius, direction, max_distance, query_filter(filter));
    return h && fill(*h, hit);
}

bool PhysicsSystem::capsule_cast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction,
                                 float max_distance, RaycastHit* hit, const CastFilter& filter) {
    flush();
    auto h = physics_.capsule_cast(p1, p2, radius, direction, max_distance, query_filter(filter));
    return h && fill(*h, hit);
}

int PhysicsSystem::overlap_sphere(const Vec3& center, float radius, std::span<Collider*> out, const CastFilter& filter) {
    flush();
    if (overlap_scratch_.size() < out.size()) overlap_scratch_.resize(out.size());
    const int n = physics_.overlap_sphere(center, radius, std::span<ShapeId>(overlap_scratch_.data(), out.size()),
                                          query_filter(filter));
    const int written = std::min<int>(n, static_cast<int>(out.size()));
    for (int i = 0; i < written; ++i) out[i] = static_cast<Collider*>(physics_.user(overlap_scratch_[i]));
    // Returns the number found, which can exceed what fitted into out; the overload below uses
    // that to size its list.
    return n;
}

std::vector<Collider*> PhysicsSystem::overlap_sphere(const Vec3& center, float radius, const CastFilter& filter) {
    std::vector<Collider*> out(16);
    int n = overlap_sphere(center, radius, std::span<Collider*>(out), filter);
    // Too small at first: with 20 found and room for 16, the list grows to 20 and the query runs
    // again.
    if (n > static_cast<int>(out.size())) {
        out.resize(n);
        n = overlap_sphere(center, radius, std::span<Collider*>(out), filter);
    }
    out.resize(std::min<int>(n, static_cast<int>(out.size())));
    return out;
}

// Shortens a planned move so that the body stops before walls and slides along them. It only
// computes the motion; the caller has to apply it.
Vec3 PhysicsSystem::wall_limited_motion(const RigidBody& body, const Vec3& delta) {
    const float length = glm::length(delta);
    if (length < 1e-6f) return delta;
    const Object& o = body.object();
    const CollisionCapsule* capsule = nullptr;
    const CollisionSphere* sphere = nullptr;
    // Uses the first enabled, non-trigger capsule or sphere on the body's own object. With only a
    // box, or colliders on children, the motion comes back unchanged.
    for (const auto& c : o.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* cap = dynamic_cast<const CollisionCapsule*>(c.get()); cap && !cap->trigger) { capsule = cap; break; }
        if (auto* sph = dynamic_cast<const CollisionSphere*>(c.get()); sph && !sph->trigger) { sphere = sph; break; }
    }
    if (!capsule && !sphere) return delta;

    constexpr float kSkin = 0.02f;   // stop this far before a wall
    constexpr float kLift = 0.08f;   // sweep a little above the floor the body stands on
    constexpr float kSteep = 0.7f;   // surfaces with |normal.y| below this are walls
    const Transform& t = o.transform();
    const Vec3 scale = glm::abs(t.lossy_scale());
    // Sweeps against the layers this object collides with, leaving out the body itself.
    CastFilter filter(physics_.collision_mask(o.layer()));
    filter.ignore_body = &body;

    auto sweep = [&](const Vec3& offset, const Vec3& dir, float distance, RaycastHit* hit) {
        const Vec3 lift = kUp * kLift;
        if (capsule) {
            const float r = capsule->radius * std::max(scale.x, scale.z);
            const Vec3 axis = capsule->direction == Axis::X ? kRight : capsule->direction == Axis::Z ? kForward : kUp;
            const float axis_scale = capsule->direction == Axis::X ? scale.x : capsule->direction == Axis::Z ? scale.z : scale.y;
            // Distance from the center to each cap's center: height 2 and radius 0.5 at scale 1
            // give 0.5. A capsule no taller than its diameter gives 0 and is swept as a sphere.
            const float half = std::max(0.0f, capsule->height * axis_scale * 0.5f - r);
            const Vec3 c = t.transform_point(capsule->center) + offset + lift;
            const Vec3 a = t.rotation() * axis * half;
            return capsule_cast(c - a, c + a, r * 0.98f, dir, distance, hit, filter);
        }
        const float r = sphere->radius * std::max({scale.x, scale.y, scale.z});
        return sphere_cast(t.transform_point(sphere->center) + offset + lift, r * 0.98f, dir, distance, hit, filter);
    };

    Vec3 moved(0.0f);
    Vec3 remaining = delta;
    // Two passes: the move itself, then one slide along the first wall. The second starts at the
    // offset already covered, and whatever a second wall stops is dropped.
    for (int pass = 0; pass < 2; ++pass) {
        const float len = glm::length(remaining);
        if (len < 1e-6f) break;
        const Vec3 dir = remaining / len;
        RaycastHit hit;
        // A free path or a surface that is not steep lets the rest through whole. With normal.y as
        // the cosine of the slope, 0.7 is about 45.6 degrees.
        if (!sweep(moved, dir, len + kSkin, &hit) || std::fabs(hit.normal.y) >= kSteep) {
            moved += remaining;
            break;
        }
        // The sweep looked kSkin further than the move, so a wall just past its end counts too.
        // Closer than the skin gives 0, not a step back.
        const float allowed = std::max(0.0f, hit.distance - kSkin);
        moved += dir * std::min(allowed, len);
        // Slide what is left along the wall, in the horizontal plane.
        Vec3 n(hit.normal.x, 0, hit.normal.z);
        if (glm::length(n) < 1e-6f) break;
        n = glm::normalize(n);
        const Vec3 left = remaining - dir * std::min(allowed, len);
        // Removes the part going into the wall. For a move of (0.3, 0, 0.4) and a wall with normal
        // (-1, 0, 0) hit at 0.27, 0.25 is covered, (0.15, 0, 0.2) is left and (0, 0, 0.2) slides
        // on.
        remaining = left - n * glm::dot(left, n);
    }
    return moved;
}

} // namespace nt
