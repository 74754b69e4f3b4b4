#pragma once
// The virtual-controls package: the on-screen controls by name. Controls are TouchButton,
// TouchJoystick and TouchPad widgets on a canvas; they, the keyboard and the gamepad write the
// same named controls of the input state (engine/core/input_state.h), which game code reads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace nt {

class Object;
class Transform;
class World;

// Shows or hides every on-screen control answering to the name (a button by its control name,
// the joystick and the look pad also by their axis names). Empty names are ignored.
void set_control_visible(World& world, std::string_view name, bool shown);
// Whether some control of that name is shown; false when there is none.
bool control_visible(World& world, std::string_view name);
// Lets fingers that are down elsewhere slide into the named look pad ("FreeLookTouchPad").
void set_swipe_in(World& world, std::string_view pad, bool on);

// A layout of on-screen controls, as content files hold it:
//
//   {"name": "Controls", "reference_resolution": [960, 540], "sort_order": -10, "controls": [
//     {"name": "Look", "kind": "pad", "anchor_min": [0.35, 0], "anchor_max": [1, 1], "size": [-20, -80]},
//     {"name": "Ring", "kind": "group", "anchor": [0, 0], "at": [150, 145], "size": 250, "children": [
//       {"name": "Joystick", "kind": "joystick", "size": 130},
//       {"name": "Up", "kind": "button", "at": [0, 97], "size": 56, "icon": "Arrow", "icon_rotation": 90}]},
//     {"name": "Fire", "kind": "button", "anchor": [1, 0], "at": [-105, 100], "size": 118, "icon": "Star",
//      "accent": [1, 0.85, 0.45, 1], "shown": false, "round": true, "label": "", "control": "Fire"}]}
//
// Kinds: group (a plain rectangle), pad, joystick, button. "anchor" pins the control at one
// point of its parent (default the centre); "anchor_min" and "anchor_max" stretch it instead.
// "at" is the position from the anchor, "size" a number or [width, height]; a button's control
// name is its name unless "control" says otherwise.
struct ControlSpec {
    enum class Kind : std::uint8_t { Group, Pad, Joystick, Button };
    std::string name;
    Kind kind = Kind::Button;
    Vec2 anchor_min{0.5f}, anchor_max{0.5f};
    Vec2 at{0.0f};
    Vec2 size{100.0f};
    std::string control; // empty: the kind's default (a button's name)
    std::string icon = "None";
    float icon_rotation = 0;
    std::string label;
    Color accent{1, 1, 1, 1};
    bool shown = true;
    bool round = true;
    std::vector<ControlSpec> children;
};

struct ControlLayout {
    std::string name = "Controls";
    Vec2 reference_resolution{960, 540};
    int sort_order = 0;
    std::vector<ControlSpec> controls;
};

// False with a message naming the control ("controls[1].children[0]: ...") for anything the
// format does not allow; `out` is then unchanged.
bool parse_control_layout(const nlohmann::json& j, ControlLayout& out, std::string& error);
bool load_control_layout(const std::string& path, ControlLayout& out, std::string& error);

// Makes the layout's canvas object, with a child object per control. Returns the canvas object.
Object& build_controls(World& world, const ControlLayout& layout, Transform* parent = nullptr);

} // namespace nt
