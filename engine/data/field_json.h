#pragma once
// Described fields as JSON: scene data in, scene data and the state dump out. Each kind has
// one form, shared by scene files, templates, copies and the dump.
#include <nlohmann/json_fwd.hpp>

#include "engine/core/class_info.h"

namespace nt {

// The file form of a value with one of its own (see CustomField in engine/core/field_type.h).
struct FieldCodec {
    bool (*load)(void* value, const nlohmann::json& j, FieldLoadContext& ctx);
    void (*dump)(const void* value, nlohmann::json& out);
};

// A codec from two functions of T:
//   const FieldCodec& CustomField<Clip>::codec() { return field_codec<Clip, load_clip, dump_clip>; }
template <class T, bool (*Load)(T&, const nlohmann::json&, FieldLoadContext&), void (*Dump)(const T&, nlohmann::json&)>
inline constexpr FieldCodec field_codec = {
    [](void* v, const nlohmann::json& j, FieldLoadContext& ctx) { return Load(*static_cast<T*>(v), j, ctx); },
    [](const void* v, nlohmann::json& out) { Dump(*static_cast<const T*>(v), out); },
};

// A whole number or a float as fields take them: false for another kind of value or one
// that does not fit (never wrapped, never infinite).
bool json_int(const nlohmann::json& j, int& out);
bool json_float(const nlohmann::json& j, float& out);

// Loads one field of a component; false (with ctx.error set when there is more to say) when
// the value does not fit, leaving the field as it was. A list whose references do not all
// resolve loads with those entries empty and ctx.error naming the first.
bool load_field(const FieldInfo& f, Component& c, const nlohmann::json& j, FieldLoadContext& ctx);
void dump_field(const FieldInfo& f, const Component& c, nlohmann::json& out);

// The same for a value of a described type (`field` gives enumeration names; may be null
// for other kinds).
bool load_value(const FieldType& type, const FieldInfo* field, void* value, const nlohmann::json& j,
                FieldLoadContext& ctx);
void dump_value(const FieldType& type, const FieldInfo* field, const void* value, nlohmann::json& out);

template <class T> bool load_value(T& value, const nlohmann::json& j, FieldLoadContext& ctx) {
    return load_value(field_type_of<T>, nullptr, &value, j, ctx);
}
template <class T> void dump_value(const T& value, nlohmann::json& out) {
    dump_value(field_type_of<T>, nullptr, &value, out);
}

} // namespace nt
