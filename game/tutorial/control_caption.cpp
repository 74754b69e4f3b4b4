/*
 * Adds the key or button of a control to a tutorial text, choosing the wording by the device used
 * last. The single-caption functions share append(), while the list version builds its own bracket
 * for the plural. Each falls back to a plain copy of the text when there is no input system.
 */
#include "game/tutorial/control_caption.h"

#include "engine/core/name.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace game {

namespace {
std::string append(std::string_view text, std::string_view caption, bool pad) {
    std::string out(text);
    // Covers an unbound control: the text stays as it is instead of ending in empty brackets.
    if (caption.empty()) return out;
    out += pad ? "  (pad " : "  (key ";
    out += caption;
    out += ")";
    return out;
}
} // namespace

std::string with_control_caption(nt::World& world, std::string_view text, std::string_view control) {
    const auto* input = world.subsystem<nt::InputSystem>();
    if (control.empty() || !input) return std::string(text);
    // There is no test for the pointer here; for touch and mouse the text stays plain only because
    // caption() is empty then.
    return append(text, input->caption(nt::hash_name(control)), input->last_device() == nt::InputDevice::Gamepad);
}

std::string with_control_captions(nt::World& world, std::string_view text, const std::vector<std::string>& controls) {
    const auto* input = world.subsystem<nt::InputSystem>();
    if (!input || input->last_device() == nt::InputDevice::Pointer) return std::string(text);
    std::string list;
    int n = 0;
    for (const std::string& c : controls) {
        const std::string_view caption = input->caption(nt::hash_name(c));
        if (caption.empty()) continue;
        // n counts captions written, not controls, so a skipped one leaves no stray comma: "Q",
        // none, "F" gives "  (keys Q, F)".
        if (n++) list += ", ";
        list += caption;
    }
    std::string out(text);
    if (n == 0) return out;
    const bool pad = input->last_device() == nt::InputDevice::Gamepad;
    out += n == 1 ? (pad ? "  (pad " : "  (key ") : (pad ? "  (pad " : "  (keys ");
    out += list;
    out += ")";
    return out;
}

std::string with_device_caption(nt::World& world, std::string_view text, std::string_view key, std::string_view pad) {
    const auto* input = world.subsystem<nt::InputSystem>();
    if (!input || input->last_device() == nt::InputDevice::Pointer) return std::string(text);
    const bool on_pad = input->last_device() == nt::InputDevice::Gamepad;
    return append(text, on_pad ? pad : key, on_pad);
}

} // namespace game
