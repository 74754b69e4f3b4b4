#pragma once
// Per-class tables: how to create a component, its fields (scene data and state dump)
// and the methods that can be called by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/arg.h"
#include "engine/core/name.h"

namespace nt {

class Component;
class Object;
class World;
template <class C> class ClassBuilder;

enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Enum, Object, Component, Template, List };

// What field loading needs beyond the value: scene object ids and error reporting.
struct FieldLoadContext {
    World* world = nullptr;
    std::function<Object*(long long id)> resolve; // scene-local object id to object
    std::function<Object*(std::string_view path)> resolve_path; // "root/child" to object
    std::string error;                            // set by a loader that refuses the value
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind element = FieldKind::Int; // for lists
    bool scene_field = true;            // false: working state, written to the dump only
    std::vector<std::string> enum_names;
    std::function<bool(Component&, const nlohmann::json&, FieldLoadContext&)> load;
    std::function<void(const Component&, nlohmann::json&)> dump;
};

struct MethodInfo {
    std::string name;
    NameId id = 0;
    std::function<void(Component&, const Arg&)> call;
};

struct ClassInfo {
    std::string name;
    NameId id = 0;
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create; // empty for abstract classes
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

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
