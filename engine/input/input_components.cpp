/*
 * Registers the touch button, joystick and pad component types with the registry, so that scene
 * loading can create them.
 */
#include "engine/input/input_components.h"

#include "engine/data/component_registry.h"
#include "engine/input/touch_button.h"
#include "engine/input/touch_joystick.h"
#include "engine/input/touch_pad.h"

namespace nt {

void register_input_components(ComponentRegistry& r) {
    r.add<TouchButton>();
    r.add<TouchJoystick>();
    r.add<TouchPad>();
}

} // namespace nt
