/*
 * Throws the hero upward on contact and rearms after a delay. The trigger callback starts the
 * clip, the effect and the timer and changes the body's velocity; the physics step counts the time
 * while `collide` is set, then resets them. `on_start` settles which collider counts.
 */
#include "game/level/script_trampoline.h"

#include "engine/anim/clip_player.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(TrampActivator, nt::Component) {
    NT_FIELD(CharCollider);
    NT_FIELD(ActivateGO);
    NT_FIELD(GOEffect);
    NT_FIELD(AnimatorEffect);
    NT_FIELD(AnimPlay);
    NT_FIELD(AnimReset);
    NT_FIELD(TimeToReset);
    NT_FIELD(LaunchSpeed);
    NT_STATE(timer);
    NT_STATE(collide);
}

void TrampActivator::on_start() {
    if (CharCollider.get()) return;
    if (nt::Object* hero = world().find_with_tag(tags::Player)) {
        for (nt::Collider* c : hero->get_all<nt::Collider>())
            if (!c->is_trigger()) {
                // The first solid collider is taken, because the hero's trigger volumes should not
                // set off the spring.
                CharCollider = c;
                break;
            }
    }
}

void TrampActivator::on_trigger_enter(nt::Collider& other) {
    // An exact match: other bodies, and other colliders of the hero, are ignored.
    if (&other != CharCollider.get()) return;
    if (nt::ClipPlayer* a = AnimatorEffect.get()) a->play(AnimPlay);
    // A new touch before the reset restarts the wait, so the reset comes `TimeToReset` after the
    // last touch.
    timer = 0;
    if (!collide) {
        collide = true;
        world().log().info("TrampActive");
    }
    if (ActivateGO)
        if (nt::Object* fx = GOEffect.get()) fx->set_active(true);
    // The spring throws the body up, keeping its run across the mat.
    if (nt::RigidBody* b = other.attached_body(); b && LaunchSpeed > 0) {
        const nt::Vec3 v = b->velocity();
        // The speed is only ever raised: falling at -8 becomes 12, while a body already rising at
        // 15 keeps its 15.
        if (v.y < LaunchSpeed) b->set_velocity(nt::Vec3(v.x, LaunchSpeed, v.z));
    }
}

void TrampActivator::on_physics_step() {
    if (!collide) return;
    timer += world().clock().fixed_step;
    if (timer <= TimeToReset) return;
    if (nt::ClipPlayer* a = AnimatorEffect.get()) a->play(AnimReset);
    // Hides the effect whatever `ActivateGO` says, so one that was visible from the start also
    // goes off here.
    if (nt::Object* fx = GOEffect.get()) fx->set_active(false);
    timer = 0;
    collide = false;
}

} // namespace game
