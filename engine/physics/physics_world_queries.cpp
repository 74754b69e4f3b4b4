// Query structures and the casts and overlap queries that walk them.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace nt {

namespace {

// Answers ray casts, sphere and capsule sweeps and sphere overlaps, and maintains the structures
// they search. Collision objects sit in a tree for fixed ones, a tree with padded boxes for moving
// ones, or a flat list for very large ones, and each object's tag records which one holds it and
// where. A query walks the three with a cheap box or segment test, filters what it finds by tag,
// and then runs a precise test whose callback filters again by shape and keeps the result. The
// walk stack, candidate arrays and query object belong to the world and are reused from one query
// to the next, even though the queries are const.
bool shape_passes(const PhysicsWorld::Impl& w, const QueryFilter& f, std::uint32_t s) {
    if (s == kNone) return false;
    const ShapeRec& r = *w.shapes[s];
    if (!mask_has(f.mask, r.layer)) return false;
    if (f.ignore_shape && f.ignore_shape.slot == s) return false;
    if (r.trigger && f.triggers == TriggerHits::Ignore) return false;
    return true;
}

// Rejects an object from its tag alone, before any costly geometry test. The layer is checked here
// just for tags of kind Shape; other objects can carry several shapes with different layers, so
// shape_passes decides for them once the shape that was hit is known.
bool object_passes(const QueryFilter& f, const btCollisionObject* o) {
    const Tag* t = static_cast<const Tag*>(o->getUserPointer());
    if (!t || t->no_solid) return false;
    if (t->trigger && f.triggers == TriggerHits::Ignore) return false;
    if (f.ignore_body && t->owner == f.ignore_body.slot) return false;
    if (t->kind == TagKind::Shape && !mask_has(f.mask, t->layer)) return false;
    return true;
}

// Needs a real slot, not kNone, since s is used as an index at once. Generations are read at the
// time of the hit, so the ids handed out match the current records. A shape without a body gets an
// empty body id and a null user pointer.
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
    // Slab test in box space: tmin is the latest entry over the three axes and tmax the earliest
    // exit. With half size 1, f = -3 and d = 4 on one axis, entry is (-1 + 3) / 4 = 0.5 and exit
    // is (1 + 3) / 4 = 1.
    float tmin = 0, tmax = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces, so dividing by d would blow up. A start outside the slab
        // can never enter it, and a start inside leaves this axis without any say.
        if (std::abs(d[i]) < 1e-12f) {
            if (f[i] < -half[i] || f[i] > half[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-half[i] - f[i]) * inv, t2 = (half[i] - f[i]) * inv;
        float s = -1;
        // Moving toward negative values enters through the positive face, so the order of the two
        // crossings and the sign of the normal both flip.
        if (t1 > t2) { std::swap(t1, t2); s = 1; }
        // The strict comparison against a tmin of 0 leaves axis at -1 when no face is entered
        // after the start, which covers a start inside the box or on its surface.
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

// Solves a*t*t + 2*b*t + k = 0 for the distance to the centre being r, and takes the smaller root,
// which is the entry point. For r = 1 at the origin and a segment from x = -3 to x = 1: a = 16, b
// = -12, k = 8, disc = 16, so t = (12 - 4) / 16 = 0.5, at x = -1.
bool ray_sphere(const btVector3& c, float r, const btVector3& from, const btVector3& to, float& frac) {
    const btVector3 d = to - from;
    const float a = d.dot(d);
    const btVector3 m = from - c;
    const float b = m.dot(d);
    const float k = m.dot(m) - r * r;
    // k <= 0 means the start is inside or on the surface; a <= 0 means a segment of no length,
    // which would divide by zero below.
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
        // Finds the point of the core segment nearest to the start. When p0 and p1 coincide, dd is
        // 0 and the capsule is treated as a sphere around p0.
        const float u = dd > 0 ? btClamped((from - p0).dot(axis) / dd, 0.0f, 1.0f) : 0.0f;
        if ((from - (p0 + axis * u)).length2() <= r * r) return false;
    }
    // Fractions end at 1, so 2 stands for no hit yet.
    float best = 2;
    btVector3 best_n(0, 0, 0);
    float t;
    // Both end spheres are tested whole rather than as half caps. The parts buried in the cylinder
    // are reached later than the capsule's outer surface, so keeping the smallest fraction
    // discards them.
    if (ray_sphere(p0, r, from, to, t) && t < best) { best = t; best_n = from.lerp(to, t) - p0; }
    if (ray_sphere(p1, r, from, to, t) && t < best) { best = t; best_n = from.lerp(to, t) - p1; }
    // the side: across the axis (a long axis loses no precision this way)
    const float len = std::sqrt(dd);
    if (len > 0) {
        const btVector3 u = axis / len;
        const btVector3 n = to - from, m = from - p0;
        // Removing the part along the axis turns the cylinder into a circle of radius r in the
        // plane across it, solved with the same quadratic as ray_sphere.
        const btVector3 mp = m - u * m.dot(u), np = n - u * n.dot(u);
        const float a = np.dot(np);
        // A segment parallel to the axis has no motion across it and can enter just through the
        // end spheres.
        if (a > 1e-12f) {
            const float b = mp.dot(np), c = mp.dot(mp) - r * r;
            const float disc = b * b - a * c;
            if (disc >= 0) {
                t = (-b - std::sqrt(disc)) / a;
                // The quadratic describes an endless cylinder, so a hit counts only between the
                // two end points, from 0 to len along the axis. Past them the end spheres are the
                // surface.
                const float along = (m + n * t).dot(u);
                if (t >= 0 && t <= 1 && along >= 0 && along <= len && t < best) {
                    best = t;
                    best_n = mp + np * t;
                }
            }
        }
    }
    if (best > 1) return false;
    frac = best;
    normal = best_n.normalized();
    return true;
}

// A sphere of radius r swept from -> to against a box: the nearest contact with the box grown by
// r (its faces pushed out by r, its edges and corners rounded), in fractions of the segment.
// A sphere that starts touching the box does not hit it. `point` is the contact on the box.
bool sphere_box(const btTransform& t, const btVector3& half, float r, const btVector3& from, const btVector3& to,
                float& frac, btVector3& normal, btVector3& point) {
    const btMatrix3x3& basis = t.getBasis();
    const btVector3 f = (from - t.getOrigin()) * basis;
    const btVector3 d = (to - from) * basis;
    {
        btVector3 c = f;
        // Clamping the start to the box gives the nearest point of the box, and the start is
        // rejected if that point is within r.
        for (int i = 0; i < 3; ++i) c[i] = btClamped(c[i], -half[i], half[i]);
        if ((f - c).length2() <= r * r) return false;
    }
    float best = 2;
    btVector3 n(0, 0, 0), centre(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) continue;
        const float s = d[i] < 0 ? 1.0f : -1.0f; // the face the sphere moves toward
        // The sphere's centre meets the face plane pushed out by r. With half size 1, r = 0.5, f =
        // -3 and d = 4, s is -1 and tt = (-1.5 + 3) / 4 = 0.375, where the centre is at -1.5.
        const float tt = (s * (half[i] + r) - f[i]) / d[i];
        if (tt < 0 || tt > 1 || tt >= best) continue;
        const btVector3 p = f + d * tt;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        // The flat part of the grown box reaches no further than the original face. Beyond it the
        // surface is rounded and belongs to the edge capsules below.
        if (std::abs(p[j]) > half[j] || std::abs(p[k]) > half[k]) continue;
        best = tt;
        n.setZero();
        n[i] = s;
        centre = p;
    }
    // the rounded edges (their end spheres are the rounded corners)
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        // The two bits of e choose the signs along j and k, giving the four edges parallel to axis
        // i and twelve over the outer loop.
        for (int e = 0; e < 4; ++e) {
            btVector3 a(0, 0, 0);
            a[j] = e & 1 ? half[j] : -half[j];
            a[k] = e & 2 ? half[k] : -half[k];
            btVector3 b = a;
            a[i] = -half[i];
            b[i] = half[i];
            float tt;
            btVector3 en;
            // Each edge is a capsule of radius r, met by the centre's path in box space. The
            // shared best keeps whichever comes first, face or edge.
            if (ray_capsule(a, b, r, f, f + d, tt, en) && tt < best) {
                best = tt;
                n = en;
                centre = f + d * tt;
            }
        }
    }
    if (best > 1) return false;
    frac = best;
    normal = basis * n;
    // n has unit length, so stepping back by r from the centre lands on the box itself. This is
    // done in box space, and t then takes the point to the world.
    point = t(centre - n * r);
    return true;
}

// A primitive the ray tests exactly; anything else goes through the library's test of one object.
bool primitive(int type) {
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// The nearest hit of one ray over the objects it is offered.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    // The world and the filter are held by reference, so both must outlive the callback.
    const PhysicsWorld::Impl& w;
    const QueryFilter& f;
    btTransform from_t, to_t;
    btVector3 from, to;
    // Stays kNone until a hit is accepted; callers use it to tell a miss from a hit.
    std::uint32_t shape = kNone;
    btVector3 normal{0, 0, 0};
    ClosestRay(const PhysicsWorld::Impl& wi, const QueryFilter& fi, const btVector3& a, const btVector3& b)
        : w(wi), f(fi), from(a), to(b) {
        from_t.setIdentity();
        from_t.setOrigin(a);
        to_t.setIdentity();
        to_t.setOrigin(b);
    }
    // The object passed the filter.
    void test(const btCollisionObject* o) {
        const btCollisionShape* cs = o->getCollisionShape();
        const int type = cs->getShapeType();
        if (!primitive(type)) {
            // The library reports back through addSingleResult, so both routes update the same
            // fraction, shape and normal, and either can be cut short by a hit from the other.
            btCollisionWorld::rayTestSingle(from_t, to_t, const_cast<btCollisionObject*>(o), cs, o->getWorldTransform(), *this);
            return;
        }
        const std::uint32_t s = w.shape_on(o, -1);
        if (!shape_passes(w, f, s)) return;
        const btTransform& t = o->getWorldTransform();
        float frac = 2;
        btVector3 n;
        bool hit = false;
        if (type == BOX_SHAPE_PROXYTYPE) {
            // The library's box keeps its half extents reduced by the collision margin; this call
            // gives the full size, so the ray meets the real faces.
            hit = ray_box(t, static_cast<const btBoxShape*>(cs)->getHalfExtentsWithMargin(), from, to, frac, n);
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            hit = ray_sphere(t.getOrigin(), static_cast<const btSphereShape*>(cs)->getRadius(), from, to, frac);
            if (hit) n = (from.lerp(to, frac) - t.getOrigin()).normalized();
        } else {
            const auto* cap = static_cast<const btCapsuleShape*>(cs);
            btVector3 up(0, 0, 0);
            // The half height is half the distance between the end sphere centres, without the
            // caps, so t(-up) and t(up) are the ends of the core segment.
            up[cap->getUpAxis()] = cap->getHalfHeight();
            hit = ray_capsule(t(-up), t(up), cap->getRadius(), from, to, frac, n);
        }
        // On a tie the object met first wins, so the walk order decides. As the fraction starts at
        // 1, a hit exactly at the end of the ray is not counted.
        if (hit && frac < m_closestHitFraction) {
            m_closestHitFraction = frac;
            m_collisionObject = o;
            shape = s;
            normal = n;
        }
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        // The index tells shape_on which part of the object was struck; -1 stands for an object
        // reported without parts.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const std::uint32_t s = w.shape_on(r.m_collisionObject, index);
        // Returning the unchanged fraction leaves the ray at its current length, so a filtered
        // shape does not hide one behind it.
        if (!shape_passes(w, f, s)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        shape = s;
        // A normal given in the object's own space is turned by its rotation alone, since a
        // direction must not pick up the translation.
        normal = normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& w;
    const QueryFilter& f;
    std::span<ShapeHit> out;
    std::span<float> fractions;
    int count = 0;
    // Not set by the constructor. Both must be filled in before the first result, because
    // distances and points are computed from them.
    btVector3 from, to;
    AllRays(const PhysicsWorld::Impl& wi, const QueryFilter& fi, std::span<ShapeHit> o) : w(wi), f(fi), out(o) {}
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
            // Once out is full, a further shape is counted but not stored, so count can run past
            // the size of the span. What is kept is decided by the order of the walk, not by
            // distance.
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
    // This and the hit fields beside it are filled either by the library through addSingleResult
    // or directly by sweep_sphere_primitive.
    std::uint32_t shape = kNone;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    ClosestSweep(const PhysicsWorld::Impl& wi, const QueryFilter& fi) : w(wi), f(fi) {}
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
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // The library can also report pairs that are close but still apart, with a positive
        // distance. Touching at exactly 0 counts as an overlap.
        if (cp.getDistance() > 0) return 0;
        // Either side of the pair may be the query object, so the shape and its part index are
        // taken from the opposite side.
        const bool self_first = w0->getCollisionObject() == self;
        const btCollisionObject* other = self_first ? w1->getCollisionObject() : w0->getCollisionObject();
        const std::uint32_t s = w.shape_on(other, self_first ? i1 : i0);
        if (!shape_passes(w, f, s)) return 0;
        const int n = std::min<int>(count, static_cast<int>(out.size()));
        // One shape can produce several contact points; the stored ids are searched so that it is
        // listed once.
        for (int i = 0; i < n; ++i)
            if (out[i].slot == s) return 0;
        if (count < static_cast<int>(out.size())) out[count] = ShapeId{s, w.shapes[s]->gen};
        // Goes on rising when out is full, so a count above out.size() tells the caller that
        // something did not fit.
        ++count;
        return 0;
    }
};

// The zero vector marks an unusable direction, and callers compare against it exactly. A NaN
// length fails the comparison and ends up as zero too.
Vec3 unit_or_zero(const Vec3& d) {
    const float l = glm::length(d);
    return l > 1e-8f ? d / l : Vec3(0.0f);
}

// Boxes of the query structures are widened by this much for the tests that pick candidates,
// so that rounding never drops an object the exact test would hit.
constexpr float kSlack = 1e-4f;
// Moving objects' boxes are this much larger than the objects, so that small moves leave the
// tree alone.
constexpr float kMovingMargin = 0.25f;
// Level geometry at least this large along an axis is kept out of the fixed tree.
constexpr float kLargeExtent = 40.0f;

// [lo, hi] already widened by kSlack.
bool boxes_overlap(const btDbvtVolume& v, const btVector3& lo, const btVector3& hi) {
    const btVector3& a = v.Mins();
    const btVector3& b = v.Maxs();
    return a.x() <= hi.x() && b.x() >= lo.x() && a.y() <= hi.y() && b.y() >= lo.y() && a.z() <= hi.z() && b.z() >= lo.z();
}

// Whether the segment from + t * d, t in [0, limit], passes through the box [lo - grow, hi + grow].
bool segment_meets(const btVector3& lo, const btVector3& hi, const btVector3& grow, const btVector3& from,
                   const btVector3& d, float limit) {
    // The limit is the nearest hit so far, which lets walks skip boxes beyond it. Leaving the
    // slack aside, a box from 4 to 6 with from = 0 and d = 10 is crossed over 0.4 to 0.6: a limit
    // of 1 accepts it and a limit of 0.3 does not.
    float t0 = 0, t1 = limit;
    for (int i = 0; i < 3; ++i) {
        // Growing the box by a swept shape's half size lets the shape be treated as a point.
        const float a = lo[i] - grow[i] - kSlack, b = hi[i] + grow[i] + kSlack;
        if (std::abs(d[i]) < 1e-12f) {
            if (from[i] < a || from[i] > b) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float ta = (a - from[i]) * inv, tb = (b - from[i]) * inv;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

btDbvtVolume volume_of(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

} // namespace

// --- query structures ---

void PhysicsWorld::Impl::tree_insert(btCollisionObject& o, QueryTree tree) {
    Tag& t = *static_cast<Tag*>(o.getUserPointer());
    // An object is in one structure at a time, so inserting it again first takes it out of its
    // current place.
    if (t.tree != QueryTree::None) tree_remove(o);
    btDbvtVolume v = volume_of(o);
    if (tree == QueryTree::Fixed) {
        const btVector3 size = v.Lengths();
        // The size is measured on the world box along its longest axis. A floor of 60 by 1 by 60
        // goes to the list even though it is thin.
        if (std::max({size.x(), size.y(), size.z()}) >= kLargeExtent) {
            tree = QueryTree::Large;
            t.large_index = static_cast<std::uint32_t>(large_objects.size());
            large_objects.push_back(&o);
        } else {
            t.leaf = fixed_tree.insert(v, &o);
            ++fixed_edits;
        }
    } else if (tree == QueryTree::Moving) {
        v.Expand(btVector3(kMovingMargin, kMovingMargin, kMovingMargin));
        t.leaf = moving_tree.insert(v, &o);
    }
    // Records where the object really went, which may be Large though Fixed was asked for.
    // tree_remove and tree_update choose their path from this value.
    t.tree = tree;
}

void PhysicsWorld::Impl::tree_remove(btCollisionObject& o) {
    Tag& t = *static_cast<Tag*>(o.getUserPointer());
    switch (t.tree) {
    case QueryTree::None: return;
    case QueryTree::Fixed:
        fixed_tree.remove(t.leaf);
        ++fixed_edits;
        break;
    case QueryTree::Large: {
        // Removal by swapping: the last entry takes the freed place and its tag learns the new
        // index. Of four objects, removing index 1 moves the one at 3 to 1. This also works when
        // the object is itself the last.
        btCollisionObject* last = large_objects.back();
        large_objects[t.large_index] = last;
        static_cast<Tag*>(last->getUserPointer())->large_index = t.large_index;
        large_objects.pop_back();
        break;
    }
    case QueryTree::Moving: moving_tree.remove(t.leaf); break;
    }
    t.tree = QueryTree::None;
    t.leaf = nullptr;
}

void PhysicsWorld::Impl::tree_update(btCollisionObject& o) {
    Tag& t = *static_cast<Tag*>(o.getUserPointer());
    switch (t.tree) {
    case QueryTree::None: return;
    case QueryTree::Moving: {
        btDbvtVolume v = volume_of(o);
        // The leaf is left alone while its padded box still contains the object. A box at rest in
        // its leaf can shift by 0.1 without touching the tree; a shift past 0.25 reinserts it with
        // fresh padding.
        moving_tree.update(t.leaf, v, kMovingMargin);
        return;
    }
    // A fixed shape that moves keeps moving (a turning prop, a flying trigger): it goes to the
    // moving tree, so the fixed tree is not rebuilt for it.
    case QueryTree::Fixed: tree_insert(o, QueryTree::Moving); return;
    // Going through Fixed again repeats the size check, so the object returns to the list with a
    // new index, or enters the fixed tree if its box has become smaller than the limit.
    case QueryTree::Large: tree_insert(o, QueryTree::Fixed); return;
    }
}

void PhysicsWorld::Impl::update_body_leaves(BodyRec& b) {
    tree_update(*b.rb);
    // Equal counts are taken to mean that the body's own object carries its shapes, so no separate
    // shape objects need updating.
    if (b.shapes.size() == b.children.size()) return;
    for (std::uint32_t si : b.shapes) {
        ShapeRec& s = *shapes[si];
        if (s.object && s.in_world) tree_update(*s.object);
    }
}

// --- queries ---

void PhysicsWorld::Impl::settle_trees() const {
    // Rebuilding waits until a query needs the tree, so a burst of edits costs one rebuild. With
    // 40 leaves it takes 17 edits, as the floor of 16 rules; with 100 leaves it takes 26, more
    // than a quarter.
    if (fixed_edits > 16 && fixed_edits > fixed_tree.m_leaves / 4) {
        fixed_tree.optimizeTopDown();
        fixed_edits = 0;
    }
}

namespace {

// Every query structure in a fixed order: large, fixed, moving.
template <class Test, class Visit>
void walk_all(const PhysicsWorld::Impl& w, Test&& test, Visit&& visit) {
    // Must come before the walk, since a rebuild replaces the inner nodes that the walk follows.
    w.settle_trees();
    // Large objects have no stored box, so it is computed afresh from the current transform at
    // each walk. Coming first, a hit on one can shorten the search through the trees.
    for (const btCollisionObject* o : w.large_objects) {
        const btDbvtVolume v = volume_of(*o);
        if (test(v)) visit(o, v);
    }
    walk(w.fixed_tree, w.walk_stack, test, visit);
    walk(w.moving_tree, w.walk_stack, test, visit);
}

} // namespace

void PhysicsWorld::Impl::overlapping(const btVector3& lo_in, const btVector3& hi_in) const {
    const btVector3 slack(kSlack, kSlack, kSlack);
    const btVector3 lo = lo_in - slack, hi = hi_in + slack;
    // The two arrays run in parallel, index for index, and hold their contents until the next
    // call. Boxes from the moving tree are padded, so callers still need an exact test.
    candidates.clear();
    candidate_boxes.clear();
    walk_all(*this, [&](const btDbvtVolume& v) { return boxes_overlap(v, lo, hi); },
             [&](const btCollisionObject* o, const btDbvtVolume& v) {
                 candidates.push_back(const_cast<btCollisionObject*>(o));
                 candidate_boxes.push_back(v);
             });
}

namespace {

// Rays up to this long pick their candidates by the ray's box, which is cheaper per node than
// the segment test that longer rays use.
constexpr float kShortRay = 20.0f;

// Offers the ray's candidates to `cb` in the order of the query structures.
void offer_ray(const PhysicsWorld::Impl& w, const QueryFilter& f, ClosestRay& cb, float length) {
    auto visit = [&](const btCollisionObject* o, const btDbvtVolume&) {
        if (object_passes(f, o)) cb.test(o);
    };
    // The box stays the same during the walk and does not shrink after a hit; the callback still
    // keeps the nearest.
    if (length <= kShortRay) {
        const btVector3 slack(kSlack, kSlack, kSlack);
        btVector3 lo = cb.from, hi = cb.from;
        lo.setMin(cb.to);
        hi.setMax(cb.to);
        lo -= slack;
        hi += slack;
        walk_all(w, [&](const btDbvtVolume& v) { return boxes_overlap(v, lo, hi); }, visit);
        return;
    }
    // long rays: the segment, cut short at the nearest hit so far
    const btVector3 d = cb.to - cb.from;
    const btVector3 none(0, 0, 0);
    // The fraction is read anew at each test, so every accepted hit narrows what remains of the
    // walk.
    walk_all(w, [&](const btDbvtVolume& v) { return segment_meets(v.Mins(), v.Maxs(), none, cb.from, d, cb.m_closestHitFraction); },
             visit);
}

ShapeHit ray_hit(const PhysicsWorld::Impl& w, const ClosestRay& cb, const Vec3& origin, const Vec3& dir, float length) {
    // Call this just after a hit, since fill_hit indexes by cb.shape. The length must be the one
    // the segment was built with: a fraction of 0.25 on a length of 40 is a distance of 10.
    ShapeHit h;
    fill_hit(w, cb.shape, h);
    h.distance = cb.m_closestHitFraction * length;
    h.point = origin + dir * h.distance;
    h.normal = nt_vec(cb.normal.normalized());
    return h;
}

} // namespace

std::optional<ShapeHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                              const QueryFilter& filter) const {
    const Vec3 dir = unit_or_zero(direction);
    // Written as a negation so that a NaN distance is refused as well.
    if (dir == Vec3(0.0f) || !(max_distance > 0)) return std::nullopt;
    // The cap keeps the end point finite when the caller passes an infinite distance.
    max_distance = std::min(max_distance, 1e6f);
    ClosestRay cb(*impl_, filter, bt(origin), bt(origin + dir * max_distance));
    offer_ray(*impl_, filter, cb, max_distance);
    if (cb.shape == kNone) return std::nullopt;
    return ray_hit(*impl_, cb, origin, dir, max_distance);
}

int PhysicsWorld::raycast_batch(std::span<const RayQuery> rays, std::span<std::optional<ShapeHit>> out,
                                const QueryFilter& filter) const {
    const Impl& w = *impl_;
    int hits = 0;
    // a long batch goes in parts, each one walk of the trees
    constexpr std::size_t kPart = 32;
    // The shorter span sets how many rays are handled. Seventy rays go in parts of 32, 32 and 6.
    for (std::size_t first = 0; first < std::min(rays.size(), out.size()); first += kPart) {
        const std::size_t n = std::min({kPart, rays.size() - first, out.size() - first});
        Vec3 dirs[kPart];
        float lengths[kPart];
        // Starts inside out, so the first ray's end points replace both corners.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            const RayQuery& r = rays[first + i];
            out[first + i].reset();
            dirs[i] = unit_or_zero(r.direction);
            lengths[i] = r.max_distance > 0 ? std::min(r.max_distance, 1e6f) : 0.0f;
            // The ray's result has already been reset and stays empty. Keeping it out of the box
            // avoids widening the shared walk for nothing.
            if (dirs[i] == Vec3(0.0f) || !(lengths[i] > 0)) continue;
            const btVector3 a = bt(r.origin), b = bt(r.origin + dirs[i] * lengths[i]);
            lo.setMin(a);
            lo.setMin(b);
            hi.setMax(a);
            hi.setMax(b);
            any = true;
        }
        if (!any) continue;
        // One walk for the box around every ray; then each ray tries the candidates its own
        // segment meets, in the order a single ray meets them.
        w.overlapping(lo, hi);
        // Drops filtered objects once for the whole part. Both arrays are packed together to keep
        // their indices matched, and kept never passes c, so no unread entry is overwritten.
        std::size_t kept = 0;
        for (std::size_t c = 0; c < w.candidates.size(); ++c) {
            if (!object_passes(filter, w.candidates[c])) continue;
            w.candidates[kept] = w.candidates[c];
            w.candidate_boxes[kept] = w.candidate_boxes[c];
            ++kept;
        }
        const btVector3 none(0, 0, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (dirs[i] == Vec3(0.0f) || !(lengths[i] > 0)) continue;
            const RayQuery& r = rays[first + i];
            ClosestRay cb(w, filter, bt(r.origin), bt(r.origin + dirs[i] * lengths[i]));
            const btVector3 d = cb.to - cb.from;
            for (std::size_t c = 0; c < kept; ++c) {
                const btDbvtVolume& v = w.candidate_boxes[c];
                // Candidates keep the walk order, so ties resolve as they do in raycast.
                if (segment_meets(v.Mins(), v.Maxs(), none, cb.from, d, cb.m_closestHitFraction)) cb.test(w.candidates[c]);
            }
            if (cb.shape == kNone) continue;
            out[first + i] = ray_hit(w, cb, r.origin, dirs[i], lengths[i]);
            ++hits;
        }
    }
    return hits;
}

int PhysicsWorld::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                              std::span<ShapeHit> out, const QueryFilter& filter) const {
    const Impl& w = *impl_;
    const Vec3 dir = unit_or_zero(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0)) return 0;
    max_distance = std::min(max_distance, 1e6f);
    AllRays cb(w, filter, out);
    cb.from = bt(origin);
    cb.to = bt(origin + dir * max_distance);
    btTransform from_t = btTransform::getIdentity(), to_t = btTransform::getIdentity();
    from_t.setOrigin(cb.from);
    to_t.setOrigin(cb.to);
    const btVector3 d = cb.to - cb.from;
    const btVector3 none(0, 0, 0);
    // The limit stays at 1, since a near hit must not hide those behind it.
    auto test = [&](const btDbvtVolume& v) { return segment_meets(v.Mins(), v.Maxs(), none, cb.from, d, 1.0f); };
    walk_all(w, test, [&](const btCollisionObject* o, const btDbvtVolume&) {
        if (!object_passes(filter, o)) return;
        btCollisionWorld::rayTestSingle(from_t, to_t, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), cb);
    });
    // The callback's count may exceed the span, so it is clamped before sorting; sorting by it
    // directly would run past the end. The return value is the number of entries written, nearest
    // first.
    const int found = std::min<int>(cb.count, static_cast<int>(out.size()));
    std::sort(out.begin(), out.begin() + found, [](const ShapeHit& a, const ShapeHit& b) { return a.distance < b.distance; });
    return found;
}

namespace {
// A sphere swept against a primitive, exactly (the library's convex cast loses a small sphere
// against a large thin box). False when the object is no primitive.
bool sweep_sphere_primitive(const PhysicsWorld::Impl& w, const QueryFilter& f, const btCollisionObject* o, float r,
                            const btVector3& from, const btVector3& to, ClosestSweep& cb) {
    const btCollisionShape* cs = o->getCollisionShape();
    const int type = cs->getShapeType();
    if (!primitive(type)) return false;
    const std::uint32_t s = w.shape_on(o, -1);
    // True here means the object is dealt with, not that it was hit. Returning false would send
    // the filtered shape on to the library's cast.
    if (!shape_passes(w, f, s)) return true;
    const btTransform& t = o->getWorldTransform();
    float frac = 2;
    btVector3 n(0, 0, 0), p(0, 0, 0);
    bool hit = false;
    if (type == BOX_SHAPE_PROXYTYPE) {
        hit = sphere_box(t, static_cast<const btBoxShape*>(cs)->getHalfExtentsWithMargin(), r, from, to, frac, n, p);
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
        const float rs = static_cast<const btSphereShape*>(cs)->getRadius();
        // A sphere of radius r sweeping toward one of radius rs is a ray toward a sphere of radius
        // rs + r: 0.5 against 2 is a ray against 2.5. The contact point then lies rs from the
        // target's centre.
        hit = ray_sphere(t.getOrigin(), rs + r, from, to, frac);
        if (hit) {
            n = (from.lerp(to, frac) - t.getOrigin()).normalized();
            p = t.getOrigin() + n * rs;
        }
    } else {
        const auto* cap = static_cast<const btCapsuleShape*>(cs);
        btVector3 up(0, 0, 0);
        up[cap->getUpAxis()] = cap->getHalfHeight();
        hit = ray_capsule(t(-up), t(up), cap->getRadius() + r, from, to, frac, n);
        if (hit) p = from.lerp(to, frac) - n * r;
    }
    // Requiring a fraction above 0 matches the callback's rule that an overlap at the start is not
    // reported.
    if (hit && frac > 0 && frac < cb.m_closestHitFraction) {
        cb.m_closestHitFraction = frac;
        cb.shape = s;
        cb.point = p;
        cb.normal = n;
    }
    return true;
}

// `sphere_radius` >= 0: the shape is that sphere, and primitives are met exactly.
std::optional<ShapeHit> sweep(const PhysicsWorld::Impl& w, const btConvexShape& shape, const btQuaternion& rot,
                              const Vec3& origin, const Vec3& direction, float max_distance, const QueryFilter& f,
                              float sphere_radius = -1) {
    const Vec3 dir = unit_or_zero(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0)) return std::nullopt;
    max_distance = std::min(max_distance, 1e6f);
    const btTransform from(rot, bt(origin)), to(rot, bt(origin + dir * max_distance));
    ClosestSweep cb(w, f);
    // the shape's half size along the axes grows each box the centre's path is tested against
    btVector3 lo, hi;
    shape.getAabb(btTransform(rot), lo, hi);
    // Half of the box is enough because the sphere and the capsule are centred on their own
    // origin. A shape with an offset centre would need that offset in the path as well.
    const btVector3 grow = (hi - lo) * 0.5f;
    const btVector3 a = from.getOrigin(), d = to.getOrigin() - a;
    auto test = [&](const btDbvtVolume& v) { return segment_meets(v.Mins(), v.Maxs(), grow, a, d, cb.m_closestHitFraction); };
    walk_all(w, test, [&](const btCollisionObject* o, const btDbvtVolume&) {
        if (!object_passes(f, o) || cb.m_closestHitFraction <= 0) return;
        // When this returns false the object is not a primitive, and the library's cast below
        // handles it. Capsule sweeps leave the radius at -1 and go straight there.
        if (sphere_radius >= 0 && sweep_sphere_primitive(w, f, o, sphere_radius, from.getOrigin(), to.getOrigin(), cb))
            return;
        btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), cb, 0.0f);
    });
    if (cb.shape == kNone) return std::nullopt;
    ShapeHit h;
    fill_hit(w, cb.shape, h);
    // The distance is how far the shape's centre travels before contact, not how far the contact
    // point is from the origin.
    h.distance = cb.m_closestHitFraction * max_distance;
    h.point = nt_vec(cb.point);
    h.normal = nt_vec(cb.normal.normalized());
    return h;
}
} // namespace

std::optional<ShapeHit> PhysicsWorld::sphere_cast(const Vec3& origin, float radius, const Vec3& direction,
                                                  float max_distance, const QueryFilter& filter) const {
    // The same clamped radius is passed to sweep below, so the library's cast and the exact tests
    // work with one size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    return sweep(*impl_, sphere, btQuaternion::getIdentity(), origin, direction, max_distance, filter,
                 std::max(radius, 1e-4f));
}

std::optional<ShapeHit> PhysicsWorld::capsule_cast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction,
                                                   float max_distance, const QueryFilter& filter) const {
    const Vec3 axis = p2 - p1;
    const float len = glm::length(axis);
    const Vec3 mid = (p1 + p2) * 0.5f;
    // Points this close give no dependable axis, and dividing by len would fail at zero, so the
    // capsule becomes a sphere at the midpoint.
    if (len < 1e-5f) return sphere_cast(mid, radius, direction, max_distance, filter);
    // The library's height is the distance between the end sphere centres, so len fits unchanged.
    // The shape lies along Y around its middle, which is why it is placed at mid and turned from Y
    // to the axis. Points (0,0,0) and (0,2,0) give height 2 at (0,1,0) with no rotation.
    btCapsuleShape capsule(std::max(radius, 1e-4f), len);
    const btQuaternion rot = shortestArcQuat(btVector3(0, 1, 0), bt(axis / len));
    return sweep(*impl_, capsule, rot, mid, direction, max_distance, filter);
}

int PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::span<ShapeId> out,
                                 const QueryFilter& filter) const {
    const Impl& w = *impl_;
    const float r = std::max(radius, 1e-4f);
    btSphereShape sphere(r);
    // The query object borrows a shape from this stack frame, so the pointer must be cleared
    // before returning, or it would dangle until the next query.
    w.query_object.setCollisionShape(&sphere);
    w.query_object.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Overlaps cb(w, filter, &w.query_object, out);
    const btVector3 c = bt(center), e(r, r, r);
    w.overlapping(c - e, c + e);
    for (btCollisionObject* o : w.candidates)
        if (object_passes(filter, o)) w.world->contactPairTest(&w.query_object, o, cb);
    w.query_object.setCollisionShape(nullptr);
    // May be larger than out.size(); just the first out.size() ids have been written, so the
    // caller must clamp before reading.
    return cb.count;
}

} // namespace nt
