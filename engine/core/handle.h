#pragma once
// Weak references to objects and components: they read as empty once the target is destroyed.
#include <cstdint>
#include <string>
#include <string_view>

namespace nt {

class Object;
class Component;

// Object storage is recycled, never freed while the world lives, so a stale
// reference is caught by its generation.
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(Object* object); // NOLINT(implicit): a live object converts to a reference
    Object* get() const;
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjRef& other) const { return get() == other.get(); }

private:
    Object* object_ = nullptr;
    std::uint32_t generation_ = 0;
};

// A reference to a component of type T; empty once the component or its object is gone.
template <class T>
class CompRef {
public:
    CompRef() = default;
    CompRef(T* component) : component_(component), owner_(owner_of(component)) {} // NOLINT
    T* get() const { return component_ && alive(component_, owner_) ? component_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    static ObjRef owner_of(const Component* c);
    static bool alive(const Component* c, const ObjRef& owner);
    T* component_ = nullptr;
    ObjRef owner_;
};

// Names a template (spawnable object description) in content/templates/.
struct TemplateRef {
    std::string_view view() const { return name; }
    bool empty() const { return name.empty(); }
    std::string name;
};

} // namespace nt
