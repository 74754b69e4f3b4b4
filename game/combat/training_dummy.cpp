/*
 * Simulates the dummy as a single lean angle on a damped spring. Blows come in through Damage, a
 * trigger or AddForceBodyLife, and push_away turns them into lean speed; on_frame integrates that,
 * turns the body and sizes the health bar. The `down` flag ties both sides together: it moves the
 * spring's rest angle from upright to lying, and blows are ignored until StandUp clears it.
 */
#include "game/combat/training_dummy.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/render/particle_emitter.h"
#include "engine/physics/physics.h"
#include "game/combat/hazards_past.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
constexpr float kSpring = 90;        // 1/s², pulls the lean back upright
// Critical damping for this spring would be 2 * sqrt(90), about 19, so at 7 the dummy swings past
// upright before it settles.
constexpr float kDamping = 7;        // 1/s
constexpr float kToppled = 82;       // degrees of lean lying down
constexpr float kMaxLean = 35;       // a standing dummy rocks at most this far
constexpr float kKickShare = 0.5f;   // a kick's knock-down adds this share of its damage
} // namespace

NT_DESCRIBE(TrainingDummy, nt::Component) {
    NT_FIELD(zivoty);
    NT_FIELD(maxZivoty);
    NT_FIELD(standUpAfter);
    NT_FIELD(wobblePerDamage);
    NT_FIELD(body);
    NT_FIELD(hitEffect);
    NT_FIELD(healthBar);
    NT_STATE(hits);
    NT_STATE(lastDamage);
    NT_STATE(down);
    NT_STATE(lean);
    b.method("Damage", &TrainingDummy::Damage);
    b.method("utok", &TrainingDummy::utok);
    b.method("StandUp", &TrainingDummy::StandUp);
}

void TrainingDummy::on_start() {
    // on_frame applies the lean to this stored pose and not to the current one, so the turns do
    // not add up.
    if (nt::Object* b = body.get()) restRotation = b->transform().local_rotation();
    if (nt::Object* bar = healthBar.get()) barScale = bar->transform().local_scale();
}

void TrainingDummy::Damage(float dmg) {
    // Ignoring blows while down also keeps Damage from queuing a second StandUp.
    if (down || dmg <= 0) return;
    ++hits;
    lastDamage = dmg;
    zivoty = std::max(0.0f, zivoty - dmg);
    if (nt::Object* fx = hitEffect.get())
        for (nt::ParticleEmitter* e : fx->get_all_in_children<nt::ParticleEmitter>()) e->play();
    push_away(dmg * wobblePerDamage);
    if (zivoty <= 0) {
        down = true;
        // Called by name, so the string must match the method name in the description above.
        invoke("StandUp", standUpAfter);
    }
}

void TrainingDummy::on_trigger_enter(nt::Collider& other) {
    nt::Object* o = &other.object();
    // the trap's body may sit above the collider
    for (nt::Transform* t = &o->transform(); t; t = t->parent())
        if (t->object().has_tag(tags::past)) {
            // The climb ends at the first tagged object even if it has no `past` component, so one
            // entry strikes at most once.
            if (const past* trap = t->object().get<past>()) Damage(static_cast<float>(trap->Dmg));
            return;
        }
}

void TrainingDummy::AddForceBodyLife(float dmg) {
    // 20 points give 20 * 1.2 * 0.5 = 12 degrees; health and the hit count stay as they are.
    if (!down) push_away(dmg * wobblePerDamage * kKickShare);
}

void TrainingDummy::StandUp() {
    down = false;
    zivoty = maxZivoty;
}

// The blow comes from the hero: the dummy leans away from him.
void TrainingDummy::push_away(float degrees) {
    nt::Vec3 away = transform().forward();
    if (const nt::Object* hero = world().find_with_tag(tags::Player)) {
        nt::Vec3 d = transform().position() - hero->transform().position();
        d.y = 0;
        // With the hero on the same spot there is no direction to normalize, so the dummy's
        // forward is kept.
        if (glm::length(d) > 1e-3f) away = glm::normalize(d);
    }
    // Lean axis in the dummy's own frame: tipping the top towards `away`.
    const nt::Vec3 world_axis = glm::cross(nt::kUp, away);
    const nt::Object* b = body.get();
    const nt::Transform* frame = b && b->transform().parent() ? b->transform().parent() : &transform();
    // set_local_rotation works in the parent's frame, so the world axis is brought into it first.
    leanAxis = glm::normalize(glm::inverse(frame->rotation()) * world_axis);
    // Damping alone would let this speed coast through `degrees`: 10 points ask for 12 degrees and
    // add 84 degrees per second. The spring stops it sooner.
    leanSpeed += degrees * kDamping;
}

void TrainingDummy::on_frame() {
    const float dt = world().clock().delta;
    if (dt <= 0) return;
    const float rest = down ? kToppled : 0.0f;
    // Speed is updated before lean, which keeps the spring steadier than stepping with the old
    // speed.
    leanSpeed += (-kSpring * (lean - rest) - kDamping * leanSpeed) * dt;
    lean += leanSpeed * dt;
    if (!down) lean = std::clamp(lean, -kMaxLean, kMaxLean);
    else lean = std::min(lean, kToppled);
    if (nt::Object* b = body.get())
        b->transform().set_local_rotation(glm::angleAxis(glm::radians(lean), leanAxis) * restRotation);
    if (nt::Object* bar = healthBar.get()) {
        const float share = maxZivoty > 0 ? std::clamp(zivoty / maxZivoty, 0.0f, 1.0f) : 0.0f;
        bar->transform().set_local_scale(nt::Vec3(std::max(share, 0.001f) * barScale.x, barScale.y, barScale.z));
    }
}

} // namespace game
