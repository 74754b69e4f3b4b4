#pragma once
// The input of one frame: keyboard keys, named controls (buttons and axes) and pointers.
// Devices, on-screen controls and replays write it at the start of a frame; game code reads it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/name.h"

namespace nt {

enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Return, Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// Key names as replays and the binding table write them ("W", "LeftShift", "Space", "0", "Up").
std::string_view key_name(Key key);
Key key_from_name(std::string_view name);

// Who set a control; a control is held while any source holds it.
enum class InputSource : std::uint8_t { Replay, Keyboard, Gamepad, Screen, Code, Count };

struct ButtonState {
    bool held = false;
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame
};

struct Pointer {
    int id = 0;
    Vec2 position{0.0f}; // window pixels, origin top left
    Vec2 start{0.0f};    // where it went down
    bool down = false;
    bool pressed = false;
    bool released = false;
};

class InputState {
public:
    // Clears this frame's edges and applies taps queued for release.
    void begin_frame();

    // Keys.
    void set_key(Key key, bool down);
    bool key_held(Key key) const { return keys_[index(key)].held; }
    bool key_pressed(Key key) const { return keys_[index(key)].pressed; }
    bool key_released(Key key) const { return keys_[index(key)].released; }

    // Named buttons.
    void set_button(NameId control, bool down, InputSource source = InputSource::Code);
    void set_button(std::string_view control, bool down, InputSource source = InputSource::Code) {
        declare(control);
        set_button(hash_name(control), down, source);
    }
    // Down this frame and up at the start of the next one.
    void tap_button(NameId control, InputSource source = InputSource::Code);
    void tap_button(std::string_view control, InputSource source = InputSource::Code) {
        declare(control);
        tap_button(hash_name(control), source);
    }
    ButtonState button(NameId control) const;
    ButtonState button(std::string_view control) const { return button(hash_name(control)); }
    bool button_held(NameId c) const { return button(c).held; }
    bool button_pressed(NameId c) const { return button(c).pressed; }
    bool button_released(NameId c) const { return button(c).released; }

    // Named axes (sticks in [-1, 1], look pads may go beyond); the largest magnitude wins.
    void set_axis(NameId control, float value, InputSource source = InputSource::Code);
    void set_axis(std::string_view control, float value, InputSource source = InputSource::Code) {
        declare(control);
        set_axis(hash_name(control), value, source);
    }
    float axis(NameId control) const;
    float axis(std::string_view control) const { return axis(hash_name(control)); }

    // Pointers (mouse as pointer 0, touches after it).
    std::vector<Pointer>& pointers() { return pointers_; }
    const std::vector<Pointer>& pointers() const { return pointers_; }
    Vec2 mouse_position() const { return mouse_; }
    void set_mouse_position(Vec2 p) { mouse_ = p; }
    float mouse_wheel = 0;
    Vec2 mouse_motion{0.0f};

    // Widget taps requested by name (replay "click" lines); the widget layer consumes them.
    std::vector<std::string>& pending_clicks() { return pending_clicks_; }
    // Widget taps the player made this frame, for recording.
    std::vector<std::string>& clicked_this_frame() { return clicked_; }

    // Every control that was touched so far, for recording and the dump.
    struct Control {
        std::string name;
        std::array<bool, static_cast<std::size_t>(InputSource::Count)> held{};
        std::array<float, static_cast<std::size_t>(InputSource::Count)> axis{};
        std::array<bool, static_cast<std::size_t>(InputSource::Count)> tap_release{};
        ButtonState state;
    };
    const std::vector<Control>& controls() const { return controls_; }
    // Registers a control name so that lookups by id can report it.
    void declare(std::string_view control);

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    Control& control(NameId id);
    const Control* find(NameId id) const;
    void refresh(Control& c);

    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> key_down_{};
    std::vector<Control> controls_;
    std::unordered_map<NameId, std::size_t> control_index_;
    std::vector<Pointer> pointers_;
    Vec2 mouse_{0.0f};
    std::vector<std::string> pending_clicks_;
    std::vector<std::string> clicked_;
};

} // namespace nt
