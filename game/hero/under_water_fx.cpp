/*
 * Completes its own object with the parts the scene lacks, then lets trigger events on the water
 * layer start a routine that switches the effect. The effect's own enabled flag holds the state,
 * so no copy is kept here.
 */
#include "game/hero/under_water_fx.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/desaturation_effect.h"

namespace game {

NT_DESCRIBE(UnderWaterFX, nt::Component) {
    NT_FIELD(gE);
    NT_FIELD(sC);
}

void UnderWaterFX::on_create() {
    // What the scene left out is made here, so the component alone is enough.
    nt::Object& o = object();
    if (!gE) {
        gE = o.get<nt::DesaturationEffect>();
        if (!gE) gE = &o.add<nt::DesaturationEffect>();
    }
    if (!sC) {
        sC = o.get<nt::CollisionSphere>();
        if (!sC) sC = &o.add<nt::CollisionSphere>();
    }
    nt::RigidBody* body = o.get<nt::RigidBody>();
    if (!body) {
        body = &o.add<nt::RigidBody>();
        // Gravity is turned off only on a body made here; one from the scene keeps that setting,
        // though both become kinematic below.
        body->set_gravity(false);
    }

    gE->set_enabled(false);
    sC->set_trigger(true);
    sC->set_radius(kProbeRadius);
    body->set_kinematic(true);
    o.set_layer(kWaterLayer);
}

bool UnderWaterFX::effect_on() const {
    const nt::DesaturationEffect* e = gE.get();
    return e && e->enabled();
}

void UnderWaterFX::on_trigger_enter(nt::Collider& other) {
    if (other.object().layer() == kWaterLayer) start_routine(switch_next_frame(true));
}

void UnderWaterFX::on_trigger_exit(nt::Collider& other) {
    if (other.object().layer() == kWaterLayer) start_routine(switch_next_frame(false));
}

nt::Routine UnderWaterFX::switch_next_frame(bool on) {
    co_await nt::next_frame();
    // The handle is read after the wait because the effect may have gone in the meantime; the
    // comparison skips a needless switch.
    if (nt::DesaturationEffect* e = gE.get(); e && e->enabled() != on) e->set_enabled(on);
}

} // namespace game
