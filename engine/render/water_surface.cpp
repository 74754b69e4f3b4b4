/*
 * Describes the surface's fields and attaches it to the world's RenderSystem; the stored pointer
 * makes a repeated on_create do nothing and tells on_destroy whether there is anything to detach.
 */
#include "engine/render/water_surface.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

NT_DESCRIBE(WaterSurface, Component) {
    NT_FIELD(size);
    NT_FIELD(color);
    NT_FIELD(wave_height);
    NT_FIELD(wave_speed);
    NT_FIELD(ripple_scale);
}

void WaterSurface::on_create() {
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void WaterSurface::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

} // namespace nt
