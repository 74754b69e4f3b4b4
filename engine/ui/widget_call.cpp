/*
 * Runs widget bindings and converts them to and from JSON. A binding holds its method as text, and
 * invoke_calls looks the receiver up among the target's components on each call, so nothing found
 * is kept from one tap to the next. load_call and dump_call form the field codec through which
 * bindings are read and written.
 */
#include "engine/ui/widget_call.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/field_json.h"

namespace nt {

int invoke_calls(const std::vector<WidgetCall>& calls, const Arg& value, Log& log) {
    int made = 0;
    // Copy first: a call may change the widget (and its list) or destroy it.
    const std::vector<WidgetCall> list = calls;
    for (const WidgetCall& call : list) {
        Object* target = call.target.get();
        if (!target) {
            log.write("widget call ", call.method, ": target is gone");
            continue;
        }
        const NameId id = hash_name(call.method);
        // The first live component that has the method receives the call. When the binding names a
        // class, components derived from it match too, because the search climbs the chain of base
        // classes.
        Component* receiver = nullptr;
        for (const auto& c : target->components()) {
            if (c->destroyed()) continue;
            const ClassInfo& info = c->class_info();
            if (!call.component.empty()) {
                bool match = false;
                for (const ClassInfo* i = &info; i; i = i->base)
                    if (i->name == call.component) { match = true; break; }
                if (!match) continue;
            }
            if (info.find_method(id)) { receiver = c.get(); break; }
        }
        if (!receiver) {
            log.write("widget call: ", target->path(), " has no method ", call.method,
                      call.component.empty() ? "" : " on ", call.component);
            continue;
        }
        // The binding's own argument wins over the widget's value: with a slider at 0.3, a stored
        // int 1 passes 1, and an empty argument passes 0.3.
        const Arg& arg = std::holds_alternative<std::monostate>(call.arg) ? value : call.arg;
        receiver->call(id, arg);
        ++made;
    }
    return made;
}

namespace {

// Fills a local binding and assigns v only at the end, so rejected data leaves v as it was. The
// method is required; a target may be left out, and the call is then logged and skipped when it is
// invoked.
bool load_call(WidgetCall& v, const nlohmann::json& j, FieldLoadContext& ctx) {
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) {
        ctx.error = "a widget call needs an object with \"target\" and \"method\"";
        return false;
    }
    WidgetCall out;
    out.method = j["method"].get<std::string>();
    if (j.contains("target") && !load_value(out.target, j["target"], ctx)) return false;
    if (j.contains("component")) {
        if (!j["component"].is_string()) { ctx.error = "widget call component must be a class name"; return false; }
        out.component = j["component"].get<std::string>();
    }
    // Counts the argument keys present, not their values: a null "arg" counts as one, so putting
    // it beside "bool" is refused.
    int given = 0;
    if (auto it = j.find("arg"); it != j.end()) {
        ++given;
        // The integer test has to come before is_number, which is true for integers as well: 1
        // loads as an int and 1.0 as a float.
        if (it->is_boolean()) out.arg = it->get<bool>();
        else if (it->is_number_integer()) out.arg = it->get<int>();
        else if (it->is_number()) out.arg = it->get<float>();
        else if (it->is_string()) out.arg = it->get<std::string>();
        else if (it->is_null()) out.arg = std::monostate{};
        else { ctx.error = "widget call arg must be a bool, number or text"; return false; }
    }
    if (auto it = j.find("bool"); it != j.end()) {
        ++given;
        bool b = false;
        if (!load_value(b, *it, ctx)) return false;
        out.arg = b;
    }
    if (auto it = j.find("int"); it != j.end()) {
        ++given;
        int i = 0;
        if (!load_value(i, *it, ctx)) return false;
        out.arg = i;
    }
    if (auto it = j.find("float"); it != j.end()) {
        ++given;
        float f = 0;
        if (!load_value(f, *it, ctx)) return false;
        out.arg = f;
    }
    if (auto it = j.find("text"); it != j.end()) {
        ++given;
        std::string s;
        if (!load_value(s, *it, ctx)) return false;
        out.arg = s;
    }
    if (auto it = j.find("object"); it != j.end()) {
        ++given;
        ObjRef o;
        if (!load_value(o, *it, ctx)) return false;
        out.arg = o;
    }
    if (given > 1) { ctx.error = "a widget call takes one argument"; return false; }
    v = std::move(out);
    return true;
}

// Writes the argument under its typed key, not "arg", so its type is kept: a float 1 is stored
// under "float" and loads as a float again. An empty component or argument writes no key, and
// loading then leaves the default.
void dump_call(const WidgetCall& v, nlohmann::json& j) {
    j = nlohmann::json::object();
    dump_value(v.target, j["target"]);
    j["method"] = v.method;
    if (!v.component.empty()) j["component"] = v.component;
    std::visit([&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, bool>) j["bool"] = a;
        else if constexpr (std::is_same_v<T, int>) j["int"] = a;
        else if constexpr (std::is_same_v<T, float>) j["float"] = a;
        else if constexpr (std::is_same_v<T, std::string>) j["text"] = a;
        else if constexpr (std::is_same_v<T, ObjRef>) dump_value(a, j["object"]);
    }, v.arg);
}

} // namespace

const FieldCodec& CustomField<WidgetCall>::codec() { return field_codec<WidgetCall, load_call, dump_call>; }

} // namespace nt
