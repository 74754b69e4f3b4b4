/*
 * Counts down frame time and at zero casts one ray along the object's forward axis, then climbs
 * from the object hit through its parents to the first OptimalizationScriptEnemy and calls Enable
 * on it.
 */
#include "game/combat/optimalization_script_camera.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "game/combat/optimalization_script_enemy.h"

namespace game {

NT_DESCRIBE(OptimalizationScriptCamera, nt::Component) {
    NT_FIELD(interval);
    NT_FIELD(layerMask);
    NT_FIELD(fwd);
    NT_FIELD(cas);
    b.state("looks", &OptimalizationScriptCamera::looks_);
}

namespace {
constexpr float kLookDistance = 200;
constexpr float kInterval = 0.5f;
} // namespace

void OptimalizationScriptCamera::on_frame() {
    interval -= world().clock().delta;
    if (interval > 0) return;
    // The field doubles as the countdown, so its initial value sets just the first delay.
    // Overshoot is dropped: after a 1.2 second frame one look runs.
    interval = kInterval;
    ++looks_;
    auto* phys = world().subsystem<nt::PhysicsSystem>();
    if (!phys) return;
    fwd = transform().forward();
    hit = nt::RaycastHit{};
    if (!phys->raycast(transform().position(), fwd, kLookDistance, &hit, static_cast<nt::LayerMask>(layerMask)))
        return;
    if (!hit.object) return;
    // The ray meets a body part or the enemy's body; its sleep switch is on the enemy.
    for (nt::Transform* t = &hit.object->transform(); t; t = t->parent())
        if (auto* e = t->object().get<OptimalizationScriptEnemy>()) {
            e->Enable();
            return;
        }
}

} // namespace game
