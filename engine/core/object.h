#pragma once
// Scene objects: name, tag, layer, activation, a transform in a hierarchy and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nt {

enum class Space { World, Self };

// Told when a watched object's world pose or layer changes. A pose change (the object's own or a
// parent's) is told once, and not again until the pose has been read through world_matrix() or
// position(); a watcher keeps up by reading the pose when it handles the change.
class ObjectWatcher {
public:
    virtual void object_changed(Object& object) = 0;

protected:
    ObjectWatcher() = default;
    ObjectWatcher(const ObjectWatcher&) {}
    ObjectWatcher& operator=(const ObjectWatcher&) { return *this; }
    ~ObjectWatcher() = default;

private:
    friend class Object;
    friend class Transform;
    friend class World;
    ObjectWatcher* next_watcher_ = nullptr;
    Object* watched_ = nullptr;
};

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Object& object() const { return owner_; }

    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p);
    void set_local_rotation(const Quat& q);
    void set_local_scale(const Vec3& s);
    Vec3 local_euler_angles() const { return to_euler_degrees(local_rotation_); }
    void set_local_euler_angles(const Vec3& degrees) { set_local_rotation(euler_degrees(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    void set_position_and_rotation(const Vec3& p, const Quat& q);
    Vec3 euler_angles() const { return to_euler_degrees(rotation()); }
    void set_euler_angles(const Vec3& degrees) { set_rotation(euler_degrees(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& euler_deg, Space space = Space::Self);
    void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
    void look_at(const Vec3& target, const Vec3& up = kUp);

    Vec3 transform_point(const Vec3& p) const;
    Vec3 inverse_transform_point(const Vec3& p) const;
    Vec3 transform_direction(const Vec3& d) const;
    Vec3 inverse_transform_direction(const Vec3& d) const;

    const Mat4& world_matrix() const;

    Transform* parent() const;
    // Re-parents; keeps the world pose when keep_world is set. Null makes it a root.
    void set_parent(Transform* parent, bool keep_world = true);
    std::size_t child_count() const { return children_.size(); }
    Transform& child(std::size_t i) const;
    const std::vector<Object*>& children() const { return children_; }
    // Finds a descendant by a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    int sibling_index() const;
    void set_as_last_sibling();
    bool is_child_of(const Transform& other) const;

private:
    friend class Object;
    friend class World;
    void mark_dirty();

    Object& owner_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
};

class Object {
public:
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    NameId tag_id() const { return tag_id_; }
    void set_tag(std::string_view tag);
    bool has_tag(NameId tag) const { return tag_id_ == tag; }
    bool has_tag(std::string_view tag) const { return tag_id_ == hash_name(tag); }
    int layer() const { return layer_; }
    void set_layer(int layer);

    // Starts (or stops) telling `w` of changes to this object; a watcher watches one object.
    void add_watcher(ObjectWatcher& w);
    void remove_watcher(ObjectWatcher& w);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    // Survives scene changes (with its children).
    void keep_across_scenes();
    bool kept_across_scenes() const { return kept_; }
    int scene() const { return scene_; }
    bool alive() const { return alive_; }
    bool destroy_pending() const { return destroy_pending_; }
    std::uint32_t generation() const { return generation_; }
    // Slash-separated names from the root, for the dump and log lines.
    std::string path() const;

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // Adds a component made by the class table (scene loading).
    Component* add(std::unique_ptr<Component> component) { return attach(std::move(component)); }
    // Removes a component at the end of the frame.
    void remove(Component& component);

    template <class T> T* get() const;
    template <class T> T* get_in_children(bool include_inactive = false) const;
    template <class T> T* get_in_parents() const;
    template <class T> std::vector<T*> get_all() const;
    template <class T> std::vector<T*> get_all_in_children(bool include_inactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named method on every component that has it; false if none did.
    bool send_message(NameId method, const Arg& arg = {});
    bool send_message(std::string_view method, const Arg& arg = {}) { return send_message(hash_name(method), arg); }
    // The same on this object and then on each parent up to the root.
    bool send_message_upwards(NameId method, const Arg& arg = {});
    bool send_message_upwards(std::string_view method, const Arg& arg = {}) {
        return send_message_upwards(hash_name(method), arg);
    }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class ObjRef;
    explicit Object(World& world) : world_(&world), transform_(*this) {}
    Component* attach(std::unique_ptr<Component> component);
    void update_active_in_hierarchy();
    void tell_watchers();

    World* world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    NameId tag_id_ = hash_name("Untagged");
    int layer_ = 0;
    int scene_ = 0;
    std::uint32_t generation_ = 1;
    std::uint32_t slot_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool alive_ = true;
    bool kept_ = false;
    bool destroy_pending_ = false;
    bool created_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Component>> removed_; // kept until the object is recycled
    ObjectWatcher* watchers_ = nullptr;
};

// --- finding components ---

template <class T>
T* Object::get() const {
    for (const auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Object::get_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get<T>()) return t;
    for (Object* child : transform_.children_)
        if (auto* t = child->get_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
T* Object::get_in_parents() const {
    for (const Object* o = this; o; o = o->transform_.parent_)
        if (auto* t = o->get<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::get_all() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
std::vector<T*> Object::get_all_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy_) return out;
    for (T* t : get_all<T>()) out.push_back(t);
    for (Object* child : transform_.children_)
        for (T* t : child->get_all_in_children<T>(include_inactive)) out.push_back(t);
    return out;
}

inline Transform& Component::transform() const { return object_->transform(); }

} // namespace nt
