#include "game/combat/move.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/model.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
constexpr float kLeaderSpeed = 16;  // units per second along the line of sight
constexpr float kArrowLife = 30, kArrowRootLife = 31;
constexpr float kShurikenLife = 10, kShurikenRootLife = 11;
constexpr float kEnemyArrowLife = 6;
constexpr nt::Color kRedGlow{2, 0, 2, 1};

nt::Transform& top_of(nt::Transform& t) {
    nt::Transform* p = &t;
    while (p->parent()) p = p->parent();
    return *p;
}

void glow(nt::Object& o) {
    for (nt::Model* m : o.get_all_in_children<nt::Model>(true)) m->emission = kRedGlow;
}

} // namespace

NT_DESCRIBE(move, nt::Component) {
    NT_FIELD(hvezdice);
    NT_FIELD(enemy);
    NT_FIELD(cerveny);
    NT_FIELD(leva);
    NT_FIELD(prava);
    NT_FIELD(OdchylkaLetu);
    NT_FIELD(speed);
    NT_FIELD(damage);
    NT_FIELD(counter);
    NT_FIELD(cas);
    NT_FIELD(Matros);
    NT_FIELD(target);
    NT_FIELD(VznikSipCamera);
    NT_STATE(odraz);
    NT_STATE(odrazFloat);
    NT_STATE(stop);
    NT_STATE(stop1);
    NT_STATE(stop2);
    NT_STATE(shooter);
    NT_STATE(root);
    NT_STATE(HlavniKamera);
    b.method("stopInvoke", &move::stopInvoke);
    b.method("pade", &move::pade);
}

void move::aim(nt::Object* aim_target, nt::Object* camera_spawn, nt::Object* by) {
    target = aim_target;
    VznikSipCamera = camera_spawn;
    shooter = by;
}

void move::on_start() {
    nt::World& w = world();
    // 1. the bow bonus of the hero's arrows, by difficulty
    if (!enemy) {
        const int bonus = w.store().get_int(keys::dmgLuk);
        const int diff = w.store().get_int(keys::diff);
        damage += diff == 1 ? bonus : diff == 0 ? bonus * 2 : bonus / 2;
    }
    // 2.
    HlavniKamera = w.find_with_tag(tags::MainCamera);
    root = &top_of(transform()).object();
    // 4.
    counter = w.random().range(0, 3);
    // 5. lifetime and the arrow's leader point
    if (enemy && !hvezdice) {
        w.destroy(*root.get(), kEnemyArrowLife);
    } else if (hvezdice) {
        rb = object().get<nt::RigidBody>();
        w.destroy(object(), kShurikenLife);
        if (root.get() != &object()) w.destroy(*root.get(), kShurikenRootLife);
    } else {
        nt::Object& leader_point = *root.get();
        if (&leader_point != &object()) transform().set_parent(nullptr, true);
        if (nt::Object* from = VznikSipCamera.get())
            leader_point.transform().set_position_and_rotation(from->transform().position(), from->transform().rotation());
        w.destroy(object(), kArrowLife);
        if (&leader_point != &object()) w.destroy(leader_point, kArrowRootLife);
    }
    // 6.
    if (cerveny)
        if (nt::Object* m = Matros.get()) glow(*m);
}

// An arrow chases its leader point, which runs along its own forward axis.
void move::on_frame() {
    if (hvezdice) {
        if (stop1) return;
        cas -= world().clock().delta;
        if (cas <= 0 && !stop2) pade();
        if (const nt::RigidBody* b = rb.get()) {
            const nt::Vec3 v = b->velocity();
            if (glm::length(v) > 1e-3f) transform().set_rotation(nt::look_rotation(glm::normalize(v)));
        }
        return;
    }
    if (stop) return;
    nt::Object* lead = root.get();
    if (!lead || lead == &object()) return;
    const float dt = world().clock().delta;
    step = speed * dt;
    nt::Transform& t = transform();
    nt::Transform& lt = lead->transform();
    const nt::Vec3 to = lt.position() - t.position();
    const float d = glm::length(to);
    if (d > 1e-5f) t.set_position(t.position() + to * (std::min(step, d) / d));
    lt.set_position(lt.position() + lt.forward() * (kLeaderSpeed * dt));
    const nt::Vec3 look = lt.position() - t.position();
    if (glm::length(look) > 1e-4f) t.set_rotation(nt::look_rotation(glm::normalize(look)));
}

// A shuriken goes where the camera looks, drifting sideways as its flags ask.
void move::on_physics_step() {
    if (!hvezdice || stop2) return;
    nt::RigidBody* b = rb.get();
    const nt::Object* c = HlavniKamera.get();
    if (!b || !c) return;
    b->set_velocity(c->transform().forward() * speed);
    const float h = world().clock().fixed_step;
    nt::Transform& t = transform();
    float side = 0;
    if (odraz) side += odrazFloat;
    if (leva) side -= OdchylkaLetu;
    if (prava) side += OdchylkaLetu;
    if (side != 0) t.set_position(t.position() + t.right() * (side * h));
}

void move::pade() {
    if (stop2) return;
    if (nt::RigidBody* b = rb.get()) b->set_gravity(true);
    counter = 0;
    stop2 = true;
}

void move::stopInvoke() {
    cancel_invoke("stopInvoke");
    set_enabled(false);
    stop = true;
    stop1 = true;
    if (nt::RigidBody* b = rb.get()) b->set_kinematic(true);
}

} // namespace game
