// The physics world: set-up, layer rules and the step.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

namespace nt {

namespace {

// The step tests ++kinematic_still > 2, so counts of 1 and 2 leave a kinematic body awake and a
// count of 3 puts it to sleep.
constexpr int kKinematicStillSteps = 2;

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

// The rule with the higher rank is applied to both values: 0.6 with Average against 0.5 with
// Multiply gives 0.3. On equal ranks both rules are the same, so swapping the two materials gives
// the same result.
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
    // A viewport without width or height counts as 1 pixel, which keeps the divisions below
    // finite.
    const float w = vp.z > 0 ? vp.z : 1.0f;
    const float h = vp.w > 0 ? vp.w : 1.0f;
    // Pixels become clip coordinates from -1 to 1, with y flipped because pixels count downwards.
    // In an 800 by 600 viewport at 0, 0, the point (400, 150) gives nx = 0 and ny = 1 - 300 / 600
    // = 0.5.
    const float nx = 2.0f * (p.x - vp.x) / w - 1.0f;
    const float ny = 1.0f - 2.0f * (p.y - vp.y) / h;
    const Mat4 inv = glm::inverse(camera.view_projection);
    // The same screen point is taken back to the scene at both ends of the depth range, so
    // view_projection must be invertible. The divisions by w below undo the perspective.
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

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>()) {
    Impl& w = *impl_;
    w.settings = settings;
    w.config = std::make_unique<btDefaultCollisionConfiguration>();
    w.dispatcher = std::make_unique<Impl::Dispatcher>(w.config.get(), &w);
    w.dispatcher->setNearCallback(&Impl::near_callback);
    w.pair_cache = std::make_unique<btHashedOverlappingPairCache>();
    w.broadphase = std::make_unique<btDbvtBroadphase>(w.pair_cache.get());
    // leaves stretched ahead of a moving box are updated less often
    w.broadphase->setVelocityPrediction(0.5f);
    w.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    w.world = std::make_unique<Impl::Dynamics>(w.dispatcher.get(), w.broadphase.get(), w.solver.get(), w.config.get(), &w);
    // The library then refreshes the boxes of active objects only, so moving a sleeping or static
    // one needs its box updated explicitly.
    w.world->setForceUpdateAllAabbs(false);
    w.filter.impl = &w;
    w.broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&w.filter);
    w.world->setGravity(bt(settings.gravity));
    w.live_pairs.reserve(1024);
    w.found_pairs.reserve(1024);
    w.frozen_pairs.reserve(256);
    w.trigger_touches.reserve(256);
    w.events.reserve(256);
    w.found_events.reserve(256);
    w.points.reserve(256);
    w.world_bodies.reserve(256);
    w.stepped.reserve(256);
    w.stepped_ids.reserve(256);
    w.scratch_bodies.reserve(256);
    w.scratch_pairs.reserve(256);
    w.scratch_islands.reserve(256);
    w.walk_stack.reserve(256);
    w.candidates.reserve(256);
    w.candidate_boxes.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    Impl& w = *impl_;
    // Constraints refer to their bodies, so they leave the world before the bodies do.
    for (auto& j : w.joints)
        if (j->alive) w.world->removeConstraint(j->constraint.get());
    for (auto& s : w.shapes)
        if (s->alive && s->object && s->in_world) w.world->removeCollisionObject(s->object.get());
    for (auto& b : w.bodies)
        if (b->alive) w.world->removeRigidBody(b->rb.get()); // resting ones too: their proxies go
    w.joints.clear();
    // The world goes while the dispatcher, broadphase and solver it points to still exist.
    w.world.reset();
}

// --- rules ---

void PhysicsWorld::set_gravity(const Vec3& g) {
    Impl& w = *impl_;
    w.world->setGravity(bt(g));
    // The library's own call passes the new gravity only to awake bodies in its world, so the
    // records are walked as well. A sleeping body has to wake to feel the change.
    for (auto& b : w.bodies)
        if (b->alive && b->gravity && !b->kinematic) { b->rb->setGravity(bt(g)); w.wake_body(*b); }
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
    // Both masks change together, so an unchanged mask for a means there is nothing to refresh.
    if (before == w.layer_masks[a]) return;
    // Pairs already in the broadphase were admitted under the old rule: look again.
    btCollisionObjectArray& objs = w.world->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) {
        const Tag* t = static_cast<const Tag*>(objs[i]->getUserPointer());
        if (t && (t->layer == a || t->layer == b)) w.world->refreshBroadphaseProxy(objs[i]);
    }
}

// A layer outside 0-31 collides with nothing, so PhysicsSystem::layer_collision_ignored returns
// true for it.
bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (impl_->layer_masks[a] & layer_bit(b)) != 0;
}

LayerMask PhysicsWorld::collision_mask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? impl_->layer_masks[layer] : 0;
}

// --- stepping ---

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    // Written as a negation so that NaN is caught too. Clearing the lists keeps a caller from
    // handling the previous step's events twice.
    if (!(dt > 0)) {
        w.events.clear();
        w.points.clear();
        return;
    }
    // Drag slows a body by 1 / (1 + drag * dt), which depends on the step length, so damping is
    // worked out again only when dt changes.
    if (std::abs(dt - w.damping_dt) > 1e-7f) {
        w.damping_dt = dt;
        for (auto& b : w.bodies)
            if (b->alive) w.apply_damping(*b);
    }
    // Only bodies in the dynamics world are looked at; resting ones keep their pose.
    for (std::uint32_t slot : w.world_bodies) {
        BodyRec& b = *w.bodies[slot];
        btRigidBody& rb = *b.rb;
        b.active_before = rb.isActive();
        // A body that falls asleep during this step still counts as moved, so its last pose gets
        // reported.
        b.moved = b.active_before;
        if (!b.active_before) {
            b.pre_lin = b.pre_ang = btVector3(0, 0, 0);
            b.prev = rb.getWorldTransform();
            continue;
        }
        // The solver changes velocities during the step, while a collision event reports the
        // relative velocity from before it.
        b.pre_lin = rb.getLinearVelocity();
        b.pre_ang = rb.getAngularVelocity();
        if (b.kinematic) {
            // For a kinematic body the library treats the interpolation transform as the last pose
            // and the world transform as the new one.
            b.prev = rb.getInterpolationWorldTransform();
        } else {
            b.prev = rb.getWorldTransform();
            if (!b.shapes.empty() && b.shapes.size() != b.children.size()) w.sync_body_triggers(b);
        }
    }
    // With 0 substeps the library takes exactly one step of dt, instead of saving up time for
    // fixed steps.
    w.world->stepSimulation(dt, 0, dt);
    ++w.step_count;
    w.stepped.clear();
    // The library counts 2 s of calm before a body may sleep; ours may be shorter.
    const float calm_scale = w.settings.sleep_time > 0 ? 2.0f / w.settings.sleep_time - 1.0f : 0.0f;
    for (std::uint32_t slot : w.world_bodies) {
        BodyRec& b = *w.bodies[slot];
        btRigidBody& rb = *b.rb;
        // With sleep_time 0.5 the scale is 2 / 0.5 - 1 = 3: the library adds dt and this adds 3 *
        // dt, so its 2 s are reached after 0.5 s. A sleep_time of 0, or of 2 and above, leaves the
        // library's timing alone.
        if (calm_scale > 0 && rb.getActivationState() == ACTIVE_TAG && rb.getDeactivationTime() > 0)
            rb.setDeactivationTime(rb.getDeactivationTime() + dt * calm_scale);
        // A kinematic body left where it was for a few steps sleeps until it is moved again.
        if (b.kinematic && rb.isActive() && ++b.kinematic_still > kKinematicStillSteps) {
            rb.setActivationState(ISLAND_SLEEPING);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        // This catches bodies that were asleep before the step and were woken during it.
        if (rb.isActive()) b.moved = true;
        if (!b.moved) continue;
        w.stepped.push_back(slot);
        w.update_body_leaves(b);
    }
    w.settle_trembling(dt);
    w.stepped_ids.clear();
    // The ids are gathered before sleepers are put to rest, so a body is still reported in the
    // step in which it fell asleep.
    for (std::uint32_t slot : w.stepped) w.stepped_ids.push_back(w.body_id(slot));
    w.tend_dozing_groups();
    w.rest_sleepers();
    w.moving_tree.optimizeIncremental(1); // keeps the tree in shape as leaves move
    w.collect_events();
}

// The span views a list that the next step refills, so it must not be kept across steps.
std::span<const BodyId> PhysicsWorld::stepped_bodies() const { return impl_->stepped_ids; }

std::size_t PhysicsWorld::body_count() const { return impl_->live_bodies; }
std::size_t PhysicsWorld::shape_count() const { return impl_->live_shapes; }

} // namespace nt
