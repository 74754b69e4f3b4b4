/*
 * Registers a canvas with the world's UiSystem on creation; without that subsystem nothing is
 * registered.
 */
#include "engine/ui/canvas.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace nt {

NT_DESCRIBE(Canvas, Component) {
    NT_FIELD(sort_order);
}

void Canvas::on_create() {
    if (auto* ui = world().subsystem<UiSystem>()) ui->add_canvas(*this);
}

} // namespace nt
