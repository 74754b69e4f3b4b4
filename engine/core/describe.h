#pragma once
// Builds class tables. Include only in source files.
//
//   NT_DESCRIBE(HeroCtrl, Component) {
//       b.field("speed", &HeroCtrl::speed);
//       b.state("grounded", &HeroCtrl::grounded);
//       b.enumeration("baseState", &HeroCtrl::baseState, {"Base", "Climb"});
//       b.method("KonecLevelu", &HeroCtrl::KonecLevelu);
//   }
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/class_info.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace nt {

namespace field_io {

template <class T> struct Traits;

template <> struct Traits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static bool load(bool& v, const nlohmann::json& j, FieldLoadContext&) {
        if (j.is_boolean()) { v = j.get<bool>(); return true; }
        if (j.is_number_integer()) { v = j.get<long long>() != 0; return true; }
        return false;
    }
    static nlohmann::json dump(const bool& v) { return v; }
};
template <> struct Traits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static bool load(int& v, const nlohmann::json& j, FieldLoadContext&) {
        if (j.is_number_integer()) { v = j.get<int>(); return true; }
        if (j.is_boolean()) { v = j.get<bool>() ? 1 : 0; return true; }
        return false;
    }
    static nlohmann::json dump(const int& v) { return v; }
};
template <> struct Traits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static bool load(float& v, const nlohmann::json& j, FieldLoadContext&) {
        if (!j.is_number()) return false;
        v = j.get<float>();
        return true;
    }
    static nlohmann::json dump(const float& v) { return v; }
};
template <> struct Traits<std::string> {
    static constexpr FieldKind kind = FieldKind::Text;
    static bool load(std::string& v, const nlohmann::json& j, FieldLoadContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json dump(const std::string& v) { return v; }
};
template <> struct Traits<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
    static bool load(Vec2& v, const nlohmann::json& j, FieldLoadContext&);
    static nlohmann::json dump(const Vec2& v) { return {v.x, v.y}; }
};
template <> struct Traits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static bool load(Vec3& v, const nlohmann::json& j, FieldLoadContext&);
    static nlohmann::json dump(const Vec3& v) { return {v.x, v.y, v.z}; }
};
template <> struct Traits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static bool load(Color& v, const nlohmann::json& j, FieldLoadContext&);
    static nlohmann::json dump(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};
template <> struct Traits<ObjRef> {
    static constexpr FieldKind kind = FieldKind::Object;
    static bool load(ObjRef& v, const nlohmann::json& j, FieldLoadContext& ctx);
    static nlohmann::json dump(const ObjRef& v);
};
template <> struct Traits<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::Template;
    static bool load(TemplateRef& v, const nlohmann::json& j, FieldLoadContext&) {
        if (j.is_null()) { v.name.clear(); return true; }
        if (!j.is_string()) return false;
        v.name = j.get<std::string>();
        return true;
    }
    static nlohmann::json dump(const TemplateRef& v) { return v.name; }
};

// Object path for the dump ("" for none).
std::string object_path(const Object* object);
// Finds component T on an object loaded by reference (declared in component.h users).
Component* find_component_of_class(Object* object, const ClassInfo& info);

template <class T> struct Traits<CompRef<T>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static bool load(CompRef<T>& v, const nlohmann::json& j, FieldLoadContext& ctx) {
        ObjRef obj;
        if (!Traits<ObjRef>::load(obj, j, ctx)) return false;
        if (!obj) { v = CompRef<T>(); return true; }
        auto* c = find_component_of_class(obj.get(), T::describe_class());
        if (!c) { ctx.error = "object has no " + T::describe_class().name; return false; }
        v = CompRef<T>(static_cast<T*>(c));
        return true;
    }
    static nlohmann::json dump(const CompRef<T>& v) {
        return v ? nlohmann::json(object_path(&v.get()->object())) : nlohmann::json(nullptr);
    }
};

template <class T> struct is_reference : std::false_type {};
template <> struct is_reference<ObjRef> : std::true_type {};
template <class U> struct is_reference<CompRef<U>> : std::true_type {};

template <class T> struct Traits<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static constexpr FieldKind element = Traits<T>::kind;
    // A reference that does not resolve leaves its entry empty (positions matter to the
    // lists' users) and is reported through ctx.error; other bad entries refuse the list.
    static bool load(std::vector<T>& v, const nlohmann::json& j, FieldLoadContext& ctx) {
        if (!j.is_array()) return false;
        std::vector<T> out(j.size());
        std::string missing;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.error.clear();
            if (Traits<T>::load(out[i], j[i], ctx)) continue;
            if (!is_reference<T>::value) return false;
            out[i] = T{};
            if (missing.empty()) missing = "entry " + std::to_string(i) + ": " + ctx.error + " (left empty)";
        }
        ctx.error = missing;
        v = std::move(out);
        return true;
    }
    static nlohmann::json dump(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(Traits<T>::dump(e));
        return out;
    }
};

} // namespace field_io

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A public field: loaded from scene data and written to the dump.
    template <class T>
    ClassBuilder& field(const char* name, T C::*member) { return add(name, member, true); }
    // Working state: written to the dump only.
    template <class T>
    ClassBuilder& state(const char* name, T C::*member) { return add(name, member, false); }

    // An enumeration, read and written by name (an integer is accepted on load).
    template <class E>
    ClassBuilder& enumeration(const char* name, E C::*member, std::vector<std::string> names,
                              bool scene_field = true) {
        static_assert(std::is_enum_v<E>);
        FieldInfo f;
        f.name = name;
        f.kind = FieldKind::Enum;
        f.scene_field = scene_field;
        f.enum_names = names;
        f.load = [member, names](Component& c, const nlohmann::json& j, FieldLoadContext& ctx) {
            auto& v = static_cast<C&>(c).*member;
            if (j.is_number_integer()) {
                auto n = j.get<long long>();
                if (n < 0 || n >= static_cast<long long>(names.size())) {
                    ctx.error = "enumeration value out of range";
                    return false;
                }
                v = static_cast<E>(n);
                return true;
            }
            if (j.is_string()) {
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == j.get<std::string>()) { v = static_cast<E>(i); return true; }
                ctx.error = "unknown enumeration name";
            }
            return false;
        };
        f.dump = [member, names](const Component& c, nlohmann::json& out) {
            auto n = static_cast<std::size_t>(static_cast<const C&>(c).*member);
            out = n < names.size() ? nlohmann::json(names[n]) : nlohmann::json(static_cast<long long>(n));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A method callable by name. Accepts void(), or void(T) for T in bool, int, float,
    // std::string, const std::string&, Object*, ObjRef.
    template <class R>
    ClassBuilder& method(const char* name, R (C::*fn)()) {
        return add_method(name, [fn](Component& c, const Arg&) { (static_cast<C&>(c).*fn)(); });
    }
    template <class R, class A>
    ClassBuilder& method(const char* name, R (C::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        return add_method(name, [fn](Component& c, const Arg& a) {
            (static_cast<C&>(c).*fn)(arg_as<Plain>(a));
        });
    }

private:
    template <class T>
    ClassBuilder& add(const char* name, T C::*member, bool scene_field) {
        using Tr = field_io::Traits<T>;
        FieldInfo f;
        f.name = name;
        f.kind = Tr::kind;
        if constexpr (Tr::kind == FieldKind::List) f.element = Tr::element;
        f.scene_field = scene_field;
        f.load = [member](Component& c, const nlohmann::json& j, FieldLoadContext& ctx) {
            return Tr::load(static_cast<C&>(c).*member, j, ctx);
        };
        f.dump = [member](const Component& c, nlohmann::json& out) {
            out = Tr::dump(static_cast<const C&>(c).*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    ClassBuilder& add_method(const char* name, std::function<void(Component&, const Arg&)> call) {
        info_.methods.push_back(MethodInfo{name, hash_name(name), std::move(call)});
        return *this;
    }

    ClassInfo& info_;
};

template <class C, class Base>
ClassInfo make_class_info(const char* name, void (*describe)(ClassBuilder<C>&)) {
    ClassInfo info;
    info.name = name;
    info.id = hash_name(name);
    if constexpr (!std::is_same_v<Base, Component>) info.base = &Base::describe_class();
    if constexpr (!std::is_abstract_v<C>) info.create = [] { return std::unique_ptr<Component>(new C()); };
    ClassBuilder<C> b(info);
    describe(b);
    return info;
}

} // namespace nt

// Defines Class::describe_class(); the block that follows fills the builder `b`.
#define NT_DESCRIBE(Class, Base)                                                          \
    const ::nt::ClassInfo& Class::describe_class() {                                      \
        static const ::nt::ClassInfo info =                                               \
            ::nt::make_class_info<Class, Base>(#Class, &Class::describe_members);         \
        return info;                                                                      \
    }                                                                                     \
    void Class::describe_members([[maybe_unused]] ::nt::ClassBuilder<Class>& b)
