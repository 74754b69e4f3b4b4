// Resting bodies: an island that falls asleep leaves the dynamics world for the resting tree,
// so that a step costs nothing for it. It comes back before pairs are found in any step in
// which something awake comes near it, and whenever one of its bodies is woken or moved.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>

namespace nt {

namespace {

// A group brought back asleep rests again after this many steps with nothing awake near it.
constexpr int kDozeSteps = 25;

} // namespace

void PhysicsWorld::Impl::add_to_world(BodyRec& b) {
    world->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.world_index = static_cast<std::uint32_t>(world_bodies.size());
    world_bodies.push_back(b.slot);
    tree_insert(*b.rb, QueryTree::Moving);
}

void PhysicsWorld::Impl::remove_from_world(BodyRec& b) {
    if (b.world_index == kNone) return;
    tree_remove(*b.rb);
    world->removeRigidBody(b.rb.get());
    const std::uint32_t last = world_bodies.back();
    world_bodies[b.world_index] = last;
    bodies[last]->world_index = b.world_index;
    world_bodies.pop_back();
    b.world_index = kNone;
}

void PhysicsWorld::Impl::wake_body(BodyRec& b) {
    if (b.rest_group >= 0 && rest_groups[b.rest_group].parked) return_group(b.rest_group, false);
    b.rb->activate(true);
}

namespace {

// Takes the bodies out of the dynamics world into the resting tree. Their pairs go first, in
// one pass over the pair cache, so the library need not search it again for each proxy.
template <class Impl>
void park(Impl& w, std::span<const std::uint32_t> slots) {
    if (slots.empty()) return;
    auto leaving = [&](const btBroadphaseProxy* p) {
        const Tag* t = static_cast<const Tag*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
        if (!t || t->kind != TagKind::Body) return false;
        const BodyRec& b = *w.bodies[t->slot];
        return b.rest_group >= 0 && w.rest_groups[b.rest_group].parked && b.world_index != kNone;
    };
    w.scratch_pairs.clear();
    btBroadphasePairArray& pairs = w.pair_cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (leaving(pairs[i].m_pProxy0) || leaving(pairs[i].m_pProxy1))
            w.scratch_pairs.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
    for (const auto& [a, b] : w.scratch_pairs) w.pair_cache->removeOverlappingPair(a, b, w.dispatcher.get());
    w.pair_cache->pairs_gone = true;
    for (std::uint32_t slot : slots) {
        BodyRec& b = *w.bodies[slot];
        btRigidBody& rb = *b.rb;
        w.remove_from_world(b);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b.prev = rb.getWorldTransform();
        b.pre_lin = b.pre_ang = btVector3(0, 0, 0);
        w.tree_insert(rb, QueryTree::Resting);
    }
    w.pair_cache->pairs_gone = false;
}

} // namespace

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
        group.dozing_steps = 0;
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
        group.dozing_steps = 0;
        for (std::uint32_t slot : group.bodies) {
            BodyRec& b = *bodies[slot];
            tree_remove(*b.rb);
            add_to_world(b);
            b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
            b.prev = b.rb->getWorldTransform();
            b.moved = true;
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
    if (group.parked) tree_remove(*b.rb);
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
        RestGroup& group = rest_groups[g];
        bool woke = false;
        for (std::uint32_t slot : group.bodies) {
            const BodyRec& b = *bodies[slot];
            woke = woke || b.active_before || b.rb->isActive();
        }
        if (woke) {
            dissolve_group(g);
            dozing_groups[i] = dozing_groups.back();
            dozing_groups.pop_back();
            continue;
        }
        if (++group.dozing_steps < kDozeSteps) { ++i; continue; }
        // anything awake near? then look again a while later
        bool near = false;
        for (std::uint32_t slot : group.bodies) {
            btVector3 lo, hi;
            bodies[slot]->rb->getAabb(lo, hi);
            overlapping(lo, hi, false);
            for (btCollisionObject* o : candidates) {
                const Tag* t = static_cast<const Tag*>(o->getUserPointer());
                if (!o->isActive() || o->isStaticObject()) continue;
                if (t && t->owner != kNone && bodies[t->owner]->rest_group == g) continue;
                near = true;
                break;
            }
            if (near) break;
        }
        if (near) {
            group.dozing_steps = kDozeSteps / 2;
            ++i;
            continue;
        }
        group.parked = true;
        dozing_groups[i] = dozing_groups.back();
        dozing_groups.pop_back();
        park(*this, group.bodies);
    }
}

void PhysicsWorld::Impl::wake_resting_near_awake() {
    if (resting_tree.empty()) return;
    settle_trees();
    scratch_bodies.clear(); // groups to bring back
    auto check = [&](const btCollisionObject& o, std::uint32_t owner) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        if (!p) return;
        const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
        const btDbvtNode* root = resting_tree.m_root;
        walk_stack.clear();
        walk_stack.push_back(root);
        while (!walk_stack.empty()) {
            const btDbvtNode* n = walk_stack.back();
            walk_stack.pop_back();
            const btVector3& a = n->volume.Mins();
            const btVector3& b = n->volume.Maxs();
            if (a.x() > hi.x() || b.x() < lo.x() || a.y() > hi.y() || b.y() < lo.y() || a.z() > hi.z() || b.z() < lo.z())
                continue;
            if (n->isinternal()) {
                walk_stack.push_back(n->childs[0]);
                walk_stack.push_back(n->childs[1]);
                continue;
            }
            const Tag* t = static_cast<const Tag*>(static_cast<const btCollisionObject*>(n->data)->getUserPointer());
            if (!t || t->slot == owner) continue;
            const int g = bodies[t->slot]->rest_group;
            if (g >= 0 && std::find(scratch_bodies.begin(), scratch_bodies.end(), std::uint32_t(g)) == scratch_bodies.end())
                scratch_bodies.push_back(static_cast<std::uint32_t>(g));
        }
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
