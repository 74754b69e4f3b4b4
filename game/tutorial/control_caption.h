#pragma once
// Tutorial texts that name an on-screen control also name its key or gamepad button while the
// keyboard or a gamepad was used last (the captions the on-screen buttons show then).
#include <string>
#include <string_view>
#include <vector>

namespace nt {
class World;
}

namespace game {

// `text`, followed by "  (key C)" or "  (pad Y)" for the device used last; `text` unchanged
// for touch and mouse input, for an empty control and for a control with no binding.
std::string with_control_caption(nt::World& world, std::string_view text, std::string_view control);
// The same for several controls: "  (keys Q, F)" / "  (pad LB, X)"; controls without a
// caption are left out.
std::string with_control_captions(nt::World& world, std::string_view text, const std::vector<std::string>& controls);
// The same for something the binding table does not hold (the pause key): `key` or `pad`.
std::string with_device_caption(nt::World& world, std::string_view text, std::string_view key, std::string_view pad);

} // namespace game
