/*
 * Holds a weight that an arrow releases into the physics and that hurts the hero on contact until
 * then. Both arrow paths end in cut, which frees the body, sets done to stop the hero's damage,
 * and schedules vypni to take the tag away.
 */
#include "game/combat/hazards_past.h"

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
constexpr float kHarmfulFor = 3; // seconds after the cut
}

NT_DESCRIBE(past, nt::Component) {
    NT_FIELD(Dmg);
    NT_FIELD(done);
    b.method("vypni", &past::vypni);
}

void past::cut() {
    if (nt::RigidBody* b = object().get<nt::RigidBody>()) {
        b->set_kinematic(false);
        b->set_gravity(true);
        b->wake_up();
    }
    if (auto* src = object().get<nt::AudioSource>()) src->play();
    done = true;
    // A second arrow restarts the three seconds; otherwise the earlier call would end them too
    // soon.
    cancel_invoke("vypni");
    invoke("vypni", kHarmfulFor);
}

void past::projectile_entered(nt::Object& projectile) {
    if (projectile.has_tag("Arrow")) cut();
}

void past::on_trigger_enter(nt::Collider& other) {
    nt::Object& o = other.object();
    if (o.has_tag("Arrow")) {
        cut();
        return;
    }
    if (!done && o.has_tag(tags::Player)) {
        if (auto* src = object().get<nt::AudioSource>()) src->play();
        o.send_message_upwards("utok", static_cast<float>(Dmg));
    }
}

void past::vypni() { object().set_tag("Untagged"); }

} // namespace game
