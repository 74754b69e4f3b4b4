#pragma once
// The binding table: keyboard keys and gamepad buttons and sticks to the named controls of the
// virtual-controls package (or to keys, so a gamepad can pause with Escape).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/input_state.h"
#include "engine/core/name.h"

namespace nt {

// Gamepad buttons and axes, in the layout of a common dual-stick controller. A, B, X, Y are the
// bottom, right, left and top face buttons.
enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

std::string_view pad_button_name(PadButton b);
PadButton pad_button_from_name(std::string_view name); // Count if unknown
std::string_view pad_axis_name(PadAxis a);
PadAxis pad_axis_from_name(std::string_view name);      // Count if unknown

// What the devices report this frame. Stick axes are in [-1, 1] with y pointing down (as the
// devices report it); triggers in [0, 1].
struct DeviceSnapshot {
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys{};
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> pad_buttons{};
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> pad_axes{};
    bool key(Key k) const { return keys[static_cast<std::size_t>(k)]; }
};

struct Binding {
    enum class From : std::uint8_t { Key, PadButton, PadAxis };
    enum class To : std::uint8_t { Button, Axis, Key };
    From from = From::Key;
    int code = 0;          // Key, PadButton or PadAxis
    To to = To::Button;
    std::string control;   // control name, or key name when `to` is Key
    NameId id = 0;         // hash of `control`
    // Key or pad button to axis: the value written while held. Pad axis to axis: a factor.
    // Pad axis to button or key: the side of the axis (+1 or -1) that presses it.
    float value = 1.0f;
};

// One frame's result of a table: held state per control and source, axis values per control.
struct BindingOutput {
    struct ButtonOut { NameId id; InputSource source; bool held; };
    struct AxisOut { NameId id; InputSource source; float value; };
    struct KeyOut { Key key; bool held; };
    std::vector<ButtonOut> buttons;
    std::vector<AxisOut> axes;
    std::vector<KeyOut> keys;
    void clear() { buttons.clear(); axes.clear(); keys.clear(); }
};

class BindingTable {
public:
    void bind_key(Key key, std::string_view control);
    void bind_key_axis(Key key, std::string_view axis, float value);
    void bind_pad_button(PadButton button, std::string_view control);
    void bind_pad_button_to_key(PadButton button, Key key);
    void bind_pad_axis(PadAxis axis, std::string_view control_axis, float factor);
    void bind_pad_axis_button(PadAxis axis, std::string_view control, float side);
    // Drops every binding of a control (or key name).
    void unbind(std::string_view control);

    const std::vector<Binding>& bindings() const { return bindings_; }

    // Stick values smaller than this read as 0; the rest is rescaled to reach 1 at the edge.
    float dead_zone = 0.2f;
    // How far an axis must be pushed to press a button bound to it.
    float press_threshold = 0.5f;

    // Every control and axis of the table appears once per source, so releases are reported
    // too. Keys held together on one axis add up (A and D together give 0).
    void evaluate(const DeviceSnapshot& devices, BindingOutput& out) const;

    // One row per control (and per key a pad button stands for), in the order they first
    // appear: its keys and its gamepad sources, each list joined with ", " ("-" when empty).
    struct Row {
        std::string control, keyboard, gamepad;
    };
    std::vector<Row> rows() const;
    // The rows as a Markdown table.
    std::string markdown() const;

    // The short name printed beside an on-screen control: its first key ("Space", "F"), or
    // with `pad` its first gamepad button or trigger ("A", "RT"); empty when none is bound.
    std::string caption(std::string_view control, bool pad) const;

private:
    void add(Binding b);
    std::vector<Binding> bindings_;
};

// Reads a table from its file form:
//
//   {"dead_zone": 0.2, "press_threshold": 0.5, "bindings": [
//     {"key": "W", "axis": "Forward", "value": 1},          // held key writes 1 to the axis
//     {"key": "Space", "button": "Jump"},
//     {"pad_button": "A", "button": "Jump"},
//     {"pad_button": "Start", "as_key": "Escape"},           // the pad button stands for a key
//     {"pad_axis": "LeftY", "axis": "Forward", "factor": -1},
//     {"pad_axis": "RightTrigger", "button": "Fire", "side": 1}]}
//
// Each entry has one source (key, pad_button or pad_axis) and one target (button, axis or
// as_key). False with a message naming the entry for anything else; `out` is then unchanged.
bool parse_binding_table(const nlohmann::json& j, BindingTable& out, std::string& error);
bool load_binding_table(const std::string& path, BindingTable& out, std::string& error);

// Short names as keycaps and gamepads print them: "Enter", "Shift", "Esc", "LB", "RT", "D-pad".
std::string_view key_caption(Key key);
std::string_view pad_button_caption(PadButton b);
std::string_view pad_axis_caption(PadAxis a);

// Applies the dead zone to one stick value.
float apply_dead_zone(float value, float dead_zone);

} // namespace nt
