#pragma once
// A widget's binding to a component method: target object, method name and an argument.
// Buttons call theirs on a tap, sliders and toggles on a change; a binding without an argument
// of its own receives the widget's new value (the slider's float, the toggle's bool).
#include <string>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/field_type.h"
#include "engine/core/handle.h"

namespace nt {

class Log;

struct WidgetCall {
    ObjRef target;
    std::string method;
    std::string component; // class name; empty: the first component that has the method
    Arg arg;               // monostate: pass the widget's value
};

// Scene data of a binding:
//   {"target": 12, "method": "Citlivost", "arg": 1}
//   {"target": 12, "method": "SelectEasy", "component": "SelectDifficulty", "object": 14}
// The argument is "arg" (its JSON type picks bool, int, float or text) or one of "bool",
// "int", "float", "text", "object" (an object id or path). No argument: the widget's value.
template <> struct CustomField<WidgetCall> { static const FieldCodec& codec(); };

// Calls each binding in order. A missing target or method is logged and skipped.
// Returns the number of calls made.
int invoke_calls(const std::vector<WidgetCall>& calls, const Arg& value, Log& log);

} // namespace nt
