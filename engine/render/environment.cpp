/*
 * Describes the sky, ambient and fog settings, and keeps the component attached to the render
 * system from creation to destruction.
 */
#include "engine/render/environment.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

NT_DESCRIBE(Environment, Component) {
    NT_FIELD(ambient_sky);
    NT_FIELD(ambient_ground);
    NT_FIELD(ambient_intensity);
    NT_ENUM(fog, {"Off", "Linear", "Exponential", "ExponentialSquared"});
    NT_FIELD(fog_color);
    NT_FIELD(fog_density);
    NT_FIELD(fog_start);
    NT_FIELD(fog_end);
    NT_FIELD(sky_top);
    NT_FIELD(sky_horizon);
    NT_FIELD(sky_ground);
    NT_FIELD(cloud_cover);
    NT_FIELD(exposure);
}

void Environment::on_create() {
    // A set pointer means already attached, so a repeated call does nothing.
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void Environment::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

} // namespace nt
