/*
 * Looks up methods, fields and ancestry by walking from a class up its base chain, and resolves
 * object references by generation.
 */
#include "engine/core/class_info.h"

#include "engine/core/object.h"

namespace nt {

const MethodInfo* ClassInfo::find_method(NameId method) const {
    // The most derived class is searched first, so its entry hides a base's entry with the same
    // id.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& m : c->methods)
            if (m.id == method) return &m;
    return nullptr;
}

const FieldInfo* ClassInfo::find_field(std::string_view field) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& f : c->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const FieldInfo* RecordInfo::find_field(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

bool ClassInfo::is_a(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

ObjRef::ObjRef(Object* object) : object_(object), generation_(object ? object->generation() : 0) {}

Object* ObjRef::get() const {
    // The generation is read through the stored pointer, so an object's memory must stay readable
    // after it dies.
    return object_ && object_->generation() == generation_ && object_->alive() ? object_ : nullptr;
}

// Rethrows to whoever resumed the coroutine.
void Routine::promise_type::unhandled_exception() { throw; }

} // namespace nt
