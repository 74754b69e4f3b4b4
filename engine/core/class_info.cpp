#include "engine/core/class_info.h"

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace nt {

const MethodInfo* ClassInfo::find_method(NameId method) const {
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

bool ClassInfo::is_a(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

ObjRef::ObjRef(Object* object) : object_(object), generation_(object ? object->generation() : 0) {}

Object* ObjRef::get() const {
    return object_ && object_->generation() == generation_ && object_->alive() ? object_ : nullptr;
}

namespace field_io {

static bool read_floats(const nlohmann::json& j, float* out, std::size_t n, std::size_t min_n) {
    if (!j.is_array() || j.size() < min_n || j.size() > n) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool Traits<Vec2>::load(Vec2& v, const nlohmann::json& j, FieldLoadContext&) {
    float f[2];
    if (!read_floats(j, f, 2, 2)) return false;
    v = {f[0], f[1]};
    return true;
}

bool Traits<Vec3>::load(Vec3& v, const nlohmann::json& j, FieldLoadContext&) {
    float f[3];
    if (!read_floats(j, f, 3, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

bool Traits<Color>::load(Color& v, const nlohmann::json& j, FieldLoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned value = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            const char c = s[i];
            unsigned d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return false;
            value = value * 16 + d;
        }
        if (s.size() == 7) value = (value << 8) | 0xff;
        v = {((value >> 24) & 0xff) / 255.0f, ((value >> 16) & 0xff) / 255.0f,
             ((value >> 8) & 0xff) / 255.0f, (value & 0xff) / 255.0f};
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    if (!read_floats(j, f, 4, 3)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

bool Traits<ObjRef>::load(ObjRef& v, const nlohmann::json& j, FieldLoadContext& ctx) {
    if (j.is_null()) { v = ObjRef(); return true; }
    if (j.is_string()) {
        Object* o = ctx.resolve_path ? ctx.resolve_path(j.get<std::string>()) : nullptr;
        if (!o) { ctx.error = "missing object " + j.get<std::string>(); return false; }
        v = ObjRef(o);
        return true;
    }
    long long id;
    if (j.is_number_integer()) id = j.get<long long>();
    else if (j.is_object() && j.contains("ref") && j["ref"].is_number_integer()) id = j["ref"].get<long long>();
    else return false;
    Object* o = ctx.resolve ? ctx.resolve(id) : nullptr;
    if (!o) { ctx.error = "missing reference " + std::to_string(id); return false; }
    v = ObjRef(o);
    return true;
}

nlohmann::json Traits<ObjRef>::dump(const ObjRef& v) {
    return v ? nlohmann::json(v->path()) : nlohmann::json(nullptr);
}

std::string object_path(const Object* object) { return object ? object->path() : std::string(); }

Component* find_component_of_class(Object* object, const ClassInfo& info) {
    for (const auto& c : object->components())
        if (!c->destroyed() && c->class_info().is_a(info)) return c.get();
    return nullptr;
}

} // namespace field_io

void Routine::promise_type::unhandled_exception() { throw; }

} // namespace nt
