#pragma once
// Registration of the on-screen control components for scene loading.
namespace nt {

class ComponentRegistry;

// TouchButton, TouchJoystick, TouchPad.
void register_input_components(ComponentRegistry& registry);

} // namespace nt
