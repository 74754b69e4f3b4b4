/*
 * Decides whether a character sees its target, with the cheap tests first: distance, then view
 * cone, then a physics line cast. Each failed test ends the check, so the cast runs only for
 * targets in range and in the cone.
 */
#include "engine/npc/target_visible_trigger.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/npc/character_state_machine.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace nt {

NT_DESCRIBE(TargetVisibleTrigger, CharacterTrigger) {
    NT_FIELD(view_distance);
    NT_FIELD(view_angle);
    NT_FIELD(eye_height);
    NT_FIELD(layers);
}

namespace {
// Whether `b` is `a` itself or one of its ancestors; a null on either side gives false. The caller
// asks both ways round, since the collider hit may sit above or below the target object.
bool related(const Object* a, const Object* b) {
    for (const Object* o = a; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        if (o == b) return true;
    return false;
}
} // namespace

bool TargetVisibleTrigger::test(CharacterStateMachine& m) {
    Object* t = m.target_object();
    if (!t) return false;
    const Transform& self = m.transform();
    const Vec3 eye = self.position() + Vec3(0, eye_height, 0);
    // Uses the viewer's own eye height: 1.6 aims 1.2 above the target's origin.
    const Vec3 aim = t->transform().position() + Vec3(0, eye_height * 0.75f, 0);
    const Vec3 to = aim - eye;
    const float dist = glm::length(to);
    if (dist > view_distance) return false;
    if (view_angle < 360 && dist > 1e-4f) {
        // The tiny z offset keeps a target straight overhead from giving a zero vector to
        // normalize.
        const Vec3 flat_to = glm::normalize(Vec3(to.x, 0, to.z) + Vec3(0, 0, 1e-6f));
        const Vec3 fwd = self.forward();
        const Vec3 flat_fwd = glm::normalize(Vec3(fwd.x, 0, fwd.z) + Vec3(0, 0, 1e-6f));
        // Half the cone to each side: 140 allows 70 degrees.
        if (angle_degrees(flat_fwd, flat_to) > view_angle * 0.5f) return false;
    }
    auto* phys = m.world().subsystem<PhysicsSystem>();
    // Without physics nothing can block the view.
    if (!phys) return true;
    CastFilter filter(static_cast<LayerMask>(layers));
    filter.ignore_body = m.object().get_in_parents<RigidBody>();
    RaycastHit hit;
    if (!phys->linecast(eye, aim, &hit, filter)) return true;
    // Hitting the target (or a part of it) is seeing it; hitting ourselves does not hide it.
    return related(hit.object, t) || related(t, hit.object) || related(hit.object, &m.object());
}

} // namespace nt
