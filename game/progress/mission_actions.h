#pragma once
// The thirty mission buttons of a controller, a1 ... a30, as methods callable by name. A
// controller declares `template <int N> void a() { choose_mission(N); }` and describes them
// with add_mission_actions(b). Include only in source files.
#include <string>
#include <utility>

#include "engine/core/describe.h"
#include "game/shared/pref_keys.h"

namespace game {

namespace detail {
template <class C, std::size_t... I>
void add_mission_actions(nt::ClassBuilder<C>& b, std::index_sequence<I...>) {
    (b.method(("a" + std::to_string(I + 1)).c_str(), &C::template a<static_cast<int>(I) + 1>), ...);
}
} // namespace detail

template <class C>
void add_mission_actions(nt::ClassBuilder<C>& b) {
    detail::add_mission_actions(b, std::make_index_sequence<kMissionCount>{});
}

} // namespace game
