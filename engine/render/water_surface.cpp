#include "engine/render/water_surface.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

NT_DESCRIBE(WaterSurface, Component) {
    b.field("size", &WaterSurface::size);
    b.field("color", &WaterSurface::color);
    b.field("wave_height", &WaterSurface::wave_height);
    b.field("wave_speed", &WaterSurface::wave_speed);
    b.field("ripple_scale", &WaterSurface::ripple_scale);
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
