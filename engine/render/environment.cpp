#include "engine/render/environment.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

NT_DESCRIBE(Environment, Component) {
    b.field("ambient_sky", &Environment::ambient_sky);
    b.field("ambient_ground", &Environment::ambient_ground);
    b.field("ambient_intensity", &Environment::ambient_intensity);
    b.enumeration("fog", &Environment::fog, {"Off", "Linear", "Exponential", "ExponentialSquared"});
    b.field("fog_color", &Environment::fog_color);
    b.field("fog_density", &Environment::fog_density);
    b.field("fog_start", &Environment::fog_start);
    b.field("fog_end", &Environment::fog_end);
    b.field("sky_top", &Environment::sky_top);
    b.field("sky_horizon", &Environment::sky_horizon);
    b.field("sky_ground", &Environment::sky_ground);
    b.field("cloud_cover", &Environment::cloud_cover);
    b.field("exposure", &Environment::exposure);
}

void Environment::on_create() {
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void Environment::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

} // namespace nt
