#pragma once
// Builds class tables. Include only in source files.
//
//   NT_DESCRIBE(Door, Component) {
//       NT_FIELD(speed);                           // scene data and dump, named like the member
//       NT_STATE(opened);                          // dump only
//       NT_ENUM(mode, {"Swing", "Slide"});         // by name; NT_STATE_ENUM for the dump only
//       b.field("state", &Door::state_name_);      // a data name that differs from the member
//       b.method("Open", &Door::Open);
//   }
//
// Plain structs used as field values are described once, in the namespace of the struct:
//
//   NT_RECORD(Door::Hinge) { NT_FIELD(axis); NT_FIELD(max_angle); }
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace nt {

namespace describe_detail {

template <class C, class T>
void* reach_member(const FieldInfo& f, void* owner) {
    T C::*member;
    std::memcpy(&member, f.member, sizeof member);
    C* self;
    if constexpr (std::is_base_of_v<Component, C>) self = static_cast<C*>(static_cast<Component*>(owner));
    else self = static_cast<C*>(owner);
    return &(self->*member);
}

template <class C, class R>
void call_member(const MethodInfo& m, Component& c, const Arg&) {
    R (C::*fn)();
    std::memcpy(&fn, m.method, sizeof fn);
    (static_cast<C&>(c).*fn)();
}

template <class C, class R, class A>
void call_member_with(const MethodInfo& m, Component& c, const Arg& a) {
    R (C::*fn)(A);
    std::memcpy(&fn, m.method, sizeof fn);
    (static_cast<C&>(c).*fn)(arg_as<std::remove_cvref_t<A>>(a));
}

} // namespace describe_detail

// Fills a class table (C a component class) or a record table (C a plain struct).
template <class C>
class ClassBuilder {
public:
    using Described = C;

    ClassBuilder(std::vector<FieldInfo>& fields, std::vector<MethodInfo>* methods)
        : fields_(fields), methods_(methods) {}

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
        add(name, member, scene_field);
        fields_.back().enum_names = std::move(names);
        return *this;
    }

    // A method callable by name. Accepts void(), or void(T) for T in bool, int, float,
    // std::string, const std::string&, Object*, ObjRef.
    template <class R>
    ClassBuilder& method(const char* name, R (C::*fn)()) {
        return add_method(name, fn, &describe_detail::call_member<C, R>);
    }
    template <class R, class A>
    ClassBuilder& method(const char* name, R (C::*fn)(A)) {
        return add_method(name, fn, &describe_detail::call_member_with<C, R, A>);
    }

private:
    template <class T>
    ClassBuilder& add(const char* name, T C::*member, bool scene_field) {
        static_assert(sizeof member <= sizeof(FieldInfo::member));
        FieldInfo f;
        f.name = name;
        f.type = &field_type_of<T>;
        f.kind = f.type->kind;
        if (f.type->element) f.element = f.type->element->kind;
        f.scene_field = scene_field;
        f.reach = &describe_detail::reach_member<C, T>;
        std::memcpy(f.member, &member, sizeof member);
        fields_.push_back(std::move(f));
        return *this;
    }
    template <class F>
    ClassBuilder& add_method(const char* name, F fn, void (*invoke)(const MethodInfo&, Component&, const Arg&)) {
        static_assert(std::is_base_of_v<Component, C>, "records have no methods");
        static_assert(sizeof fn <= sizeof(MethodInfo::method));
        MethodInfo m;
        m.name = name;
        m.id = hash_name(name);
        m.invoke = invoke;
        std::memcpy(m.method, &fn, sizeof fn);
        methods_->push_back(std::move(m));
        return *this;
    }

    std::vector<FieldInfo>& fields_;
    std::vector<MethodInfo>* methods_;
};

template <class C, class Base>
ClassInfo make_class_info(const char* name, void (*describe)(ClassBuilder<C>&)) {
    ClassInfo info;
    info.name = name;
    info.id = hash_name(name);
    if constexpr (!std::is_same_v<Base, Component>) info.base = &Base::describe_class();
    if constexpr (!std::is_abstract_v<C>) info.create = [] { return std::unique_ptr<Component>(new C()); };
    using Handler = void (Component::*)();
    info.handlers = static_cast<std::uint8_t>(
        (std::is_same_v<decltype(&C::on_frame), Handler> ? 0 : kFrameHandler) |
        (std::is_same_v<decltype(&C::on_physics_step), Handler> ? 0 : kPhysicsHandler) |
        (std::is_same_v<decltype(&C::on_after_animation), Handler> ? 0 : kAfterAnimationHandler));
    ClassBuilder<C> b(info.fields, &info.methods);
    describe(b);
    return info;
}

template <class R>
RecordInfo make_record_info(const char* name, void (*describe)(ClassBuilder<R>&)) {
    RecordInfo info;
    info.name = name;
    ClassBuilder<R> b(info.fields, nullptr);
    describe(b);
    return info;
}

template <class B>
using described_t = typename std::remove_reference_t<B>::Described;

} // namespace nt

// Defines Class::describe_class(); the block that follows fills the builder `b`.
#define NT_DESCRIBE(Class, Base)                                                          \
    const ::nt::ClassInfo& Class::describe_class() {                                      \
        static const ::nt::ClassInfo info =                                               \
            ::nt::make_class_info<Class, Base>(#Class, &Class::describe_members);         \
        return info;                                                                      \
    }                                                                                     \
    void Class::describe_members([[maybe_unused]] ::nt::ClassBuilder<Class>& b)

// Describes a plain struct for use as a field value; place it in the struct's namespace.
// The block that follows fills the builder `b`. Other source files that describe fields of
// this type declare `const nt::RecordInfo& describe_record(Type*);` in the same namespace.
#define NT_RECORD(Type)                                                                   \
    void nt_describe_record_members(::nt::ClassBuilder<Type>& b);                         \
    const ::nt::RecordInfo& describe_record(Type*) {                                      \
        static const ::nt::RecordInfo info =                                              \
            ::nt::make_record_info<Type>(#Type, &nt_describe_record_members);             \
        return info;                                                                      \
    }                                                                                     \
    void nt_describe_record_members([[maybe_unused]] ::nt::ClassBuilder<Type>& b)

// Inside NT_DESCRIBE and NT_RECORD blocks: a member whose data name is its own name.
#define NT_FIELD(member) b.field(#member, &::nt::described_t<decltype(b)>::member)
#define NT_STATE(member) b.state(#member, &::nt::described_t<decltype(b)>::member)
#define NT_ENUM(member, ...) b.enumeration(#member, &::nt::described_t<decltype(b)>::member, __VA_ARGS__)
#define NT_STATE_ENUM(member, ...) \
    b.enumeration(#member, &::nt::described_t<decltype(b)>::member, __VA_ARGS__, false)
