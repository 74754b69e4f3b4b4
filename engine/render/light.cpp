/*
 * Publishes the light's fields for scene data and ties its lifetime to the render system: creation
 * attaches it once, destruction detaches it and clears the pointer, and without a render system
 * both do nothing.
 */
#include "engine/render/light.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

NT_DESCRIBE(Light, Component) {
    NT_ENUM(kind, {"Directional", "Point"});
    NT_FIELD(color);
    NT_FIELD(intensity);
    NT_FIELD(range);
    NT_FIELD(shadows);
}

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

void Light::on_create() {
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void Light::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

} // namespace nt
