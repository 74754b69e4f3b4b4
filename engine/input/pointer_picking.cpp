/*
 * Casts a ray from the main camera for each new pointer press that no UI widget covers, and calls
 * the press handler of every active component on the object it hits, triggers included.
 */
#include "engine/input/pointer_picking.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace nt {

Object* PointerPicking::press_at(World& world, Vec2 pixels) {
    Camera* camera = Camera::main(world);
    if (!camera) return nullptr;
    const Ray ray = camera->screen_ray(pixels);
    RaycastHit hit;
    const CastFilter filter(kAllLayers, TriggerHits::Report);
    if (!physics(world).raycast(ray, camera->far_clip, &hit, filter) || !hit.object) return nullptr;
    Object* target = hit.object;
    ObjRef alive(target);
    const auto& components = target->components();
    // A handler may destroy the object, so `alive` is tested before the component list is indexed
    // again.
    for (std::size_t i = 0; i < components.size() && alive; ++i)
        if (!components[i]->destroyed() && components[i]->active_and_enabled()) components[i]->on_pointer_press();
    return target;
}

void PointerPicking::poll_input(World& world) {
    for (const Pointer& p : world.input().pointers()) {
        if (!p.pressed) continue;
        if (auto* ui = world.subsystem<UiSystem>(); ui && ui->widget_at(p.position)) continue;
        press_at(world, p.position);
    }
}

} // namespace nt
