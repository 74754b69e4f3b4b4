/*
 * Keeps the pose, hierarchy, activation and messages of scene objects. A Transform stores local
 * values and derives its world matrix on demand: a setter marks the subtree dirty and tells
 * watchers, and world_matrix() recomputes when someone reads it. Objects point to their parent and
 * children without owning them, but own their components. Activation flows down the tree, and the
 * World is told of changes in activation and components and is handed timers and routines.
 */
#include "engine/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

namespace nt {

// --- Transform ---

void Transform::mark_dirty() {
    if (dirty_) return; // descendants of a dirty transform are dirty already
    dirty_ = true;
    // The flag is set before watchers are told, so one that reads the pose at once gets the new
    // one.
    if (owner_.watchers_) owner_.tell_watchers();
    for (Object* c : children_) c->transform_.mark_dirty();
}

void Transform::set_local_position(const Vec3& p) { local_position_ = p; mark_dirty(); }
void Transform::set_local_rotation(const Quat& q) { local_rotation_ = glm::normalize(q); mark_dirty(); }
void Transform::set_local_scale(const Vec3& s) { local_scale_ = s; mark_dirty(); }

// Reading a child first brings its ancestors up to date, so a clean transform has no dirty
// ancestor. mark_dirty relies on this when it stops at a dirty one.
const Mat4& Transform::world_matrix() const {
    if (dirty_) {
        // translate * rotate * scale, written out: the same sums without their zero terms.
        const glm::mat3 r = glm::mat3_cast(local_rotation_);
        const Vec4 c0(r[0] * local_scale_.x, 0), c1(r[1] * local_scale_.y, 0), c2(r[2] * local_scale_.z, 0);
        const Vec4 c3(local_position_, 1);
        if (parent_) {
            // Both are affine: the parent's last column meets only the local one's last row.
            const Mat4& p = parent_->transform_.world_matrix();
            world_[0] = p[0] * c0[0] + p[1] * c0[1] + p[2] * c0[2];
            world_[1] = p[0] * c1[0] + p[1] * c1[1] + p[2] * c1[2];
            world_[2] = p[0] * c2[0] + p[1] * c2[1] + p[2] * c2[2];
            world_[3] = p[0] * c3[0] + p[1] * c3[1] + p[2] * c3[2] + p[3];
        } else {
            world_ = Mat4(c0, c1, c2, c3);
        }
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const { return Vec3(world_matrix()[3]); }

// Multiplies local rotations up the chain instead of reading the matrix, where scale is mixed in.
Quat Transform::rotation() const {
    Quat q = local_rotation_;
    for (Object* p = parent_; p; p = p->transform_.parent_) q = p->transform_.local_rotation_ * q;
    return q;
}

Vec3 Transform::lossy_scale() const {
    Vec3 s = local_scale_;
    for (Object* p = parent_; p; p = p->transform_.parent_) s *= p->transform_.local_scale_;
    return s;
}

void Transform::set_position(const Vec3& p) {
    // A root parent at (10, 0, 0) with scale 2 and no rotation turns world (14, 0, 0) into local
    // (2, 0, 0).
    if (parent_) set_local_position(Vec3(glm::inverse(parent_->transform_.world_matrix()) * Vec4(p, 1.0f)));
    else set_local_position(p);
}

void Transform::set_rotation(const Quat& q) {
    if (parent_) set_local_rotation(glm::inverse(parent_->transform_.rotation()) * q);
    else set_local_rotation(q);
}

void Transform::set_position_and_rotation(const Vec3& p, const Quat& q) {
    set_position(p);
    set_rotation(q);
}

void Transform::translate(const Vec3& delta, Space space) {
    set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& euler_deg, Space space) {
    const Quat r = euler_degrees(euler_deg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) set_local_rotation(local_rotation_ * r);
    else set_rotation(r * rotation());
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    const Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Position (1, 0, 0) turned 90 degrees about kUp around the origin lands on (0, 0, -1); the
    // same turn is then added to the rotation.
    set_position(point + r * (position() - point));
    set_rotation(r * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    set_rotation(look_rotation(d, up));
}

Vec3 Transform::transform_point(const Vec3& p) const { return Vec3(world_matrix() * Vec4(p, 1.0f)); }
Vec3 Transform::inverse_transform_point(const Vec3& p) const {
    return Vec3(glm::inverse(world_matrix()) * Vec4(p, 1.0f));
}
Vec3 Transform::transform_direction(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverse_transform_direction(const Vec3& d) const { return glm::inverse(rotation()) * d; }

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

// The checks come first, so a refused or needless call changes nothing, sibling order included. A
// new child goes to the end of the parent's list.
void Transform::set_parent(Transform* parent, bool keep_world) {
    Object* new_parent = parent ? &parent->owner_ : nullptr;
    if (new_parent == parent_) return;
    for (Object* p = new_parent; p; p = p->transform_.parent_)
        if (p == &owner_) return; // refuse cycles
    // The world pose must be read before parent_ changes, since these calls follow the parent
    // chain.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossy_scale();
    if (parent_) {
        auto& siblings = parent_->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &owner_), siblings.end());
    }
    parent_ = new_parent;
    if (parent_) parent_->transform_.children_.push_back(&owner_);
    dirty_ = false;
    mark_dirty();
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        const Vec3 ps = parent_ ? parent_->transform_.lossy_scale() : Vec3(1.0f);
        set_local_scale(ws / glm::max(ps, Vec3(1e-6f)));
    }
    owner_.update_active_in_hierarchy();
}

Transform& Transform::child(std::size_t i) const { return children_.at(i)->transform_; }

// Walks down one name per round: "arm/hand" looks for arm here, then for hand below it. Among
// children of the same name the first wins, and the others are not tried if the rest of the path
// fails. An empty path gives this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Object* c : t->children_)
            if (c->name() == part) { next = &c->transform_; break; }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

int Transform::sibling_index() const {
    if (!parent_) return 0;
    const auto& s = parent_->transform_.children_;
    return static_cast<int>(std::find(s.begin(), s.end(), &owner_) - s.begin());
}

void Transform::set_as_last_sibling() {
    if (!parent_) return;
    auto& s = parent_->transform_.children_;
    s.erase(std::remove(s.begin(), s.end(), &owner_), s.end());
    s.push_back(&owner_);
}

// The walk starts at the object itself, so a transform counts as a child of itself.
bool Transform::is_child_of(const Transform& other) const {
    for (const Object* p = &owner_; p; p = p->transform_.parent_)
        if (p == &other.owner_) return true;
    return false;
}

// --- Object ---

void Object::set_tag(std::string_view tag) {
    tag_ = std::string(tag);
    tag_id_ = hash_name(tag);
}

void Object::set_layer(int layer) {
    // A bad layer still takes effect as 0: asking for 40 on layer 3 moves the object to 0 and
    // tells the watchers.
    if (layer < 0 || layer > 31) {
        world_->log().write("Layer ", layer, " out of range on ", path(), "; using 0");
        layer = 0;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    if (watchers_) tell_watchers();
}

// Watchers form a linked list through their own next_watcher_, newest first, so the Object
// allocates and owns nothing for them. Adding one that watches another object moves it here.
void Object::add_watcher(ObjectWatcher& w) {
    if (w.watched_ == this) return;
    if (w.watched_) w.watched_->remove_watcher(w);
    w.watched_ = this;
    w.next_watcher_ = watchers_;
    watchers_ = &w;
    transform_.world_matrix(); // a pose read now: the next change is told
}

void Object::remove_watcher(ObjectWatcher& w) {
    if (w.watched_ != this) return;
    // p points at the link to change, the head or a predecessor's, so both unlink the same way.
    for (ObjectWatcher** p = &watchers_; *p; p = &(*p)->next_watcher_)
        if (*p == &w) {
            *p = w.next_watcher_;
            break;
        }
    w.next_watcher_ = nullptr;
    w.watched_ = nullptr;
}

void Object::tell_watchers() {
    // a watcher may stop watching while it is told
    for (ObjectWatcher* w = watchers_; w;) {
        // Read before the call, because remove_watcher clears this link.
        ObjectWatcher* next = w->next_watcher_;
        w->object_changed(*this);
        w = next;
    }
}

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    update_active_in_hierarchy();
}

void Object::update_active_in_hierarchy() {
    // Active means switched on here and under an active parent. If the result is unchanged, the
    // children have nothing to update either and the walk ends.
    const bool now = active_self_ && (!transform_.parent_ || transform_.parent_->active_in_hierarchy_);
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    world_->on_object_activation(*this, now);
    // This object's flag is already set, because its children read it. The index loop holds up if
    // the World's handling adds children.
    for (std::size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->update_active_in_hierarchy();
}

void Object::keep_across_scenes() {
    if (transform_.parent_) transform_.set_parent(nullptr);
    kept_ = true;
}

std::string Object::path() const {
    if (!transform_.parent_) return name_;
    return transform_.parent_->path() + "/" + name_;
}

Component* Object::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before the World hears of the component. The returned pointer stays good
    // when components_ grows, as only the unique_ptrs move.
    c->object_ = this;
    components_.push_back(std::move(component));
    world_->on_component_attached(*c);
    return c;
}

void Object::remove(Component& component) {
    if (component.destroyed_) return;
    world_->on_component_removed(component);
}

bool Object::send_message(NameId method, const Arg& arg) {
    bool any = false;
    // Index loop: a receiver may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Held as a plain pointer, since components_ may be reallocated during the call. The size
        // is read again each round, so components added meanwhile get the message too.
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (const MethodInfo* m = c->class_info().find_method(method)) {
            m->call(*c, arg);
            any = true;
        }
    }
    return any;
}

bool Object::send_message_upwards(NameId method, const Arg& arg) {
    bool any = false;
    ObjRef self(this);
    for (Object* o = this; o; o = o->transform_.parent_) {
        // |= calls send_message whatever any holds, where || would skip it. The ObjRef ends the
        // climb if a receiver destroyed the starting object.
        any |= o->send_message(method, arg);
        if (!self) break;
    }
    return any;
}

// --- Component ---

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before creation or after destruction only the flag is stored. Going live takes both an
    // enabled component and an object active in its hierarchy.
    if (created_ && !destroyed_) object_->world().make_live(*this, on && object_->active_in_hierarchy());
}

void Component::resume_handlers(std::uint8_t bits) {
    if (paused_ & bits) world().resume_handlers(*this, bits);
}

// The interval -1 marks a single call; invoke_repeating clamps to 0 so that a negative interval
// cannot be mistaken for it.
void Component::invoke(std::string_view method, float delay) { world().schedule(*this, hash_name(method), delay, -1.0f); }
void Component::invoke_repeating(std::string_view method, float delay, float interval) {
    world().schedule(*this, hash_name(method), delay, std::max(interval, 0.0f));
}
void Component::cancel_invoke(std::string_view method) { world().cancel(*this, hash_name(method)); }
// With no name, id 0 goes to the World in place of a hash; is_invoking() does the same.
void Component::cancel_invoke() { world().cancel(*this, 0); }
bool Component::is_invoking(std::string_view method) const { return world().scheduled(*this, hash_name(method)); }
bool Component::is_invoking() const { return world().scheduled(*this, 0); }

RoutineHandle Component::start_routine(Routine routine) { return world().start_routine(*this, std::move(routine)); }
void Component::stop_routine(RoutineHandle handle) { world().stop_routine(handle); }
void Component::stop_all_routines() { world().stop_routines(*this); }

bool Component::call(NameId method, const Arg& arg) {
    const MethodInfo* m = class_info().find_method(method);
    if (!m) return false;
    m->call(*this, arg);
    return true;
}

} // namespace nt
