#pragma once
// Per-class tables: how to create a component, its fields (scene data and state dump)
// and the methods that can be called by name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/field_type.h"
#include "engine/core/name.h"

namespace nt {

class Component;
class Object;
class World;
template <class C> class ClassBuilder;

// What field loading needs beyond the value: scene object ids and error reporting.
struct FieldLoadContext {
    World* world = nullptr;
    std::function<Object*(long long id)> resolve; // scene-local object id to object
    std::function<Object*(std::string_view path)> resolve_path; // "root/child" to object
    std::string error;                            // set by a loader that refuses the value
};

// A described member of a component class or of a record. Reading and writing it as scene
// data or in the state dump is engine/data's work (field_json.h).
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind element = FieldKind::Int; // for lists
    bool scene_field = true;            // false: working state, written to the dump only
    std::vector<std::string> enum_names;
    const FieldType* type = nullptr;

    // The member's value in a component of the described class (or a class derived from it).
    void* value(Component& c) const { return reach(*this, static_cast<void*>(&c)); }
    const void* value(const Component& c) const { return value(const_cast<Component&>(c)); }
    // The member's value in a record of the described type.
    void* value_in_record(void* record) const { return reach(*this, record); }
    const void* value_in_record(const void* record) const { return reach(*this, const_cast<void*>(record)); }
    // The value as T, or null when the field is not a T.
    template <class T> const T* get_if(const Component& c) const {
        return type == &field_type_of<T> ? static_cast<const T*>(value(c)) : nullptr;
    }

    // Set by the class builder: the member pointer and the function that applies it.
    void* (*reach)(const FieldInfo&, void* owner) = nullptr;
    alignas(void*) unsigned char member[2 * sizeof(void*)] = {};
};

// A plain struct whose members are described fields (NT_RECORD), loaded as a JSON object.
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* find_field(std::string_view field) const;
};

struct MethodInfo {
    std::string name;
    NameId id = 0;
    void call(Component& c, const Arg& arg) const { invoke(*this, c, arg); }

    // Set by the class builder: the member function pointer and the function that calls it.
    void (*invoke)(const MethodInfo&, Component&, const Arg&) = nullptr;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
};

struct ClassInfo {
    std::string name;
    NameId id = 0;
    const ClassInfo* base = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr; // null for abstract classes
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The per-frame handlers (HandlerBits) the class or a base below Component overrides;
    // the world lists a component only for these.
    std::uint8_t handlers = 0;

    // Looks in this class, then in its bases.
    const MethodInfo* find_method(NameId method) const;
    const FieldInfo* find_field(std::string_view field) const;
    bool is_a(const ClassInfo& other) const;
};

} // namespace nt

// Inside a component class: gives it a class table. Describe it in the source file with
// NT_DESCRIBE (which may name private members).
#define NT_COMPONENT(Class)                                                    \
public:                                                                        \
    static const ::nt::ClassInfo& describe_class();                            \
    const ::nt::ClassInfo& class_info() const override { return describe_class(); } \
    static void describe_members(::nt::ClassBuilder<Class>& b);                \
private:
