/*
 * Turns raw key and gamepad state into named buttons, axes and keys by means of a table of
 * bindings. The bind functions append to one list through add(); evaluate() walks that list
 * against a device snapshot and merges results with the same target. The same list gives caption()
 * its short names and rows() and markdown() their overview of the controls. A table can also come
 * from JSON: load_binding_table reads the file, and parse_binding_table builds a fresh table with
 * the same bind functions, replacing the caller's only when every entry was accepted.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/data/json_reader.h"

namespace nt {

namespace {

// Indexed by the enum's value, so the order must follow PadButton. The asserts below catch a wrong
// count, but not two names swapped.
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
// Count stands for "no such button", and callers test for it. The match is exact: "a" does not
// find "A".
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

// Stretches what lies beyond the dead zone over the full range, so there is no jump at its edge:
// with a zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
float apply_dead_zone(float value, float dead_zone) {
    const float m = std::fabs(value);
    if (m <= dead_zone) return 0.0f;
    // A zone of 1 or more would make the divisor below zero or negative.
    if (dead_zone >= 1.0f) return 0.0f;
    const float scaled = std::min(1.0f, (m - dead_zone) / (1.0f - dead_zone));
    return value < 0 ? -scaled : scaled;
}

// Hashes the name once, so evaluate() can compare ids instead of strings. The bind functions pass
// 0 as the id and rely on this step to fill it.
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
// The key is stored by name in `control`; evaluate() turns it back with key_from_name().
void BindingTable::bind_pad_button_to_key(PadButton button, Key key) {
    add(Binding{Binding::From::PadButton, static_cast<int>(button), Binding::To::Key, std::string(key_name(key)), 0, 1.0f});
}
void BindingTable::bind_pad_axis(PadAxis axis, std::string_view control_axis, float factor) {
    add(Binding{Binding::From::PadAxis, static_cast<int>(axis), Binding::To::Axis, std::string(control_axis), 0, factor});
}
// Only the sign of `side` counts. It is stored as a factor of 1 or -1, which picks the half of the
// axis that evaluate() tests; 0 counts as positive.
void BindingTable::bind_pad_axis_button(PadAxis axis, std::string_view control, float side) {
    add(Binding{Binding::From::PadAxis, static_cast<int>(axis), Binding::To::Button, std::string(control), 0,
                side < 0 ? -1.0f : 1.0f});
}
// Goes by the name alone, whatever the kind of target, so a pad button bound to a key of that name
// is removed too.
void BindingTable::unbind(std::string_view control) {
    std::erase_if(bindings_, [&](const Binding& b) { return b.control == control; });
}

// Buttons and axes merge by id and source, so keyboard and gamepad keep separate entries for one
// control. Several bindings of one button are or-ed together. A bound control gets its entry even
// when idle, with false or 0.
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
            // A negative code turns into a huge index in the cast, so this one range check covers
            // it as well. A code beyond the snapshot reads as not held.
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
            // The press test takes the raw value, not the one after the dead zone. With a factor
            // of -1 and a threshold of 0.5, a raw -0.7 gives 0.7 and is held, while a raw 0.7
            // gives -0.7 and is not.
            held = raw * b.value > press_threshold;
            break;
        }
        }
        switch (b.to) {
        case Binding::To::Button: button(b.id, source_of(b), held); break;
        // Only pad axes compete by magnitude. Keys add up, so a key worth -1 and one worth 1 on
        // the same axis cancel to 0 when both are held.
        case Binding::To::Axis: axis(b.id, source_of(b), amount, b.from != Binding::From::PadAxis); break;
        case Binding::To::Key: key(key_from_name(b.control), held); break;
        }
    }
    // Clamped only after all bindings are in: amounts of 1, 1 and -1 sum to 1, whereas clamping at
    // each step would end at 0.
    for (auto& a : out.axes) a.value = std::clamp(a.value, -1.0f, 1.0f);
}

std::string_view key_caption(Key key) {
    switch (key) {
    case Key::Return: return "Enter";
    case Key::Escape: return "Esc";
    case Key::LeftShift: case Key::RightShift: return "Shift";
    case Key::LeftCtrl: case Key::RightCtrl: return "Ctrl";
    case Key::LeftAlt: return "Alt";
    case Key::Backspace: return "Bksp";
    default: return key_name(key);
    }
}

std::string_view pad_button_caption(PadButton b) {
    switch (b) {
    case PadButton::LeftShoulder: return "LB";
    case PadButton::RightShoulder: return "RB";
    case PadButton::LeftStick: return "L3";
    case PadButton::RightStick: return "R3";
    case PadButton::DpadUp: case PadButton::DpadDown: case PadButton::DpadLeft: case PadButton::DpadRight:
        return "D-pad";
    default: return pad_button_name(b);
    }
}

std::string_view pad_axis_caption(PadAxis a) {
    switch (a) {
    case PadAxis::LeftTrigger: return "LT";
    case PadAxis::RightTrigger: return "RT";
    case PadAxis::LeftX: case PadAxis::LeftY: return "L-stick";
    case PadAxis::RightX: case PadAxis::RightY: return "R-stick";
    default: return pad_axis_name(a);
    }
}

// The first binding that fits the device wins, so the order of adding decides which caption is
// shown. Key targets are skipped, because their `control` holds a key's name. The result is empty
// when nothing fits.
std::string BindingTable::caption(std::string_view control, bool pad) const {
    for (const Binding& b : bindings_) {
        if (b.to == Binding::To::Key || b.control != control) continue;
        switch (b.from) {
        case Binding::From::Key:
            if (!pad) return std::string(key_caption(static_cast<Key>(b.code)));
            break;
        case Binding::From::PadButton:
            if (pad) return std::string(pad_button_caption(static_cast<PadButton>(b.code)));
            break;
        case Binding::From::PadAxis:
            if (pad) return std::string(pad_axis_caption(static_cast<PadAxis>(b.code)));
            break;
        }
    }
    return {};
}

std::vector<BindingTable::Row> BindingTable::rows() const {
    // Rows by control, in the order the controls first appear.
    std::vector<std::string> order;
    // The map sorts by name, which is why `order` is kept beside it. In each pair the keyboard
    // texts come first and the gamepad texts second.
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> rows;
    for (const Binding& b : bindings_) {
        // The prefix keeps a key target in a row of its own, apart from a control that happens to
        // have the same name.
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
        // The same input bound twice to one control is listed once.
        if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
    }
    auto join = [](const std::vector<std::string>& v) {
        if (v.empty()) return std::string("-");
        std::string s;
        for (const auto& e : v) s += (s.empty() ? "" : ", ") + e;
        return s;
    };
    std::vector<Row> out;
    for (const auto& name : order) {
        const auto& row = rows[name];
        out.push_back(Row{name, join(row.first), join(row.second)});
    }
    return out;
}

std::string BindingTable::markdown() const {
    std::string md = "| control | keyboard | gamepad |\n|---|---|---|\n";
    for (const Row& r : rows()) md += "| " + r.control + " | " + r.keyboard + " | " + r.gamepad + " |\n";
    return md;
}

namespace {

// One entry of the "bindings" list.
bool parse_binding(const nlohmann::json& e, BindingTable& t, std::string& error) {
    if (!e.is_object()) {
        error = "an entry must be an object";
        return false;
    }
    JsonReader r;
    auto number_field = [&](const nlohmann::json& j, const char* name, float fallback, float& out, std::string& why) {
        out = fallback;
        if (r.number(j, name, out)) return true;
        why = r.error;
        return false;
    };
    if (!r.only(e, {"key", "pad_button", "pad_axis", "button", "axis", "as_key", "value", "factor", "side"})) {
        error = r.error;
        return false;
    }
    // Null for a missing field and for one that is no string, so the callers treat both as one
    // error.
    auto text = [&](const char* name) -> const nlohmann::json* {
        auto it = e.find(name);
        return it != e.end() && it->is_string() ? &*it : nullptr;
    };
    // Counts presence, not type: an entry with both "key" and "pad_axis" is refused even if one of
    // them is null.
    const int sources = int(e.contains("key")) + int(e.contains("pad_button")) + int(e.contains("pad_axis"));
    const int targets = int(e.contains("button")) + int(e.contains("axis")) + int(e.contains("as_key"));
    if (sources != 1) {
        error = "needs exactly one of \"key\", \"pad_button\", \"pad_axis\"";
        return false;
    }
    if (targets != 1) {
        error = "needs exactly one of \"button\", \"axis\", \"as_key\"";
        return false;
    }
    // Exactly one target is present by now, so the last choice needs no test.
    const char* target_field = e.contains("button") ? "button" : e.contains("axis") ? "axis" : "as_key";
    const nlohmann::json* target = text(target_field);
    if (!target || target->get_ref<const std::string&>().empty()) {
        error = std::string("\"") + target_field + "\" must be a name";
        return false;
    }
    const std::string& name = target->get_ref<const std::string&>();
    Key as_key = Key::Unknown;
    if (e.contains("as_key") && (as_key = key_from_name(name)) == Key::Unknown) {
        error = "unknown key \"" + name + "\"";
        return false;
    }

    if (e.contains("key")) {
        const nlohmann::json* k = text("key");
        // A value that is no string ends as Unknown, like a name that is not found. The message
        // uses dump() because it can show either, such as 5 or "Foo". Pad buttons and axes do the
        // same below with Count.
        const Key key = k ? key_from_name(k->get_ref<const std::string&>()) : Key::Unknown;
        if (key == Key::Unknown) {
            error = "unknown key " + e["key"].dump();
            return false;
        }
        if (e.contains("button")) t.bind_key(key, name);
        else if (e.contains("axis")) {
            float value = 1;
            if (!number_field(e, "value", 1, value, error)) return false;
            t.bind_key_axis(key, name, value);
        } else {
            error = "a key cannot stand for another key";
            return false;
        }
        return true;
    }
    if (e.contains("pad_button")) {
        const nlohmann::json* b = text("pad_button");
        const PadButton button = b ? pad_button_from_name(b->get_ref<const std::string&>()) : PadButton::Count;
        if (button == PadButton::Count) {
            error = "unknown pad button " + e["pad_button"].dump();
            return false;
        }
        if (e.contains("button")) t.bind_pad_button(button, name);
        else if (e.contains("as_key")) t.bind_pad_button_to_key(button, as_key);
        else {
            error = "a pad button drives a button or a key, not an axis";
            return false;
        }
        return true;
    }
    // Only "pad_axis" can be left here: there is exactly one source, and the two branches above
    // have returned.
    const nlohmann::json* a = text("pad_axis");
    const PadAxis axis = a ? pad_axis_from_name(a->get_ref<const std::string&>()) : PadAxis::Count;
    if (axis == PadAxis::Count) {
        error = "unknown pad axis " + e["pad_axis"].dump();
        return false;
    }
    if (e.contains("axis")) {
        float factor = 1;
        if (!number_field(e, "factor", 1, factor, error)) return false;
        t.bind_pad_axis(axis, name, factor);
    } else if (e.contains("button")) {
        float side = 1;
        if (!number_field(e, "side", 1, side, error)) return false;
        t.bind_pad_axis_button(axis, name, side);
    } else {
        error = "a pad axis drives an axis or a button, not a key";
        return false;
    }
    return true;
}

} // namespace

bool parse_binding_table(const nlohmann::json& j, BindingTable& out, std::string& error) {
    if (!j.is_object()) {
        error = "a binding table must be an object";
        return false;
    }
    // Filled aside and moved into `out` at the very end, so a bad entry leaves the caller's table
    // as it was. Success replaces the old bindings instead of adding to them.
    BindingTable t;
    JsonReader r;
    if (!r.number(j, "dead_zone", t.dead_zone) || !r.number(j, "press_threshold", t.press_threshold)) {
        error = r.error;
        return false;
    }
    // At 1 or more, apply_dead_zone would give 0 for every input and the pad axes would go dead.
    if (t.dead_zone < 0 || t.dead_zone >= 1) {
        error = "dead_zone must be in [0, 1)";
        return false;
    }
    auto list = j.find("bindings");
    if (list == j.end() || !list->is_array()) {
        error = "a binding table needs a list \"bindings\"";
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string why;
        if (!parse_binding((*list)[i], t, why)) {
            // The index counts from 0, so a bad third entry is reported as bindings[2].
            error = "bindings[" + std::to_string(i) + "]: " + why;
            return false;
        }
    }
    out = std::move(t);
    return true;
}

bool load_binding_table(const std::string& path, BindingTable& out, std::string& error) {
    nlohmann::json j;
    if (!read_json_file(path, j, error)) return false;
    if (!parse_binding_table(j, out, error)) {
        // The parser does not know the file, so its path is put in front here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace nt
