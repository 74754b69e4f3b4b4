// Materials at contacts and the contact events of each step.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>

namespace nt {

const PhysicsMaterial& PhysicsWorld::Impl::material_at(const btCollisionObject* o, int index) const {
    static const PhysicsMaterial kDefault{};
    const std::uint32_t s = shape_on(o, index);
    return s == kNone ? kDefault : shapes[s]->mat;
}

void PhysicsWorld::Impl::apply_materials() {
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

Vec3 PhysicsWorld::Impl::pre_velocity_at(const btCollisionObject* o, const btVector3& p) const {
    const Tag* t = static_cast<const Tag*>(o->getUserPointer());
    if (!t || t->owner == kNone) return Vec3(0.0f);
    const BodyRec& b = *bodies[t->owner];
    const btVector3 r = p - b.prev.getOrigin();
    return nt_vec(b.pre_lin + b.pre_ang.cross(r));
}

void PhysicsWorld::Impl::collect_events() {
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

ContactEvent PhysicsWorld::Impl::collision_event(const PairRec& p) {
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

void PhysicsWorld::Impl::drop_pairs(std::uint32_t slot, std::vector<ContactEvent>* exits) {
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

void PhysicsWorld::Impl::drop_body_pairs(BodyRec& b) {
    for (std::uint32_t s : b.shapes) drop_pairs(s, nullptr);
}

std::span<const ContactEvent> PhysicsWorld::contact_events() const { return impl_->events; }
std::span<const ContactPoint> PhysicsWorld::contact_points() const { return impl_->points; }

void PhysicsWorld::drop_contacts(ShapeId id, std::vector<ContactEvent>& exits) {
    if (!impl_->shape(id)) return;
    impl_->drop_pairs(id.slot, &exits);
}

std::size_t PhysicsWorld::contact_pair_count() const { return impl_->prev_pairs.size(); }

} // namespace nt
