/*
 * Converts between JSON and values whose layout is described by FieldType and FieldInfo.
 * load_field and dump_field locate a field's storage in a component and pass it to load_value and
 * dump_value, which switch on the kind; lists and records call back into those two for their
 * elements and members. References go through the resolvers in FieldLoadContext when loaded and
 * are written back as object paths. The return value says whether a value was accepted, while
 * ctx.error carries the detail and can be set even when a list loads.
 */
#include "engine/data/field_json.h"

#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace nt {

using nlohmann::json;

// Numbers that do not fit the field are refused, never wrapped or turned into infinity.
bool json_int(const json& j, int& out) {
    // The library counts unsigned numbers as integers too, so they are taken first: read as
    // std::int64_t, 18446744073709551615 would become -1 and pass the range test further down.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool json_float(const json& j, float& out) {
    if (!j.is_number()) return false;
    // The test is a negated less-than so that NaN, which compares false, is refused along with
    // huge values. The bound itself is refused too: it lies midway between the largest float and
    // 2^128, and that tie rounds to infinity.
    const double d = j.get<double>();
    // Below the largest float plus half its step a double rounds to a finite float.
    if (!(std::fabs(d) < 0x1.ffffffp127)) return false;
    out = static_cast<float>(d);
    return true;
}

namespace {

// Accepts min_n to n numbers. Entries past the end of a shorter array keep what the caller put in
// out, and a bad entry leaves the earlier ones already written, so callers pass a local buffer and
// copy it on success.
bool read_floats(const json& j, float* out, std::size_t n, std::size_t min_n) {
    if (!j.is_array() || j.size() < min_n || j.size() > n) return false;
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!json_float(j[i], out[i])) return false;
    return true;
}

bool load_color(Color& v, const json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are # and six digits, nine are # and eight; with at most eight hex
        // digits the value fits 32 bits.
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
        // Six digits carry no alpha, so an opaque one is appended: "#ff8000" gives 0xff8000, then
        // 0xff8000ff, which unpacks to red 1, green 128/255, blue 0 and alpha 1.
        if (s.size() == 7) value = (value << 8) | 0xff;
        v = {((value >> 24) & 0xff) / 255.0f, ((value >> 16) & 0xff) / 255.0f,
             ((value >> 8) & 0xff) / 255.0f, (value & 0xff) / 255.0f};
        return true;
    }
    // The array form may have three entries; alpha then stays at the 1 set here. Channels are not
    // clamped to 0..1.
    float f[4] = {1, 1, 1, 1};
    if (!read_floats(j, f, 4, 3)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

// null, an object path, a scene id or {"ref": id}.
bool load_object(ObjRef& v, const json& j, FieldLoadContext& ctx) {
    if (j.is_null()) { v = ObjRef(); return true; }
    if (j.is_string()) {
        // Both resolvers are optional; an absent one is treated like a lookup that found nothing.
        // In either case v is left untouched and ctx.error names what was sought.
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

// Returns the first component in the object's own order that passes is_a. Components already
// marked destroyed are skipped, since they can still be in the list.
Component* find_component_of_class(Object* object, const ClassInfo& info) {
    for (const auto& c : object->components())
        if (!c->destroyed() && c->class_info().is_a(info)) return c.get();
    return nullptr;
}

// A component is written as a reference to its object, so this resolves the object first and then
// searches it for the class the field wants. A null reference clears the field; an object without
// such a component is an error.
bool load_component(const FieldType& type, void* value, const json& j, FieldLoadContext& ctx) {
    ObjRef obj;
    if (!load_object(obj, j, ctx)) return false;
    if (!obj) { type.set_component(value, nullptr); return true; }
    const ClassInfo& wanted = type.component_class();
    Component* c = find_component_of_class(obj.get(), wanted);
    if (!c) { ctx.error = "object has no " + wanted.name; return false; }
    type.set_component(value, c);
    return true;
}

bool load_enum(const FieldType& type, const FieldInfo* field, void* value, const json& j, FieldLoadContext& ctx) {
    static const std::vector<std::string> none;
    // Without a FieldInfo there are no names, so the empty list makes every number out of range
    // and every text unknown.
    const std::vector<std::string>& names = field ? field->enum_names : none;
    if (j.is_number_integer()) {
        const auto n = j.get<long long>();
        if (n < 0 || n >= static_cast<long long>(names.size())) {
            ctx.error = "enumeration value out of range";
            return false;
        }
        type.set_number(value, n);
        return true;
    }
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        // The stored number is the position in the list: with names idle, walk, run, the text
        // "run" stores 2. Matching is case-sensitive, and the first of two equal names wins.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) { type.set_number(value, static_cast<long long>(i)); return true; }
        ctx.error = "unknown enumeration name";
    }
    return false;
}

bool is_reference(FieldKind kind) { return kind == FieldKind::Object || kind == FieldKind::Component; }

// A reference that does not resolve leaves its entry empty (positions matter to the lists'
// users) and is reported through ctx.error; other bad entries refuse the list.
bool load_list(const FieldType& type, void* value, const json& j, FieldLoadContext& ctx) {
    if (!j.is_array()) return false;
    const FieldType& element = *type.element;
    // The list is built aside and moved into value at the end, so a refused entry leaves the old
    // list intact. Whatever make returns must be given to destroy on both ways out.
    void* out = type.make();
    type.resize(out, j.size());
    std::string missing;
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Cleared per entry so that a message from an earlier entry is not reported as the reason
        // for this one.
        ctx.error.clear();
        void* entry = type.at(out, i);
        if (load_value(element, nullptr, entry, j[i], ctx)) continue;
        if (!is_reference(element.kind)) {
            type.destroy(out);
            return false;
        }
        if (element.kind == FieldKind::Object) *static_cast<ObjRef*>(entry) = ObjRef();
        else element.set_component(entry, nullptr);
        // The first problem is kept and later ones are dropped. If the second entry names an
        // unknown path a/b, the text is "entry 1: missing object a/b (left empty)"; positions
        // count from 0.
        if (missing.empty()) missing = "entry " + std::to_string(i) + ": " + ctx.error + " (left empty)";
    }
    // Replaces what the last entry left behind: empty when all entries loaded, otherwise the first
    // problem, although the result is still true.
    ctx.error = missing;
    type.move_into(value, out);
    type.destroy(out);
    return true;
}

// A JSON object keyed by the record's field names; members it leaves out keep their values.
bool load_record(const FieldType& type, void* value, const json& j, FieldLoadContext& ctx) {
    if (!j.is_object()) return false;
    // The loop runs over the described members, not the JSON keys, so keys that match no member
    // are ignored. Members without scene_field are skipped here, yet dump_value writes them, so a
    // dump may hold keys that loading passes over.
    for (const FieldInfo& f : type.record().fields) {
        if (!f.scene_field) continue;
        if (auto it = j.find(f.name); it != j.end())
            if (!load_value(*f.type, &f, f.value_in_record(value), *it, ctx)) return false;
    }
    return true;
}

} // namespace

// value must point to storage of the type's own kind, because the casts below are unchecked. A
// false return without ctx.error means that the JSON was of the wrong kind.
bool load_value(const FieldType& type, const FieldInfo* field, void* value, const json& j, FieldLoadContext& ctx) {
    switch (type.kind) {
    case FieldKind::Bool: {
        bool& v = *static_cast<bool*>(value);
        if (j.is_boolean()) { v = j.get<bool>(); return true; }
        if (j.is_number_integer()) { v = j.get<long long>() != 0; return true; }
        return false;
    }
    case FieldKind::Int: {
        int& v = *static_cast<int*>(value);
        // A number written as 3.0 is held as a float and is refused here, even though its value is
        // whole.
        if (j.is_number_integer()) {
            if (json_int(j, v)) return true;
            ctx.error = "number out of range";
            return false;
        }
        if (j.is_boolean()) { v = j.get<bool>() ? 1 : 0; return true; }
        return false;
    }
    case FieldKind::Float:
        // json_float stores the result as part of this condition, so a number that passes is
        // already written when the return below is reached. Whole numbers are accepted too.
        if (j.is_number() && !json_float(j, *static_cast<float*>(value))) {
            ctx.error = "number out of range";
            return false;
        }
        return j.is_number();
    case FieldKind::Text:
        if (!j.is_string()) return false;
        *static_cast<std::string*>(value) = j.get<std::string>();
        return true;
    case FieldKind::Vec2: {
        // Read into a local array so that a bad second number cannot leave the vector half
        // changed.
        float f[2];
        if (!read_floats(j, f, 2, 2)) return false;
        *static_cast<Vec2*>(value) = {f[0], f[1]};
        return true;
    }
    case FieldKind::Vec3: {
        float f[3];
        if (!read_floats(j, f, 3, 3)) return false;
        *static_cast<Vec3*>(value) = {f[0], f[1], f[2]};
        return true;
    }
    case FieldKind::Color: return load_color(*static_cast<Color*>(value), j);
    case FieldKind::Enum: return load_enum(type, field, value, j, ctx);
    case FieldKind::Object: return load_object(*static_cast<ObjRef*>(value), j, ctx);
    case FieldKind::Component: return load_component(type, value, j, ctx);
    case FieldKind::Template: {
        auto& v = *static_cast<TemplateRef*>(value);
        // Null and "" both give an empty name; dump_value writes an empty name as "".
        if (j.is_null()) { v.name.clear(); return true; }
        if (!j.is_string()) return false;
        v.name = j.get<std::string>();
        return true;
    }
    case FieldKind::List: return load_list(type, value, j, ctx);
    case FieldKind::Record: return load_record(type, value, j, ctx);
    case FieldKind::Custom: return type.codec().load(value, j, ctx);
    }
    return false;
}

void dump_value(const FieldType& type, const FieldInfo* field, const void* value, json& out) {
    switch (type.kind) {
    case FieldKind::Bool: out = *static_cast<const bool*>(value); return;
    case FieldKind::Int: out = *static_cast<const int*>(value); return;
    case FieldKind::Float: out = *static_cast<const float*>(value); return;
    case FieldKind::Text: out = *static_cast<const std::string*>(value); return;
    case FieldKind::Vec2: {
        const Vec2& v = *static_cast<const Vec2*>(value);
        // Braces around plain numbers make a JSON array; the library builds an object from braces
        // when every element is a pair starting with a string.
        out = {v.x, v.y};
        return;
    }
    case FieldKind::Vec3: {
        const Vec3& v = *static_cast<const Vec3*>(value);
        out = {v.x, v.y, v.z};
        return;
    }
    case FieldKind::Color: {
        const Color& v = *static_cast<const Color*>(value);
        out = {v.r, v.g, v.b, v.a};
        return;
    }
    case FieldKind::Enum: {
        const long long n = type.get_number(value);
        const std::size_t count = field ? field->enum_names.size() : 0;
        // Falls back to the bare number when there is no name for it, so the dump still shows the
        // value. With three names, 1 is written as the second name and 5 as 5, which load_enum
        // refuses.
        if (n >= 0 && static_cast<std::size_t>(n) < count) out = field->enum_names[static_cast<std::size_t>(n)];
        else out = n;
        return;
    }
    case FieldKind::Object: {
        const ObjRef& v = *static_cast<const ObjRef*>(value);
        out = v ? json(v->path()) : json(nullptr);
        return;
    }
    case FieldKind::Component: {
        const Component* c = type.get_component(value);
        // Only the object's path is written, not which component it was. If an object holds two of
        // the wanted class, loading the path gives the first.
        out = c ? json(c->object().path()) : json(nullptr);
        return;
    }
    case FieldKind::Template: out = static_cast<const TemplateRef*>(value)->name; return;
    case FieldKind::List: {
        // Set before the loop so that an empty list is written as [] and not null; the record case
        // does the same with {}.
        out = json::array();
        // The const is dropped because the pointer is passed to at as a mutable one; the entries
        // are only read here.
        void* list = const_cast<void*>(value);
        const std::size_t n = type.size(value);
        for (std::size_t i = 0; i < n; ++i) {
            json entry;
            dump_value(*type.element, nullptr, type.at(list, i), entry);
            out.push_back(std::move(entry));
        }
        return;
    }
    case FieldKind::Record:
        out = json::object();
        for (const FieldInfo& f : type.record().fields) dump_value(*f.type, &f, f.value_in_record(value), out[f.name]);
        return;
    case FieldKind::Custom: type.codec().dump(value, out); return;
    }
}

// Passing &f along with its type is what gives load_value the names for an enumeration field.
bool load_field(const FieldInfo& f, Component& c, const json& j, FieldLoadContext& ctx) {
    return load_value(*f.type, &f, f.value(c), j, ctx);
}

void dump_field(const FieldInfo& f, const Component& c, json& out) {
    dump_value(*f.type, &f, f.value(c), out);
}

} // namespace nt
