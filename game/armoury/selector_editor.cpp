/*
 * Places a carousel's items when it is created: an empty list is filled from the children, then
 * arrange gives each item the position and yaw of its index.
 */
#include "game/armoury/selector_editor.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace game {

NT_DESCRIBE(SelectorEditor, nt::Component) {
    NT_FIELD(circular);
    NT_FIELD(radius);
    NT_FIELD(linear);
    NT_FIELD(MenuCamera);
    NT_FIELD(Items);
}

void SelectorEditor::on_create() {
    if (Items.empty())
        for (nt::Object* child : object().transform().children()) Items.emplace_back(child);
    arrange();
}

float SelectorEditor::step_degrees() const {
    return Items.empty() ? 0.0f : 360.0f / static_cast<float>(Items.size());
}

nt::Vec3 SelectorEditor::slot_position(int i) const {
    if (!circular) return linear * (radius * 0.5f) * static_cast<float>(i);
    // With 4 items and radius 4, item 0 stands at (0, 0, -4) and item 1, at 90 degrees, at about
    // (-4, 0, 0).
    const float a = glm::radians(step_degrees() * static_cast<float>(i));
    // Item i + 1 stands to the right of item i as the camera in front of the ring sees it.
    return {-radius * std::sin(a), 0, -radius * std::cos(a)};
}

// The yaw equals the slot's angle, so turning the carousel back by that angle leaves the item
// facing as item 0 does at rest.
float SelectorEditor::slot_yaw(int i) const { return circular ? step_degrees() * static_cast<float>(i) : 0.0f; }

void SelectorEditor::arrange() {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        nt::Object* item = Items[i].get();
        if (!item) continue;
        item->transform().set_local_position(slot_position(static_cast<int>(i)));
        item->transform().set_local_euler_angles({0, slot_yaw(static_cast<int>(i)), 0});
    }
}

} // namespace game
