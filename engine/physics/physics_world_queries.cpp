// Casts and overlap queries.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace nt {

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

} // namespace nt
