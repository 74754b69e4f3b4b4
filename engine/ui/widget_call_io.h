#pragma once
// Scene data of widget bindings, for the ui sources' class tables:
//   {"target": 12, "method": "Citlivost", "arg": 1}
//   {"target": 12, "method": "SelectEasy", "component": "SelectDifficulty", "object": 14}
// The argument is "arg" (its JSON type picks bool, int, float or text) or one of "bool",
// "int", "float", "text", "object" (an object id or path). No argument: the widget's value.
#include <nlohmann/json.hpp>

#include "engine/core/describe.h"
#include "engine/ui/widget_call.h"

namespace nt::field_io {

template <> struct Traits<WidgetCall> {
    static constexpr FieldKind kind = FieldKind::Object;
    static bool load(WidgetCall& v, const nlohmann::json& j, FieldLoadContext& ctx);
    static nlohmann::json dump(const WidgetCall& v);
};

} // namespace nt::field_io
