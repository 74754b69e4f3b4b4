#pragma once
// Showing and hiding what the lessons point at: an on-screen control is shown and hidden
// through its visibility (so a hidden control takes no presses from any device), any other
// object through its active flag.
namespace nt {
class Object;
}

namespace game {

void set_shown(nt::Object& o, bool on);
bool is_shown(const nt::Object& o);

} // namespace game
