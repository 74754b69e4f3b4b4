#pragma once
// What a described value is: its kind and how to reach into it without knowing its C++ type.
// engine/data reads and writes values through these tables; nothing here knows a file format.
#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nt {

class Component;
struct ClassInfo;
struct RecordInfo;
struct FieldCodec; // engine/data: the file form of a value that has one of its own

enum class FieldKind {
    Bool, Int, Float, Text, Vec2, Vec3, Color, Enum, Object, Component, Template, List,
    Record, // a plain struct with described fields
    Custom, // a value with a file form of its own (a FieldCodec)
};

// One table per C++ type. The operations a kind needs are set; the others are null.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    const FieldType* element = nullptr;              // List
    const RecordInfo& (*record)() = nullptr;         // Record
    const ClassInfo& (*component_class)() = nullptr; // Component
    const FieldCodec& (*codec)() = nullptr;          // Custom

    // Enum: the value as a number.
    long long (*get_number)(const void* value) = nullptr;
    void (*set_number)(void* value, long long n) = nullptr;
    // Component: the referenced component (null when empty or gone).
    Component* (*get_component)(const void* value) = nullptr;
    void (*set_component)(void* value, Component* c) = nullptr;
    // List: entries.
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t n) = nullptr;
    void* (*at)(void* list, std::size_t i) = nullptr;
    // Every type: a scratch value to load into, and moving it into place.
    void* (*make)() = nullptr;
    void (*destroy)(void* value) = nullptr;
    void (*move_into)(void* to, void* from) = nullptr;
};

// Gives a type with a file form of its own a codec, declared next to the type:
//   template <> struct CustomField<WidgetCall> { static const FieldCodec& codec(); };
// and defined in a source file with engine/data/field_json.h.
template <class T> struct CustomField;

namespace field_type_detail {

template <class T> struct Kind;
template <> struct Kind<bool> { static constexpr FieldKind value = FieldKind::Bool; };
template <> struct Kind<int> { static constexpr FieldKind value = FieldKind::Int; };
template <> struct Kind<float> { static constexpr FieldKind value = FieldKind::Float; };
template <> struct Kind<std::string> { static constexpr FieldKind value = FieldKind::Text; };
template <> struct Kind<Vec2> { static constexpr FieldKind value = FieldKind::Vec2; };
template <> struct Kind<Vec3> { static constexpr FieldKind value = FieldKind::Vec3; };
template <> struct Kind<Color> { static constexpr FieldKind value = FieldKind::Color; };
template <> struct Kind<ObjRef> { static constexpr FieldKind value = FieldKind::Object; };
template <> struct Kind<TemplateRef> { static constexpr FieldKind value = FieldKind::Template; };

template <class T> concept Plain = requires { Kind<T>::value; };
template <class T> concept Custom = requires { CustomField<T>::codec(); };
// A record is described by NT_RECORD, which declares describe_record(T*) for lookup by argument.
template <class T> concept Record = requires(T* p) {
    { describe_record(p) } -> std::same_as<const RecordInfo&>;
};

template <class T> struct IsCompRef : std::false_type {};
template <class U> struct IsCompRef<CompRef<U>> : std::true_type { using Target = U; };
template <class T> struct IsList : std::false_type {};
template <class U> struct IsList<std::vector<U>> : std::true_type { using Element = U; };

template <class T> void* make() { return new T(); }
template <class T> void destroy(void* v) { delete static_cast<T*>(v); }
template <class T> void move_into(void* to, void* from) { *static_cast<T*>(to) = std::move(*static_cast<T*>(from)); }

template <class T> const RecordInfo& record_of() { return describe_record(static_cast<T*>(nullptr)); }
template <class U> const ClassInfo& class_of() { return U::describe_class(); }

template <class T> constexpr FieldType make_type();

} // namespace field_type_detail

// The table of T. Fields of any other type do not compile.
template <class T>
inline constexpr FieldType field_type_of = field_type_detail::make_type<T>();

namespace field_type_detail {

template <class T> constexpr FieldType make_type() {
    FieldType t;
    t.make = &make<T>;
    t.destroy = &destroy<T>;
    t.move_into = &move_into<T>;
    if constexpr (Plain<T>) {
        t.kind = Kind<T>::value;
    } else if constexpr (std::is_enum_v<T>) {
        t.kind = FieldKind::Enum;
        t.get_number = [](const void* v) { return static_cast<long long>(*static_cast<const T*>(v)); };
        t.set_number = [](void* v, long long n) { *static_cast<T*>(v) = static_cast<T>(n); };
    } else if constexpr (IsCompRef<T>::value) {
        using U = typename IsCompRef<T>::Target;
        t.kind = FieldKind::Component;
        t.component_class = &class_of<U>;
        t.get_component = [](const void* v) -> Component* { return static_cast<const T*>(v)->get(); };
        t.set_component = [](void* v, Component* c) { *static_cast<T*>(v) = T(static_cast<U*>(c)); };
    } else if constexpr (IsList<T>::value) {
        using E = typename IsList<T>::Element;
        static_assert(!std::is_same_v<E, bool>, "a list of flags has no addressable entries");
        t.kind = FieldKind::List;
        t.element = &field_type_of<E>;
        t.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
        t.resize = [](void* v, std::size_t n) { static_cast<T*>(v)->resize(n); };
        t.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    } else if constexpr (Custom<T>) {
        t.kind = FieldKind::Custom;
        t.codec = &CustomField<T>::codec;
    } else if constexpr (Record<T>) {
        t.kind = FieldKind::Record;
        t.record = &record_of<T>;
    } else {
        static_assert(sizeof(T) == 0, "no field table for this type: describe it with NT_RECORD");
    }
    return t;
}

} // namespace field_type_detail

} // namespace nt
