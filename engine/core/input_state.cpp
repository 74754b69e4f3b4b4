/*
 * Merges what several input sources report about each named control into one button state and one
 * axis value per frame. begin_frame must run before the frame's writes, since it wipes the press
 * and release edges that those writes then set. Held flags and axis values carry over until their
 * source writes again. Controls are created on first write, while reading an unknown one gives a
 * neutral result and adds nothing.
 */
#include "engine/core/input_state.h"

#include <array>
#include <cmath>

namespace nt {

namespace {

// Entries must stay in the order of Key, because the enum value is the index.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Escape", "Return", "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl",
    "RightCtrl", "LeftAlt",
    "Up", "Down", "Left", "Right",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

} // namespace

std::string_view key_name(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

Key key_from_name(std::string_view name) {
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::Unknown;
}

void InputState::begin_frame() {
    for (auto& k : keys_) k.pressed = k.released = false;
    for (auto& c : controls_) {
        c.state.pressed = c.state.released = false;
        bool tapped = false;
        // A tap lasts one frame: held and pressed now, then released here at the next begin_frame.
        for (std::size_t s = 0; s < c.tap_release.size(); ++s)
            if (c.tap_release[s]) { c.tap_release[s] = false; c.held[s] = false; tapped = true; }
        // Must follow the clearing above, or the release edge set here would be lost.
        if (tapped) refresh(c);
    }
    for (auto& p : pointers_) p.pressed = p.released = false;
    mouse_wheel = 0;
    mouse_motion = Vec2(0.0f);
    clicked_.clear();
}

void InputState::set_key(Key key, bool down) {
    auto& k = keys_[index(key)];
    if (down && !k.held) k.pressed = true;
    if (!down && k.held) k.released = true;
    k.held = down;
}

void InputState::declare(std::string_view name) {
    Control& c = control(hash_name(name));
    if (c.name.empty()) c.name = std::string(name);
}

// The reference holds only until another control is added, as the vector may move its elements;
// the map therefore stores indices.
InputState::Control& InputState::control(NameId id) {
    auto it = control_index_.find(id);
    if (it != control_index_.end()) return controls_[it->second];
    control_index_.emplace(id, controls_.size());
    controls_.emplace_back();
    return controls_.back();
}

const InputState::Control* InputState::find(NameId id) const {
    auto it = control_index_.find(id);
    return it == control_index_.end() ? nullptr : &controls_[it->second];
}

// Edges come from the merged state: if Keyboard and Gamepad both hold, letting go of one gives no
// release.
void InputState::refresh(Control& c) {
    bool held = false;
    for (bool h : c.held) held |= h;
    if (held && !c.state.held) c.state.pressed = true;
    if (!held && c.state.held) c.state.released = true;
    c.state.held = held;
}

void InputState::set_button(NameId id, bool down, InputSource source) {
    Control& c = control(id);
    const auto s = static_cast<std::size_t>(source);
    c.held[s] = down;
    // An explicit set overrides this source's pending tap, so a button set down stays down.
    c.tap_release[s] = false;
    refresh(c);
}

void InputState::tap_button(NameId id, InputSource source) {
    Control& c = control(id);
    const auto s = static_cast<std::size_t>(source);
    c.held[s] = true;
    c.tap_release[s] = true;
    refresh(c);
}

ButtonState InputState::button(NameId id) const {
    const Control* c = find(id);
    return c ? c->state : ButtonState{};
}

void InputState::set_axis(NameId id, float value, InputSource source) {
    control(id).axis[static_cast<std::size_t>(source)] = std::isfinite(value) ? value : 0.0f;
}

float InputState::axis(NameId id) const {
    const Control* c = find(id);
    if (!c) return 0;
    float best = 0;
    // Sign is kept: -0.8 beats 0.5. On equal magnitudes the earlier source wins.
    for (float v : c->axis)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

} // namespace nt
