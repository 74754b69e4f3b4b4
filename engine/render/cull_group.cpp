/*
 * Attaches a cull group to the render system, if the world has one, on creation and detaches it on
 * destruction.
 */
#include "engine/render/cull_group.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

NT_DESCRIBE(CullGroup, Component) {}

void CullGroup::on_create() {
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void CullGroup::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

} // namespace nt
