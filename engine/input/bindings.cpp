#include "engine/input/bindings.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace nt {

namespace {

constexpr std::string_view kPadButtonNames[] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
};
constexpr std::string_view kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
static_assert(std::size(kPadButtonNames) == static_cast<std::size_t>(PadButton::Count));
static_assert(std::size(kPadAxisNames) == static_cast<std::size_t>(PadAxis::Count));

InputSource source_of(const Binding& b) {
    return b.from == Binding::From::Key ? InputSource::Keyboard : InputSource::Gamepad;
}

} // namespace

std::string_view pad_button_name(PadButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < std::size(kPadButtonNames) ? kPadButtonNames[i] : std::string_view("?");
}
PadButton pad_button_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kPadButtonNames); ++i)
        if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
    return PadButton::Count;
}
std::string_view pad_axis_name(PadAxis a) {
    const auto i = static_cast<std::size_t>(a);
    return i < std::size(kPadAxisNames) ? kPadAxisNames[i] : std::string_view("?");
}
PadAxis pad_axis_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kPadAxisNames); ++i)
        if (kPadAxisNames[i] == name) return static_cast<PadAxis>(i);
    return PadAxis::Count;
}

float apply_dead_zone(float value, float dead_zone) {
    const float m = std::fabs(value);
    if (m <= dead_zone) return 0.0f;
    if (dead_zone >= 1.0f) return 0.0f;
    const float scaled = std::min(1.0f, (m - dead_zone) / (1.0f - dead_zone));
    return value < 0 ? -scaled : scaled;
}

void BindingTable::add(Binding b) {
    b.id = hash_name(b.control);
    bindings_.push_back(std::move(b));
}

void BindingTable::bind_key(Key key, std::string_view control) {
    add(Binding{Binding::From::Key, static_cast<int>(key), Binding::To::Button, std::string(control), 0, 1.0f});
}
void BindingTable::bind_key_axis(Key key, std::string_view axis, float value) {
    add(Binding{Binding::From::Key, static_cast<int>(key), Binding::To::Axis, std::string(axis), 0, value});
}
void BindingTable::bind_pad_button(PadButton button, std::string_view control) {
    add(Binding{Binding::From::PadButton, static_cast<int>(button), Binding::To::Button, std::string(control), 0, 1.0f});
}
void BindingTable::bind_pad_button_to_key(PadButton button, Key key) {
    add(Binding{Binding::From::PadButton, static_cast<int>(button), Binding::To::Key, std::string(key_name(key)), 0, 1.0f});
}
void BindingTable::bind_pad_axis(PadAxis axis, std::string_view control_axis, float factor) {
    add(Binding{Binding::From::PadAxis, static_cast<int>(axis), Binding::To::Axis, std::string(control_axis), 0, factor});
}
void BindingTable::bind_pad_axis_button(PadAxis axis, std::string_view control, float side) {
    add(Binding{Binding::From::PadAxis, static_cast<int>(axis), Binding::To::Button, std::string(control), 0,
                side < 0 ? -1.0f : 1.0f});
}
void BindingTable::unbind(std::string_view control) {
    std::erase_if(bindings_, [&](const Binding& b) { return b.control == control; });
}

BindingTable BindingTable::defaults() {
    BindingTable t;
    // Movement: the keys also stay readable as keys; the stick drives the same axes.
    t.bind_key_axis(Key::W, "Vertical", 1);
    t.bind_key_axis(Key::S, "Vertical", -1);
    t.bind_key_axis(Key::A, "Horizontal", -1);
    t.bind_key_axis(Key::D, "Horizontal", 1);
    t.bind_pad_axis(PadAxis::LeftX, "Horizontal", 1);
    t.bind_pad_axis(PadAxis::LeftY, "Vertical", -1);
    // Looking.
    t.bind_pad_axis(PadAxis::RightX, "HorizontalFreeLook", 1);
    t.bind_pad_axis(PadAxis::RightY, "VerticalFreeLook", -1);
    // The ring's edge buttons.
    t.bind_key(Key::Up, "Up");
    t.bind_key(Key::Down, "Down");
    t.bind_key(Key::Left, "Left");
    t.bind_key(Key::Right, "Right");
    t.bind_pad_button(PadButton::DpadUp, "Up");
    t.bind_pad_button(PadButton::DpadDown, "Down");
    t.bind_pad_button(PadButton::DpadLeft, "Left");
    t.bind_pad_button(PadButton::DpadRight, "Right");
    // Actions.
    t.bind_key(Key::Space, "Jump");
    t.bind_pad_button(PadButton::A, "Jump");
    t.bind_key(Key::F, "Attack");
    t.bind_pad_button(PadButton::X, "Attack");
    t.bind_key(Key::R, "Kick");
    t.bind_pad_button(PadButton::B, "Kick");
    t.bind_key(Key::Q, "Weapon");
    t.bind_pad_button(PadButton::LeftShoulder, "Weapon");
    t.bind_key(Key::B, "WeaponLuk");
    t.bind_pad_button(PadButton::RightShoulder, "WeaponLuk");
    t.bind_key(Key::T, "weaponShuriken");
    t.bind_pad_axis_button(PadAxis::RightTrigger, "weaponShuriken", 1);
    t.bind_key(Key::T, "weaponShurikenTutorial");
    t.bind_pad_axis_button(PadAxis::RightTrigger, "weaponShurikenTutorial", 1);
    t.bind_key(Key::C, "Climb");
    t.bind_pad_button(PadButton::Y, "Climb");
    t.bind_key(Key::X, "PushButton");
    t.bind_pad_axis_button(PadAxis::LeftTrigger, "PushButton", 1);
    t.bind_key(Key::Return, "Next");
    t.bind_pad_button(PadButton::Back, "Next");
    // The phone's back button.
    t.bind_pad_button_to_key(PadButton::Start, Key::Escape);
    return t;
}

void BindingTable::evaluate(const DeviceSnapshot& devices, BindingOutput& out) const {
    out.clear();
    auto button = [&](NameId id, InputSource source, bool held) {
        for (auto& b : out.buttons)
            if (b.id == id && b.source == source) { b.held = b.held || held; return; }
        out.buttons.push_back({id, source, held});
    };
    // Keys on one axis add up; a stick competes with the rest by magnitude.
    auto axis = [&](NameId id, InputSource source, float value, bool additive) {
        for (auto& a : out.axes)
            if (a.id == id && a.source == source) {
                if (additive) a.value += value;
                else if (std::fabs(value) > std::fabs(a.value)) a.value = value;
                return;
            }
        out.axes.push_back({id, source, value});
    };
    auto key = [&](Key k, bool held) {
        for (auto& o : out.keys)
            if (o.key == k) { o.held = o.held || held; return; }
        out.keys.push_back({k, held});
    };

    for (const Binding& b : bindings_) {
        bool held = false;
        float amount = 0;
        switch (b.from) {
        case Binding::From::Key: {
            const auto k = static_cast<std::size_t>(b.code);
            held = k < devices.keys.size() && devices.keys[k];
            amount = held ? b.value : 0.0f;
            break;
        }
        case Binding::From::PadButton: {
            const auto i = static_cast<std::size_t>(b.code);
            held = i < devices.pad_buttons.size() && devices.pad_buttons[i];
            amount = held ? b.value : 0.0f;
            break;
        }
        case Binding::From::PadAxis: {
            const auto i = static_cast<std::size_t>(b.code);
            const float raw = i < devices.pad_axes.size() ? devices.pad_axes[i] : 0.0f;
            amount = apply_dead_zone(raw, dead_zone) * b.value;
            held = raw * b.value > press_threshold;
            break;
        }
        }
        switch (b.to) {
        case Binding::To::Button: button(b.id, source_of(b), held); break;
        case Binding::To::Axis: axis(b.id, source_of(b), amount, b.from != Binding::From::PadAxis); break;
        case Binding::To::Key: key(key_from_name(b.control), held); break;
        }
    }
    for (auto& a : out.axes) a.value = std::clamp(a.value, -1.0f, 1.0f);
}

std::string BindingTable::markdown() const {
    // Rows by control, in the order the controls first appear.
    std::vector<std::string> order;
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> rows;
    for (const Binding& b : bindings_) {
        const std::string name = b.to == Binding::To::Key ? "key " + b.control : b.control;
        if (!rows.count(name)) order.push_back(name);
        auto& row = rows[name];
        std::string text;
        auto sign = [](float v) { return v < 0 ? std::string("-") : std::string("+"); };
        switch (b.from) {
        case Binding::From::Key:
            text = std::string(key_name(static_cast<Key>(b.code)));
            if (b.to == Binding::To::Axis) text += " (" + sign(b.value) + "1)";
            break;
        case Binding::From::PadButton:
            text = std::string(pad_button_name(static_cast<PadButton>(b.code)));
            break;
        case Binding::From::PadAxis:
            text = std::string(pad_axis_name(static_cast<PadAxis>(b.code)));
            if (b.to == Binding::To::Axis) text += b.value < 0 ? " (inverted)" : "";
            else text += " (" + sign(b.value) + ")";
            break;
        }
        auto& list = b.from == Binding::From::Key ? row.first : row.second;
        if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
    }
    auto join = [](const std::vector<std::string>& v) {
        if (v.empty()) return std::string("-");
        std::string s;
        for (const auto& e : v) s += (s.empty() ? "" : ", ") + e;
        return s;
    };
    std::string md = "| control | keyboard | gamepad |\n|---|---|---|\n";
    for (const auto& name : order) {
        const auto& row = rows[name];
        md += "| " + name + " | " + join(row.first) + " | " + join(row.second) + " |\n";
    }
    return md;
}

} // namespace nt
