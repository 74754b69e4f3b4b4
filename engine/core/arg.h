#pragma once
// The one argument of a method called by name (timed calls, messages, events, widget bindings).
#include <string>
#include <variant>

#include "engine/core/handle.h"

namespace nt {

using Arg = std::variant<std::monostate, bool, int, float, std::string, ObjRef>;

// Reads an argument as the type a method wants; numbers convert, a missing argument gives T{}.
template <class T>
T arg_as(const Arg& a);

} // namespace nt
