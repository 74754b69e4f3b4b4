/*
 * Turns the variant argument of a by-name call into the type the method wants. Bool, int and float
 * convert among each other, while strings and object references must match exactly. Any other
 * content yields false, zero, an empty string or a null reference, not an error.
 */
#include "engine/core/arg.h"

#include "engine/core/object.h"

namespace nt {

template <> bool arg_as<bool>(const Arg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (auto* f = std::get_if<float>(&a)) return *f != 0;
    return false;
}
template <> int arg_as<int>(const Arg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    return 0;
}
template <> float arg_as<float>(const Arg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
    return 0;
}
template <> std::string arg_as<std::string>(const Arg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}
template <> ObjRef arg_as<ObjRef>(const Arg& a) {
    if (auto* o = std::get_if<ObjRef>(&a)) return *o;
    return {};
}
// Goes through ObjRef::get, so a reference to a dead object arrives as null.
template <> Object* arg_as<Object*>(const Arg& a) { return arg_as<ObjRef>(a).get(); }

} // namespace nt
