// Materials at contacts and the contact events of each step. Pairs in contact are kept in a
// table from step to step: a step looks only at the pairs the narrow phase reports and at
// those that touched in the step before, never at pairs of bodies resting out of the world.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

namespace nt {

// --- the pair table ---

PairTable::PairTable() {
    // The slot count must be a power of two, because probing wraps with a mask. The 512 reserved
    // records are as many as this size holds before it grows.
    slots_.resize(1024);
    pool_.reserve(512);
    free_.reserve(512);
}

std::size_t PairTable::home(std::uint64_t key) const {
    // The product mixes the key's bits upwards, so the low 29 bits, the least mixed, are dropped
    // before the mask picks a slot.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 29) & (slots_.size() - 1);
}

std::uint32_t PairTable::find(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    // Linear probing that stops at the key or at the first empty slot. It ends because insert
    // keeps at least half of the slots empty. Key 0 marks an empty slot, so a real key must not be
    // 0.
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        if (slots_[i].key == key) return slots_[i].index;
        if (slots_[i].key == 0) return kMissing;
    }
}

std::uint32_t PairTable::insert(std::uint64_t key) {
    // The caller must have checked that the key is absent, as touched does. Of 1024 slots 512 can
    // be filled; the 513th insert doubles the table first.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    std::uint32_t index;
    if (!free_.empty()) {
        // Record indices stay fixed for the life of a pair, even when slots move, which lets the
        // lists of pairs hold plain indices.
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    // A reused record still holds the data of its last pair, so it is reset before the key is set.
    pool_[index] = PairRec{};
    pool_[index].key = key;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(key);
    while (slots_[i].key != 0) i = (i + 1) & mask;
    slots_[i] = Slot{key, index};
    ++used_;
    return index;
}

void PairTable::erase(std::uint32_t index) {
    const std::uint64_t key = pool_[index].key;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(key);
    while (slots_[i].key != key) {
        // The key is not in the table, so neither the slots nor the free list change.
        if (slots_[i].key == 0) return;
        i = (i + 1) & mask;
    }
    // close the gap: move back any later entry whose home lies at or before the hole
    for (std::size_t j = (i + 1) & mask; slots_[j].key != 0; j = (j + 1) & mask) {
        const std::size_t k = home(slots_[j].key);
        // True when the entry's home lies after the hole i and up to its own place j, with
        // wrap-around; such an entry can still be found and stays. With the hole at 5 and an entry
        // at 7, home 6 stays, while home 4 or 5 moves to 5 and leaves 7 as the new hole. Without
        // this, find would stop at the hole and miss later entries.
        const bool between = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (between) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot{};
    free_.push_back(index);
    --used_;
}

void PairTable::grow() {
    // Doubling keeps the size a power of two. After the swap, old holds the filled slots and
    // slots_ the empty ones. Each entry is placed again because the wider mask can change its
    // home; the records are not touched.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.key == 0) continue;
        std::size_t i = home(s.key);
        while (slots_[i].key != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

// --- materials ---

const PhysicsMaterial& PhysicsWorld::Impl::material_at(const btCollisionObject* o, int index) const {
    // Static, so the returned reference stays valid after the call.
    static const PhysicsMaterial kDefault{};
    const std::uint32_t s = shape_on(o, index);
    return s == kNone ? kDefault : shapes[s]->mat;
}

// Must run between the narrow phase, which fills the manifolds, and the solver, which reads the
// combined values. Pairs without a custom material keep what Bullet made of the square roots set
// by update_body_material_flag.
void PhysicsWorld::Impl::apply_materials() {
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int c = m->getNumContacts();
        if (c == 0) continue;
        const Tag* t0 = static_cast<const Tag*>(m->getBody0()->getUserPointer());
        const Tag* t1 = static_cast<const Tag*>(m->getBody1()->getUserPointer());
        if (!t0 || !t1 || !(t0->custom_material || t1->custom_material)) continue;
        // With both sides inactive the contact is not being solved, so its values do not matter in
        // this step.
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        for (int k = 0; k < c; ++k) {
            btManifoldPoint& p = m->getContactPoint(k);
            // Looked up for each point, since points of one manifold may lie on different children
            // of a compound with different materials.
            const PhysicsMaterial& a = material_at(m->getBody0(), p.m_index0);
            const PhysicsMaterial& b = material_at(m->getBody1(), p.m_index1);
            p.m_combinedFriction = combine_values(a.dynamic_friction, a.friction_combine, b.dynamic_friction, b.friction_combine);
            p.m_combinedRestitution = combine_values(a.bounciness, a.bounce_combine, b.bounciness, b.bounce_combine);
        }
    }
}

// --- trigger overlaps of primitives ---

namespace {

bool primitive(int type) {
    // These are the types solid_of can turn into a Solid. Its default case casts to a capsule, so
    // a type added here needs a case there too.
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// A box, or the points within `radius` of the segment a-b (a sphere when a == b).
struct Solid {
    bool box = false;
    btTransform pose;
    btVector3 half{0, 0, 0};
    btVector3 a{0, 0, 0}, b{0, 0, 0};
    float radius = 0;
};

Solid solid_of(const btCollisionObject& o) {
    Solid s;
    const btCollisionShape* cs = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    switch (cs->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        s.box = true;
        s.pose = t;
        // Bullet keeps box extents shrunk by the collision margin; this call returns the full
        // size.
        s.half = static_cast<const btBoxShape*>(cs)->getHalfExtentsWithMargin();
        break;
    case SPHERE_SHAPE_PROXYTYPE:
        s.a = s.b = t.getOrigin();
        s.radius = static_cast<const btSphereShape*>(cs)->getRadius();
        break;
    default: {
        const auto* cap = static_cast<const btCapsuleShape*>(cs);
        btVector3 up(0, 0, 0);
        // The half height leaves out the round caps. A capsule with half height 0.5 and radius 0.3
        // gives a segment of length 1 and a total height of 1.6.
        up[cap->getUpAxis()] = cap->getHalfHeight();
        s.a = t(-up);
        s.b = t(up);
        s.radius = cap->getRadius();
        break;
    }
    }
    return s;
}

// Squared distance between the segments p1-q1 and p2-q2.
float segment_distance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    // Finds the closest points p1 + s * d1 and p2 + t * d2, with s and t held in 0..1. For
    // (0,0,0)-(2,0,0) and (1,1,-1)-(1,1,1), both come out as 0.5 and the squared distance is 1.
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    // Segments of almost no length are treated as points, which keeps a and e out of the divisions
    // below.
    if (a <= 1e-12f && e <= 1e-12f) return r.length2();
    if (a <= 1e-12f) {
        t = btClamped(f / e, 0.0f, 1.0f);
    } else {
        const float c = d1.dot(r);
        if (e <= 1e-12f) {
            s = btClamped(-c / a, 0.0f, 1.0f);
        } else {
            const float b = d1.dot(d2), denom = a * e - b * b;
            // For parallel segments denom is about zero and many pairs of points are equally
            // close, so s starts at 0 and t follows from it.
            s = denom > 1e-12f ? btClamped((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // If the best t lies off the second segment, it is clamped to that end and s is solved
            // again for the fixed end point.
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance between the segment a-b and a box of half extents h at `pose`: the distance
// along the segment is convex and quadratic between the points where it crosses a face plane.
float segment_box_distance2(const btVector3& wa, const btVector3& wb, const btTransform& pose, const btVector3& h) {
    const btMatrix3x3& basis = pose.getBasis();
    // Multiplying a vector by the basis from the left applies its transpose, which brings the
    // segment into the box's own axes; there the faces lie at -h and h.
    const btVector3 a = (wa - pose.getOrigin()) * basis;
    const btVector3 d = (wb - wa) * basis;
    // Room for both ends and up to six crossings, two faces on each of three axes.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces crosses neither, and the division below would blow up.
        if (std::abs(d[i]) < 1e-12f) continue;
        for (float side : {-h[i], h[i]}) {
            const float t = (side - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    // The pieces between neighbouring cuts are examined one by one, so the cuts must be in order.
    for (int i = 1; i < n; ++i) // a handful: insertion
        for (int k = i; k > 0 && cuts[k] < cuts[k - 1]; --k) std::swap(cuts[k], cuts[k - 1]);
    auto at = [&](float t) {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + t * d[i];
            const float over = std::max(0.0f, std::abs(x) - h[i]);
            sum += over * over;
        }
        return sum;
    };
    float best = std::min(at(0), at(1));
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = cuts[k], hi = cuts[k + 1];
        // Crossing an edge or corner gives equal cuts, and the empty piece between them adds
        // nothing.
        if (hi - lo < 1e-9f) continue;
        // Within a piece no face plane is crossed, so the midpoint tells for the whole piece which
        // faces it lies beyond.
        const float mid = 0.5f * (lo + hi);
        float num = 0, den = 0;
        bool outside = false;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + mid * d[i];
            if (std::abs(x) <= h[i]) continue;
            outside = true;
            const float face = x > 0 ? h[i] : -h[i];
            // Setting the derivative of the squared distance to zero gives t = -num / den. With h
            // = 1, a = (1,3,0) and d = (2,-2,0), num is -4 and den 8, so t is 0.5. The point
            // (2,2,0) has squared distance 2, against 4 at either end.
            num += (a[i] - face) * d[i];
            den += d[i] * d[i];
        }
        if (!outside) return 0; // inside the box along this piece
        if (den <= 1e-12f) continue; // the same distance all along it: an end has it
        const float t = btClamped(-num / den, lo, hi);
        best = std::min(best, at(t));
    }
    return best;
}

// Separating axes of two boxes.
bool boxes_overlap(const Solid& p, const Solid& q) {
    const btMatrix3x3& ba = p.pose.getBasis();
    const btMatrix3x3& bb = q.pose.getBasis();
    const btVector3 A[3] = {ba.getColumn(0), ba.getColumn(1), ba.getColumn(2)};
    const btVector3 B[3] = {bb.getColumn(0), bb.getColumn(1), bb.getColumn(2)};
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A[i].dot(B[j]);
            // For nearly parallel edges the cross product axes shrink to almost zero, and rounding
            // could then report a false gap; the small addition guards against that.
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    const btVector3 d = q.pose.getOrigin() - p.pose.getOrigin();
    // The offset between the centres is expressed in the axes of p, and so are the tests that
    // follow.
    const float t[3] = {d.dot(A[0]), d.dot(A[1]), d.dot(A[2])};
    const btVector3& a = p.half;
    const btVector3& b = q.half;
    // Face axes of p. Unrotated cubes of half extent 1 with centres 2.5 apart are separated, since
    // 2.5 exceeds about 2; at exactly 2 they touch, which counts as an overlap.
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) > a[i] + b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(tj) > a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j] + b[j]) return false;
    }
    // The nine axes made from one edge of each box catch boxes that pass edge to edge, where no
    // face axis separates them.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Whether two primitives overlap or touch.
bool overlap(const btCollisionObject& x, const btCollisionObject& y) {
    const Solid p = solid_of(x), q = solid_of(y);
    // Spheres and capsules are both segments with a radius, so three tests cover every pairing.
    // Squared distances are compared with squared radii, which avoids a root.
    if (p.box && q.box) return boxes_overlap(p, q);
    if (p.box) return segment_box_distance2(q.a, q.b, p.pose, p.half) <= q.radius * q.radius;
    if (q.box) return segment_box_distance2(p.a, p.b, q.pose, q.half) <= p.radius * p.radius;
    const float r = p.radius + q.radius;
    return segment_distance2(p.a, p.b, q.a, q.b) <= r * r;
}

} // namespace

void PhysicsWorld::Impl::near_callback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    Impl& w = *static_cast<Dispatcher&>(d).impl;
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Tag* t0 = static_cast<const Tag*>(o0->getUserPointer());
    const Tag* t1 = static_cast<const Tag*>(o1->getUserPointer());
    // Triggers need a yes or no and no contact points, so pairs of primitives are tested here and
    // queued for collect_events. Other trigger shapes go through Bullet's manifolds.
    if (t0 && t1 && (t0->trigger || t1->trigger) && primitive(o0->getCollisionShape()->getShapeType()) &&
        primitive(o1->getCollisionShape()->getShapeType())) {
        const std::uint32_t s0 = w.shape_on(o0, -1), s1 = w.shape_on(o1, -1);
        if (s0 == kNone || s1 == kNone || s0 == s1) return;
        // With both objects inactive the overlap is not tested again; the entry asks
        // collect_events to keep the pair if it is already known.
        if (!o0->isActive() && !o1->isActive()) w.trigger_touches.push_back({s0, s1, true});
        else if (overlap(*o0, *o1)) w.trigger_touches.push_back({s0, s1, false});
        // Leaving here means no manifold is made for the pair, so it is not also found through the
        // manifolds.
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// --- events ---

Vec3 PhysicsWorld::Impl::pre_velocity_at(const btCollisionObject* o, const btVector3& p) const {
    const Tag* t = static_cast<const Tag*>(o->getUserPointer());
    // An object without an owning body counts as standing still.
    if (!t || t->owner == kNone) return Vec3(0.0f);
    const BodyRec& b = *bodies[t->owner];
    // The arm starts at prev, the pose stored before the current one, to go with the stored
    // velocities rather than those the solver has changed.
    const btVector3 r = p - b.prev.getOrigin();
    return nt_vec(b.pre_lin + b.pre_ang.cross(r));
}

namespace {

ContactEvent trigger_event(ContactKind kind, ShapeId a, ShapeId b) {
    ContactEvent e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    return e;
}

void unlist(std::vector<std::uint32_t>& list, PairTable& pairs, std::uint32_t index) {
    // Removes in constant time by moving the last entry into the gap: taking pair 4 out of [4, 9,
    // 7] gives [7, 9], and pair 7 now records place 0. This relies on list_index being correct,
    // which holds for the two frozen lists but is not kept for live_pairs.
    const std::uint32_t at = pairs[index].list_index;
    const std::uint32_t last = list.back();
    list[at] = last;
    pairs[last].list_index = at;
    list.pop_back();
}

} // namespace

void PhysicsWorld::Impl::touched(std::uint32_t s0, std::uint32_t s1, bool trigger, const btPersistentManifold* m) {
    const std::uint64_t key = pair_key(s0, s1);
    std::uint32_t i = pairs.find(key);
    if (i == PairTable::kMissing) {
        // insert can enlarge the pool and move its records, so the reference is taken after it.
        i = pairs.insert(key);
        PairRec& p = pairs[i];
        p.s0 = s0;
        p.s1 = s1;
        p.trigger = trigger;
        p.seen = step_count;
        // Each pair found goes into found_pairs, which becomes live_pairs at the end of the step.
        found_pairs.push_back(i);
        found_events.push_back(trigger ? trigger_event(ContactKind::TriggerEnter, shape_id(s0), shape_id(s1))
                                       : collision_event(s0, s1, m));
        return;
    }
    PairRec& p = pairs[i];
    if (p.seen == step_count) return; // another manifold of the same two shapes
    // A frozen pair that is reported again returns to the live ones. It was in the table all
    // along, so no second Enter is sent.
    if (p.frozen) {
        unlist(p.trigger ? frozen_triggers : frozen_pairs, pairs, i);
        p.frozen = false;
    }
    p.seen = step_count;
    found_pairs.push_back(i);
    // Solid pairs send an event on first touch and none while they stay together.
    if (p.trigger) found_events.push_back(trigger_event(ContactKind::TriggerStay, shape_id(p.s0), shape_id(p.s1)));
}

// Runs once per step on the results of the narrow phase: first the pairs found now, then the
// frozen triggers, then last step's pairs that were not found. The event list starts with the
// exits, followed by enters and stays.
void PhysicsWorld::Impl::collect_events() {
    events.clear();
    points.clear();
    found_events.clear();
    found_pairs.clear();
    for (const TriggerTouch& t : trigger_touches) {
        // both asleep: the pair stays as it was
        if (t.keep && pairs.find(pair_key(t.s0, t.s1)) == PairTable::kMissing) continue;
        touched(t.s0, t.s1, true, nullptr);
    }
    trigger_touches.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int c = m->getNumContacts();
        if (c == 0) continue;
        const Tag* t0 = static_cast<const Tag*>(m->getBody0()->getUserPointer());
        const Tag* t1 = static_cast<const Tag*>(m->getBody1()->getUserPointer());
        if (!t0 || !t1) continue;
        const bool trig = t0->trigger || t1->trigger;
        // A trigger needs real contact, while solid shapes count as touching within
        // kTouchDistance, as Bullet keeps points that are still slightly apart.
        const float limit = trig ? 0.0f : kTouchDistance;
        int hit = -1;
        for (int k = 0; k < c; ++k)
            if (m->getContactPoint(k).getDistance() <= limit) { hit = k; break; }
        if (hit < 0) continue;
        // The first point close enough decides which two shapes the whole manifold is reported
        // for.
        const btManifoldPoint& p = m->getContactPoint(hit);
        const std::uint32_t s0 = shape_on(m->getBody0(), p.m_index0);
        const std::uint32_t s1 = shape_on(m->getBody1(), p.m_index1);
        if (s0 == kNone || s1 == kNone || s0 == s1) continue;
        touched(s0, s1, trig, m);
    }
    // trigger pairs of resting bodies stay as they were
    for (std::uint32_t i : frozen_triggers) {
        // This runs before the loop below freezes more pairs, and that loop sends its own Stay, so
        // a newly frozen trigger is reported once.
        const PairRec& p = pairs[i];
        found_events.push_back(trigger_event(ContactKind::TriggerStay, shape_id(p.s0), shape_id(p.s1)));
    }
    // pairs that touched in the last step and no longer do
    for (std::uint32_t i : live_pairs) {
        PairRec& p = pairs[i];
        if (p.seen == step_count) continue;
        // A pair with a resting shape may go unreported although the shapes still touch, so it is
        // set aside instead of being ended.
        if (resting(p.s0) || resting(p.s1)) {
            std::vector<std::uint32_t>& frozen = p.trigger ? frozen_triggers : frozen_pairs;
            p.frozen = true;
            p.list_index = static_cast<std::uint32_t>(frozen.size());
            frozen.push_back(i);
            if (p.trigger) found_events.push_back(trigger_event(ContactKind::TriggerStay, shape_id(p.s0), shape_id(p.s1)));
            continue;
        }
        if (p.trigger) events.push_back(trigger_event(ContactKind::TriggerExit, shape_id(p.s0), shape_id(p.s1)));
        // Solid pairs end without an event. The index left in live_pairs does no harm, because
        // that list is swapped out below and cleared at the start of the next call.
        pairs.erase(i);
    }
    events.insert(events.end(), found_events.begin(), found_events.end());
    live_pairs.swap(found_pairs);
}

ContactEvent PhysicsWorld::Impl::collision_event(std::uint32_t s0, std::uint32_t s1, const btPersistentManifold* m) {
    ContactEvent e;
    e.kind = ContactKind::CollisionEnter;
    e.a = shape_id(s0);
    e.b = shape_id(s1);
    // The event refers to its points by a range in the shared list, which collect_events clears on
    // its next run.
    e.first_point = static_cast<std::uint32_t>(points.size());
    btVector3 impulse(0, 0, 0);
    bool first = true;
    for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& cp = m->getContactPoint(k);
        // The impulse is summed before the distance check, so it includes points that are not
        // listed. The normal points from the second body to the first, so this is the push on e.a.
        impulse += cp.m_normalWorldOnB * cp.getAppliedImpulse();
        if (cp.getDistance() > kTouchDistance) continue;
        const btVector3 at = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
        if (first) {
            // Velocity of the second body minus the first, at the first listed point. A body
            // falling at (0,-5,0) onto a still one gives (0,5,0) if the faller is first.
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

void PhysicsWorld::Impl::thaw_pairs() {
    for (std::vector<std::uint32_t>* list : {&frozen_pairs, &frozen_triggers}) {
        for (std::size_t k = 0; k < list->size();) {
            const std::uint32_t i = (*list)[k];
            PairRec& p = pairs[i];
            // k moves on past pairs that stay frozen, but not after unlist, which puts the last
            // entry into place k, where it still has to be checked.
            if (resting(p.s0) || resting(p.s1)) { ++k; continue; }
            unlist(*list, pairs, i);
            p.frozen = false;
            live_pairs.push_back(i); // looked at again in the next step
        }
    }
}

void PhysicsWorld::Impl::drop_pairs(std::uint32_t slot, std::vector<ContactEvent>* exits) {
    // Both tests and removes: the event is built before erase gives the record up, and
    // std::erase_if calls it once for each entry.
    auto drop = [&](std::uint32_t i) {
        const PairRec& p = pairs[i];
        if (p.s0 != slot && p.s1 != slot) return false;
        if (exits && p.trigger) exits->push_back(trigger_event(ContactKind::TriggerExit, shape_id(p.s0), shape_id(p.s1)));
        pairs.erase(i);
        return true;
    };
    std::erase_if(live_pairs, drop);
    for (std::vector<std::uint32_t>* list : {&frozen_pairs, &frozen_triggers}) {
        std::erase_if(*list, drop);
        // erase_if shifts the remaining entries, so their recorded places are renumbered;
        // otherwise a later unlist would remove the wrong pair.
        for (std::size_t k = 0; k < list->size(); ++k) pairs[(*list)[k]].list_index = static_cast<std::uint32_t>(k);
    }
}

// The span points into the event list itself, so it is good until the next step's events are
// collected.
std::span<const ContactEvent> PhysicsWorld::contact_events() const { return impl_->events; }
std::span<const ContactPoint> PhysicsWorld::contact_points() const { return impl_->points; }

void PhysicsWorld::drop_contacts(ShapeId id, std::vector<ContactEvent>& exits) {
    if (!impl_->shape(id)) return;
    impl_->drop_pairs(id.slot, &exits);
}

std::size_t PhysicsWorld::contact_pair_count() const {
    // Between steps a pair is in exactly one of these lists, so the sum counts none twice.
    return impl_->live_pairs.size() + impl_->frozen_pairs.size() + impl_->frozen_triggers.size();
}

} // namespace nt
