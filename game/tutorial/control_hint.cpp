/*
 * Rebuilds the hint on enabling and on each frame, so it follows a change of device; the label is
 * only touched when the resulting text differs.
 */
#include "game/tutorial/control_hint.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "game/tutorial/control_caption.h"

namespace game {

NT_DESCRIBE(ControlHint, nt::Component) {
    NT_FIELD(text);
    NT_FIELD(controls);
}

void ControlHint::refresh() {
    auto* label = object().get<nt::Label>();
    if (!label) return;
    std::string shown = with_control_captions(world(), text, controls);
    if (label->text != shown) label->set_text(std::move(shown));
}

} // namespace game
