// Resting bodies: an island that falls asleep leaves the step (the dynamics world's lists and
// the broadphase's pairs), so that a step costs nothing for it. It comes back before pairs are
// found in any step in which something awake comes near it, and whenever one of its bodies is
// woken or moved; back, it sleeps in the world as any sleeping body does until it wakes, and
// rests again only when it falls asleep again. Its proxies and query leaves stay where they
// are, so nothing allocates.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

namespace nt {

void PhysicsWorld::Impl::add_to_world(BodyRec& b) {
    world->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.world_index = static_cast<std::uint32_t>(world_bodies.size());
    world_bodies.push_back(b.slot);
    tree_insert(*b.rb, QueryTree::Moving);
}

void PhysicsWorld::Impl::remove_from_world(BodyRec& b) {
    tree_remove(*b.rb);
    world->removeRigidBody(b.rb.get()); // a resting body's proxy goes too
    b.tag.resting = false;
    if (b.world_index == kNone) return;
    const std::uint32_t last = world_bodies.back();
    world_bodies[b.world_index] = last;
    bodies[last]->world_index = b.world_index;
    world_bodies.pop_back();
    b.world_index = kNone;
}

void PhysicsWorld::Impl::wake_body(BodyRec& b) {
    if (b.tag.resting) return_group(b.rest_group, false);
    b.rb->activate(true);
    b.still_time = 0; // woken: it has to keep still a while again before it sleeps
    b.kinematic_still = 0;
    b.still_pose = b.rb->getWorldTransform();
}

namespace {

// Takes the bodies (all of one or more parked groups) out of the step. Their pairs go first, in
// one pass over the pair cache.
template <class Impl>
void park(Impl& w, std::span<const std::uint32_t> slots) {
    if (slots.empty()) return;
    for (std::uint32_t slot : slots) w.bodies[slot]->tag.resting = true;
    auto resting = [](const btBroadphaseProxy* p) {
        const Tag* t = static_cast<const Tag*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
        return t && t->resting;
    };
    w.scratch_pairs.clear();
    btBroadphasePairArray& pairs = w.pair_cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (resting(pairs[i].m_pProxy0) || resting(pairs[i].m_pProxy1))
            w.scratch_pairs.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
    for (const auto& [a, b] : w.scratch_pairs) w.pair_cache->removeOverlappingPair(a, b, w.dispatcher.get());
    for (std::uint32_t slot : slots) {
        BodyRec& b = *w.bodies[slot];
        btRigidBody& rb = *b.rb;
        w.world->take_out(rb);
        const std::uint32_t last = w.world_bodies.back();
        w.world_bodies[b.world_index] = last;
        w.bodies[last]->world_index = b.world_index;
        w.world_bodies.pop_back();
        b.world_index = kNone;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b.prev = rb.getWorldTransform();
        b.pre_lin = b.pre_ang = btVector3(0, 0, 0);
        b.active_before = false;
    }
    w.world->forget_taken_out();
}

// Adds a broadphase pair of `mine` with every proxy its box meets (the filter has the last word).
struct PairFinder : btBroadphaseAabbCallback {
    btOverlappingPairCache* cache = nullptr;
    btBroadphaseProxy* mine = nullptr;
    bool process(const btBroadphaseProxy* other) override {
        if (other != mine) cache->addOverlappingPair(mine, const_cast<btBroadphaseProxy*>(other));
        return true;
    }
};

} // namespace

namespace {

// A body that stays this close to one pose keeps still, whatever its velocity says.
constexpr float kStillDistance = 0.01f;
constexpr float kStillCosHalfAngle = 0.99985f; // two degrees

} // namespace

void PhysicsWorld::Impl::settle_trembling(float dt) {
    bool any_still = false;
    for (std::uint32_t slot : stepped) {
        BodyRec& b = *bodies[slot];
        const btRigidBody& rb = *b.rb;
        if (b.kinematic || !rb.isActive() || b.world_index == kNone) continue;
        const btTransform& t = rb.getWorldTransform();
        // a body that has just woken starts counting afresh
        const bool still = b.active_before &&
                           (t.getOrigin() - b.still_pose.getOrigin()).length2() < kStillDistance * kStillDistance &&
                           std::abs(t.getRotation().dot(b.still_pose.getRotation())) > kStillCosHalfAngle;
        if (!still) {
            b.still_pose = t;
            b.still_time = 0;
            continue;
        }
        b.still_time += dt;
        any_still = any_still || (b.still_time >= settings.sleep_time && rb.getActivationState() == ACTIVE_TAG);
    }
    if (!any_still) return;
    // islands whose every awake body keeps still or wants to sleep go to sleep
    scratch_islands.clear();
    for (std::uint32_t slot : stepped) {
        const BodyRec& b = *bodies[slot];
        if (b.kinematic || !b.rb->isActive() || b.world_index == kNone) continue;
        scratch_islands.emplace_back(b.rb->getIslandTag(), slot);
    }
    std::sort(scratch_islands.begin(), scratch_islands.end());
    for (std::size_t i = 0; i < scratch_islands.size();) {
        std::size_t end = i;
        bool calm = true;
        for (; end < scratch_islands.size() && scratch_islands[end].first == scratch_islands[i].first; ++end) {
            const BodyRec& b = *bodies[scratch_islands[end].second];
            calm = calm && (b.still_time >= settings.sleep_time || b.rb->getActivationState() == WANTS_DEACTIVATION);
        }
        if (calm && scratch_islands[i].first >= 0) {
            for (std::size_t k = i; k < end; ++k) {
                btRigidBody& rb = *bodies[scratch_islands[k].second]->rb;
                rb.setActivationState(ISLAND_SLEEPING);
                rb.setLinearVelocity(btVector3(0, 0, 0));
                rb.setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        i = end;
    }
}

void PhysicsWorld::Impl::rest_sleepers() {
    scratch_bodies.clear();
    for (std::uint32_t slot : stepped) {
        const BodyRec& b = *bodies[slot];
        if (!b.active_before || b.kinematic || b.tag.no_solid || !b.joints.empty() || b.rest_group >= 0) continue;
        if (b.world_index == kNone || b.rb->getActivationState() != ISLAND_SLEEPING) continue;
        scratch_bodies.push_back(slot);
    }
    if (scratch_bodies.empty()) return;
    // one group per island that fell asleep
    std::sort(scratch_bodies.begin(), scratch_bodies.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int ia = bodies[a]->rb->getIslandTag(), ib = bodies[b]->rb->getIslandTag();
        return ia != ib ? ia < ib : a < b;
    });
    for (std::size_t i = 0; i < scratch_bodies.size();) {
        const int island = bodies[scratch_bodies[i]]->rb->getIslandTag();
        int g;
        if (!free_rest_groups.empty()) {
            g = free_rest_groups.back();
            free_rest_groups.pop_back();
        } else {
            g = static_cast<int>(rest_groups.size());
            rest_groups.emplace_back();
        }
        RestGroup& group = rest_groups[g];
        group.bodies.clear();
        group.parked = true;
        for (; i < scratch_bodies.size() && bodies[scratch_bodies[i]]->rb->getIslandTag() == island; ++i) {
            group.bodies.push_back(scratch_bodies[i]);
            bodies[scratch_bodies[i]]->rest_group = g;
        }
    }
    park(*this, scratch_bodies);
}

void PhysicsWorld::Impl::return_group(int g, bool wake) {
    RestGroup& group = rest_groups[g];
    if (group.parked) {
        group.parked = false;
        for (std::uint32_t slot : group.bodies) {
            BodyRec& b = *bodies[slot];
            btRigidBody& rb = *b.rb;
            b.tag.resting = false;
            world->put_back(rb);
            b.world_index = static_cast<std::uint32_t>(world_bodies.size());
            world_bodies.push_back(slot);
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            b.prev = rb.getWorldTransform();
            b.moved = true;
        }
        // the pairs they had went when they left: find them again
        PairFinder finder;
        finder.cache = pair_cache.get();
        for (std::uint32_t slot : group.bodies) {
            btBroadphaseProxy* p = bodies[slot]->rb->getBroadphaseHandle();
            if (!p) continue;
            finder.mine = p;
            broadphase->aabbTest(p->m_aabbMin, p->m_aabbMax, finder);
        }
        dozing_groups.push_back(g);
        thaw_pairs();
    }
    if (wake)
        for (std::uint32_t slot : group.bodies) bodies[slot]->rb->activate(true);
}

void PhysicsWorld::Impl::leave_group(BodyRec& b) {
    if (b.rest_group < 0) return;
    const int g = b.rest_group;
    RestGroup& group = rest_groups[g];
    std::erase(group.bodies, b.slot);
    b.rest_group = -1;
    if (group.bodies.empty()) {
        std::erase(dozing_groups, g);
        group.parked = false;
        free_rest_groups.push_back(g);
    }
}

void PhysicsWorld::Impl::dissolve_group(int g) {
    RestGroup& group = rest_groups[g];
    for (std::uint32_t slot : group.bodies) bodies[slot]->rest_group = -1;
    group.bodies.clear();
    group.parked = false;
    free_rest_groups.push_back(g);
}

void PhysicsWorld::Impl::tend_dozing_groups() {
    for (std::size_t i = 0; i < dozing_groups.size();) {
        const int g = dozing_groups[i];
        bool woke = false;
        for (std::uint32_t slot : rest_groups[g].bodies) {
            const BodyRec& b = *bodies[slot];
            woke = woke || b.active_before || b.rb->isActive();
        }
        if (!woke) {
            ++i;
            continue;
        }
        dissolve_group(g);
        dozing_groups[i] = dozing_groups.back();
        dozing_groups.pop_back();
    }
}

void PhysicsWorld::Impl::wake_resting_near_awake() {
    if (rest_groups.size() == free_rest_groups.size() + dozing_groups.size()) return; // none resting
    scratch_bodies.clear(); // groups to bring back
    auto check = [&](const btCollisionObject& o, std::uint32_t owner) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        if (!p) return;
        const btDbvtVolume box = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
        walk(moving_tree, walk_stack, [&](const btDbvtVolume& v) { return Intersect(v, box); },
             [&](const btCollisionObject* leaf, const btDbvtVolume&) {
                 const Tag* t = static_cast<const Tag*>(leaf->getUserPointer());
                 if (!t || !t->resting || t->slot == owner) return;
                 const std::uint32_t g = static_cast<std::uint32_t>(bodies[t->slot]->rest_group);
                 if (std::find(scratch_bodies.begin(), scratch_bodies.end(), g) == scratch_bodies.end())
                     scratch_bodies.push_back(g);
             });
    };
    for (std::uint32_t slot : world_bodies) {
        const BodyRec& b = *bodies[slot];
        if (!b.rb->isActive() || b.tag.no_solid) continue;
        check(*b.rb, slot);
        if (b.shapes.size() == b.children.size()) continue;
        for (std::uint32_t si : b.shapes) {
            const ShapeRec& s = *shapes[si];
            if (s.object && s.in_world) check(*s.object, slot);
        }
    }
    for (std::uint32_t g : scratch_bodies) return_group(static_cast<int>(g), false);
}

} // namespace nt
