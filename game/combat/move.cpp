/*
 * Flies arrows and shurikens by code and settles what they strike. Arrows advance in on_frame and
 * shurikens in on_physics_step, both through sweep, which casts a sphere along the step and hands
 * what it meets to hit_trigger or hit_solid; the engine's contact callbacks feed the same two. The
 * flag stop ends an arrow's flight, stop1 ends a shuriken's, and stop2 turns its flight into a
 * fall. A filmed shot slows the whole world's clock, so each way out of it sets the time scale
 * back to 1.
 */
#include "game/combat/move.h"

#include "game/combat/contact_receiver.h"
#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/picture.h"
#include "game/combat/contact_receiver.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"
#include "game/shared/level_parts.h"
#include "game/combat/projectile_target.h"

namespace game {

namespace {
constexpr float kLeaderSpeed = 16;  // units per second along the line of sight
constexpr float kArrowLife = 30, kArrowRootLife = 31;
constexpr float kShurikenLife = 10, kShurikenRootLife = 11;
constexpr float kEnemyArrowLife = 6;
constexpr nt::Color kRedGlow{2, 0, 2, 1};
constexpr int kCarriedLayer = 8; // what the hero carries
constexpr float kSkin = 0.005f;  // a stopped projectile rests this far off the surface

// substr shortens itself at the end of the string, so a name shorter than the prefix simply
// compares unequal.
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A projectile at rest leaves no trail: its emitters stop and what they let out fades.
void stop_trails(nt::Object& o) {
    for (nt::ParticleEmitter* e : o.get_all_in_children<nt::ParticleEmitter>(true)) e->stop(false);
}

// Bones of an enemy an arrow sticks to.
bool is_stick_bone(std::string_view n) {
    return starts_with(n, "BarbarianP") || starts_with(n, "Hip") || starts_with(n, "MUMMY_") || starts_with(n, "ElfP");
}

// Components of `o` that react to projectiles (gathered first: a reaction may remove some).
std::vector<ProjectileTarget*> targets_on(nt::Object& o) {
    std::vector<ProjectileTarget*> out;
    for (const auto& c : o.components())
        if (!c->destroyed() && c->active_and_enabled())
            if (auto* t = dynamic_cast<ProjectileTarget*>(c.get())) out.push_back(t);
    return out;
}

void play_animation(nt::Object& o) {
    // A clip player takes precedence; the animator is switched on only when there is none.
    if (auto* cp = o.get<nt::ClipPlayer>()) cp->play();
    else if (auto* a = o.get<nt::Animator>()) a->set_enabled(true);
}

bool has_animation(const nt::Object& o) { return o.get<nt::ClipPlayer>() || o.get<nt::Animator>(); }

// The mask in sweep leaves out the same three layers. Change both together, or contacts and sweeps
// will disagree about what stops a projectile.
bool on_passing_layer(int layer) { return layer == 10 || layer == 13 || layer == 22; }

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
    NT_FIELD(spin);
    NT_FIELD(OdchylkaLetu);
    NT_FIELD(speed);
    NT_FIELD(damage);
    NT_FIELD(counter);
    NT_FIELD(cas);
    NT_FIELD(Matros);
    NT_FIELD(target);
    NT_FIELD(VznikSipCamera);
    NT_FIELD(impactEffect);
    NT_FIELD(hitEffect);
    NT_FIELD(spawnpoint);
    NT_FIELD(radius);
    NT_FIELD(animace);
    NT_FIELD(Klipy);
    NT_FIELD(Kamera);
    NT_FIELD(layerMask);
    NT_STATE(KameraZapnuta);
    NT_STATE(KameraKonec);
    NT_STATE(CrosHairBool);
    NT_STATE(once);
    NT_STATE(zoomTest);
    b.method("kameraNum", &move::kameraNum);
    b.method("kameraKonec", &move::kameraKonec);
    NT_STATE(done);
    b.method("ZoomTestOn", &move::ZoomTestOn);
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

// The shooter's whole hierarchy is passed through by sweep, so a projectile does not strike
// whoever loosed it. The camera spawn is where on_start places the leader point of a hero's arrow.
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
        // Integer arithmetic: a bonus of 5 adds 10 at difficulty 0, 5 at 1 and 2 at other values.
        // Only enemy is tested above, so the hero's shurikens gain it too.
        damage += diff == 1 ? bonus : diff == 0 ? bonus * 2 : bonus / 2;
    }
    // 2.
    HlavniKamera = w.find_with_tag(tags::MainCamera);
    if (nt::Object* ch = w.find_with_tag("CrosHair")) CrosHair = ch;
    // 3. one throw in 24 is filmed, never in the combat tutorial
    if (hvezdice && Kamera.get() && w.random().range(0, 23) == 0 && w.scene_name() != "0_Combat tutorial") {
        // The second call is the backstop that ends the shot if no impact has done so.
        invoke("kameraNum", 0.05f);
        invoke("kameraKonec", 4);
    }
    // Must be taken before the arrow is detached below; after that the walk upwards would end at
    // the arrow itself and the leader point would be lost.
    root = &top_of(transform()).object();
    // 4.
    counter = w.random().range(0, 3);
    // 5. lifetime and the arrow's leader point
    if (enemy && !hvezdice) {
        // Enemy arrows are not detached, so removing the root takes the arrow along while it is
        // still below it.
        w.destroy(*root.get(), kEnemyArrowLife);
    } else if (hvezdice) {
        rb = object().get<nt::RigidBody>();
        // It flies along its own sweep: the body only carries its trigger.
        if (nt::RigidBody* b = rb.get()) b->set_kinematic(true);
        if (object().layer() == layers::Projectile)
            if (nt::PhysicsSystem* phys = w.subsystem<nt::PhysicsSystem>())
                phys->ignore_layer_collision(layers::Projectile, layers::Projectile);
        w.destroy(object(), kShurikenLife);
        // A shuriken without a parent is its own root and already has its removal scheduled.
        if (root.get() != &object()) w.destroy(*root.get(), kShurikenRootLife);
    } else {
        nt::Object& leader_point = *root.get();
        // Detached so that moving the leader does not drag the arrow along; the chase needs two
        // independent transforms.
        if (&leader_point != &object()) transform().set_parent(nullptr, true);
        if (nt::Object* from = VznikSipCamera.get())
            leader_point.transform().set_position_and_rotation(from->transform().position(), from->transform().rotation());
        // aim_test runs only while this is false, so setting it holds the test back at launch.
        zoomTest = true;
        invoke("ZoomTestOn", 0.2f);
        w.destroy(object(), kArrowLife);
        // The leader outlives the arrow by a second, so the arrow's target point does not time out
        // in flight.
        if (&leader_point != &object()) w.destroy(leader_point, kArrowRootLife);
    }
    // 6.
    if (cerveny)
        if (nt::Object* m = Matros.get()) glow(*m);
}

// An arrow chases its leader point, which runs along its own forward axis.
void move::on_frame() {
    // Comes before the early returns, because a shot can still be showing after the projectile has
    // stopped.
    skip_test();
    if (hvezdice) {
        if (stop1) return;
        cas -= world().clock().delta;
        // cas is the flight time left; when it runs out, the shuriken begins to fall.
        if (cas <= 0 && !stop2) pade();
        {
            const float len = glm::length(velocity_);
            // Turned only when the heading changes: each turn moves the whole subtree.
            if (len > 1e-3f && glm::dot(velocity_ / len, transform().forward()) < 0.99999f)
                transform().set_rotation(nt::look_rotation(velocity_ / len));
        }
        // The blades spin in code: one local turn a frame, no animation state to run.
        if (spin != 0)
            if (nt::Object* a = animace.get()) {
                nt::Transform& at = a->transform();
                // Multiplying on the right turns the blades about their own axis. A spin of 720
                // degrees per second at 60 frames per second gives 12 degrees a frame.
                at.set_local_rotation(at.local_rotation() *
                                      glm::angleAxis(glm::radians(spin * world().clock().delta), nt::Vec3(0, 0, 1)));
            }
        return;
    }
    if (stop) return;
    if (!zoomTest) aim_test();
    nt::Object* lead = root.get();
    // Without a separate leader point there is nothing to chase, so the arrow does not move.
    if (!lead || lead == &object()) return;
    const float dt = world().clock().delta;
    step = speed * dt;
    nt::Transform& t = transform();
    nt::Transform& lt = lead->transform();
    const nt::Vec3 from = t.position();
    const nt::Vec3 to = lt.position() - from;
    const float d = glm::length(to);
    // Moves by step at most and never past the leader. With a step of 1 and the leader 4 away the
    // factor is 0.25; at 0.5 away it is 1 and the arrow lands on the leader. The distance test
    // avoids dividing by zero.
    const nt::Vec3 next = d > 1e-5f ? from + to * (std::min(step, d) / d) : from;
    // An enemy arrow is still a child of the leader and is carried along by this line. The start
    // was read beforehand and the arrow is placed by world position afterwards, so the ride does
    // not add to its step.
    lt.set_position(lt.position() + lt.forward() * (kLeaderSpeed * dt));
    // The whole travel of this frame (an enemy arrow rides its leader point too).
    if (sweep(from, next - from)) return;
    // One move of the arrow's subtree a frame.
    const nt::Vec3 look = lt.position() - next;
    // The leader has already moved on, which usually leaves a direction even when the arrow has
    // caught up. If the two coincide, the old heading is kept, since a zero vector cannot be
    // normalised.
    if (glm::length(look) > 1e-4f) t.set_position_and_rotation(next, nt::look_rotation(glm::normalize(look)));
    else t.set_position(next);
}

// A shuriken goes where the camera looks, drifting sideways as its flags ask.
void move::on_physics_step() {
    if (!hvezdice || stop1) return;
    const float h = world().clock().fixed_step;
    nt::Transform& t = transform();
    if (stop2) {
        // Falling freely: still never through a wall.
        nt::PhysicsSystem* phys = physics();
        // The speed from powered flight is kept and gravity is added to it, so the path bends down
        // from its last heading.
        velocity_ += (phys ? phys->gravity() : nt::Vec3(0, -9.81f, 0)) * h;
        if (!sweep(t.position(), velocity_ * h)) t.set_position(t.position() + velocity_ * h);
        else if (!stop1) velocity_ = nt::Vec3(0);
        return;
    }
    // Read again at each step, so the shuriken follows the camera as it turns. After a bounce
    // speed is negative and the same line brings it back; without a camera the last velocity
    // stays.
    if (const nt::Object* c = HlavniKamera.get()) velocity_ = c->transform().forward() * speed;
    float side = 0;
    // The drifts add up in units per second: a bounce drift of 20 and a right drift of 5 make 25,
    // which is 0.5 units sideways in a step of 0.02 s.
    if (odraz) side += odrazFloat;
    if (leva) side -= OdchylkaLetu;
    if (prava) side += OdchylkaLetu;
    const nt::Vec3 from = t.position();
    const nt::Vec3 travel = (side != 0 ? t.right() * (side * h) : nt::Vec3(0)) + velocity_ * h;
    if (!sweep(from, travel)) {
        t.set_position(from + travel);
        return;
    }
    // A bounce sends it back at its new speed for the rest of the step.
    if (!stop1)
        if (!sweep(t.position(), velocity_ * h)) t.set_position(t.position() + velocity_ * h);
}

// Returns true when the step has been dealt with and the caller must not apply it: the projectile
// was stopped or turned back. False means the way is free, which is also the answer without a
// physics system or for a step too short to have a direction.
bool move::sweep(const nt::Vec3& from, const nt::Vec3& delta) {
    nt::World& w = world();
    nt::PhysicsSystem* phys = physics();
    const float len = glm::length(delta);
    if (!phys || len < 1e-6f) return false;
    const nt::Vec3 dir = delta / len;
    nt::LayerMask mask = nt::kAllLayers & ~(nt::layer_bit(10) | nt::layer_bit(13) | nt::layer_bit(22));
    if (!enemy) mask &= ~nt::layer_bit(kCarriedLayer);
    nt::CastFilter filter(mask, nt::TriggerHits::Report);
    // This is empty for an arrow; its own colliders are caught by the hierarchy test below.
    filter.ignore_body = rb.get();
    const nt::Object* own_top = root.get();
    const nt::Object* shooter_top = shooter.get() ? &top_of(shooter.get()->transform()).object() : nullptr;
    nt::Vec3 origin = from;
    float left = len;
    // Things a projectile flies through (enemy bodies) do not hide a wall behind them.
    for (int pass = 0; pass < 4 && left > 0; ++pass) {
        nt::RaycastHit hit;
        if (!phys->sphere_cast(origin, radius, dir, left, &hit, filter) || !hit.object) return false;
        const nt::Object* top = &top_of(hit.object->transform()).object();
        // Both comparisons are needed: a detached arrow is its own top, while its leader point is
        // still the stored root.
        const bool own = top == own_top || top == &object() || (shooter_top && top == shooter_top);
        // An enemy's solid body counts as entering it.
        nt::Object* barb = hit.object->has_tag("barb") ? hit.object
                           : top->has_tag("barb")     ? &top_of(hit.object->transform()).object()
                                                      : nullptr;
        if (!own && ((hit.collider && hit.collider->is_trigger()) || barb)) {
            const bool was_stuck = stop1;
            hit_trigger(barb ? *barb : *hit.object);
            if (stop1 && !was_stuck) {
                // hit_trigger has already attached the projectile to the enemy; setting the world
                // position now moves it from the start of the step to the point of contact.
                transform().set_position(origin + dir * hit.distance);
                return true;
            }
            // An arrow that ended in a barrel has stop set but not stop1; it waits there for its
            // removal.
            if (stop && !hvezdice) return true;
        } else if (!own && stops_at(*hit.object)) {
            // The centre of the sphere at contact, lifted slightly along the normal so that the
            // next cast does not begin inside the surface. It is set before hit_solid because a
            // bounce goes on from here.
            const nt::Vec3 at = origin + dir * hit.distance + hit.normal * kSkin;
            transform().set_position(at);
            hit_solid(*hit.object, hit.point, hit.normal);
            return true;
        }
        // The filter holds one collider, so each pass replaces the last one. The cast resumes just
        // beyond the hit: with 0.5 left and a hit at 0.2, the origin advances 0.205 and 0.295
        // remains.
        filter.ignore_collider = hit.collider;
        const float past = hit.distance + kSkin;
        origin += dir * past;
        left -= past;
    }
    // Either the step is used up or four things were passed; what is left then counts as free.
    return false;
}

nt::PhysicsSystem* move::physics() {
    if (!phys_) phys_ = world().subsystem<nt::PhysicsSystem>();
    return phys_;
}

bool move::stops_at(const nt::Object& other) const {
    // Enemies go through hit_trigger, which makes the projectile stick and deals the damage, so
    // they must not also count as a wall.
    if (other.has_tag("barb")) return false;
    if (on_passing_layer(other.layer())) return false;
    // Enemy projectiles do stop at what the hero carries; his own pass through it.
    if (!enemy && other.layer() == kCarriedLayer) return false;
    return true;
}

void move::on_trigger_enter(nt::Collider& other) { hit_trigger(other.object()); }

void move::stop_animace() {
    // Ends the turning done in on_frame; the clip player and animator below cover models that are
    // animated instead.
    spin = 0;
    nt::Object* a = animace.get();
    if (!a) return;
    if (auto* cp = a->get<nt::ClipPlayer>()) cp->stop();
    if (auto* an = a->get<nt::Animator>()) an->set_enabled(false);
}

void move::play(std::size_t clip) {
    if (clip >= Klipy.size() || Klipy[clip].empty()) return;
    if (auto* src = object().get<nt::AudioSource>()) src->play_one_shot(Klipy[clip]);
}

void move::hit_trigger(nt::Object& other) {
    // Sweep and the trigger callback can report the same object, and a sweep repeats while the
    // projectile is inside it. The last four objects are remembered in a ring, so a fifth
    // overwrites the oldest.
    for (const nt::ObjRef& e : entered)
        if (e.get() == &other) return;
    entered[entered_next] = &other;
    entered_next = (entered_next + 1) % 4;
    nt::World& w = world();
    // Traps, barrels and breakables react to the projectile themselves.
    {
        nt::ObjRef self(&object());
        for (ProjectileTarget* t : targets_on(other)) {
            t->projectile_entered(object());
            // The reaction may have destroyed this projectile, and then its members must not be
            // touched any more.
            if (!self) return;
        }
    }
    // 1. a switch or a hanging trap: the projectile stays in it and works it
    if (other.name() == "Switch" || other.has_tag("past")) {
        transform().set_parent(&other.transform(), true);
        // With the new name a switch no longer matches the test above, so a later projectile does
        // not count it again.
        other.set_name("SwitchDone");
        // The animation may sit on the parent of the struck part.
        nt::Object* anim = has_animation(other) || !other.transform().parent() ? &other
                                                                                  : &other.transform().parent()->object();
        play_animation(*anim);
        if (auto* src = other.get<nt::AudioSource>()) src->play();
        if (LeverGroup* group = lever_group_above(other)) group->count_switch();
        else if (other.transform().parent()) top_of(other.transform()).object().send_message("pridat");
        else other.send_message("pridat");
    }
    // 2. a star target: one per projectile
    if (starts_with(other.name(), "HVEZDA") && !done) {
        done = true;
        w.destroy(other);
        if (nt::Object* hero = w.find_with_tag("Player")) hero->send_message("hvezdaSestrelena");
    }
    // 3. a barrel
    if (other.has_tag("sud")) {
        zoomTest = true;
        // An arrow ends in the barrel, while a shuriken flies on.
        if (!hvezdice) {
            stop_animace();
            // kameraNum is a toggle; guarded by follow_active it can only end the shot here.
            if (KameraZapnuta && follow_active()) kameraNum();
            stop = true;
            if (nt::Object* r = root.get(); r && r != &object()) w.destroy(*r, 0.1f);
            w.destroy(object(), 0.1f);
        }
    }
    // 4. an enemy (not for enemy arrows)
    if (other.has_tag("barb") && !enemy) {
        if (hvezdice) {
            stop_animace();
            play(3);
            invoke("stopInvoke", 0.01f);
        }
        zoomTest = true;
        cancel_invoke("kameraNum");
        // The first enemy struck during a shot keeps the camera on for one more second; once stops
        // later hits from extending it.
        if (KameraZapnuta && follow_active() && !once) {
            if (nt::Object* k = Kamera.get()) play_animation(*k);
            invoke("kameraNum", 1);
            once = true;
        }
        // A projectile that is already stuck must not attach itself or deal damage again.
        if (stop1) return;
        // With its boxes off, the stuck projectile sets off no further contacts through them while
        // the enemy moves.
        for (nt::Collider* c : object().get_all_in_children<nt::Collider>(true))
            if (dynamic_cast<nt::CollisionBox*>(c)) c->set_enabled(false);
        stop1 = true;
        stop = true;
        stop_animace();
        // A shuriken already has a call pending from above; stopInvoke cancels whatever is left
        // when it first runs.
        invoke("stopInvoke", 0.03f);
        // Stick into the bone that was struck, else into the hips.
        nt::Transform* into = &other.transform();
        for (nt::Object* child : other.transform().children())
            if (is_stick_bone(child->name())) into = &child->transform();
        transform().set_parent(into, true);
        // An enemy reads the damage from the projectile; a plain target takes it as a blow.
        if (ContactReceiver* c = find_receiver<ContactReceiver>(other)) c->contact(object());
        else if (HitReceiver* r = find_receiver<HitReceiver>(other)) r->Damage(static_cast<float>(damage));
    }
}

void move::on_collision_enter(const nt::Collision& c) {
    if (!c.object) return;
    const nt::Vec3 p = c.contacts.empty() ? transform().position() : c.contacts.front().point;
    // Without contact data, the surface is taken to face the projectile head-on.
    const nt::Vec3 n = c.contacts.empty() ? -transform().forward() : c.contacts.front().normal;
    hit_solid(*c.object, p, n);
}

void move::hit_solid(nt::Object& other, const nt::Vec3& point, const nt::Vec3& normal) {
    // Bouncing sets stop on a shuriken as well, so for shurikens only stop1 means the end; an
    // arrow is finished with stop.
    if (!stops_at(other) || stop1 || (stop && !hvezdice)) return;
    nt::World& w = world();
    nt::RigidBody* b = rb.get();
    stop = true;
    zoomTest = true;
    if (!hvezdice) {
        stop_animace();
        if (!other.has_tag("Player")) play(0);
        // A start of filming may still be pending; left alone it would switch to the follow camera
        // after the impact.
        cancel_invoke("kameraNum");
        if (KameraZapnuta && follow_active()) {
            play_follow_clip("OddaleniKamSip");
            invoke("kameraNum", 0.5f);
        }
        // It stays stuck where it hit.
        if (b) b->set_kinematic(true);
        stop_trails(object());
        if (!hitEffect.empty()) w.spawn(hitEffect.view(), point, nt::look_rotation(normal));
        return;
    }
    play(world().random().range(0, 1));
    // counter is the number of bounces left. Drawn as 2 at the start, it lets the shuriken rebound
    // twice and stick at the third surface.
    if (counter <= 0) {
        stop1 = true;
        stop_animace();
        if (KameraZapnuta) {
            cancel_invoke("kameraNum");
            if (follow_active()) {
                play_follow_clip("OddaleniKamHvezdice");
                invoke("kameraNum", 0.5f);
            }
        }
        velocity_ = nt::Vec3(0);
        if (b) b->set_kinematic(true);
        stop_trails(object());
        if (!hitEffect.empty()) w.spawn(hitEffect.view(), point, nt::look_rotation(normal));
        return;
    }
    // A bounce: it flies back against the camera's axis, drifting sideways.
    const nt::Object* sp = spawnpoint.get();
    if (!impactEffect.empty())
        w.spawn(impactEffect.view(), sp ? sp->transform().position() : transform().position(), transform().rotation());
    odraz = true;
    // A sideways drift of 10 to 49 units per second, to either side with equal chance.
    odrazFloat = static_cast<float>(w.random().range(10, 49));
    if (w.random().range(0, 1) == 0) odrazFloat = -odrazFloat;
    --counter;
    // A shuriken close to falling gets more time for its way back: 0.4 s becomes 0.6 s, while 0.6
    // s or more stays as it is.
    if (cas < 0.6f) cas *= 1.5f;
    // on_physics_step multiplies the camera's forward axis by speed, so the sign alone reverses
    // the flight; a second bounce sends it forward again.
    speed = -speed;
    const nt::Object* c = HlavniKamera.get();
    // Set here because the rest of the current step uses it. Without a camera the velocity is
    // mirrored at the surface instead.
    velocity_ = c && !stop2 ? c->transform().forward() * speed : glm::reflect(velocity_, normal);
}

void move::pade() {
    if (stop2) return;
    // With no bounces left, the next solid surface stops the fall for good.
    counter = 0; // on_physics_step lets it fall from here
    stop2 = true;
}

void move::stopInvoke() {
    cancel_invoke("stopInvoke");
    set_enabled(false);
    stop = true;
    stop1 = true;
    if (nt::RigidBody* b = rb.get()) b->set_kinematic(true);
    stop_trails(object());
}

} // namespace game

namespace game {

// Asks whether the follow camera's object is on, while KameraZapnuta records that this projectile
// switched it on.
bool move::follow_active() const {
    const nt::Object* k = Kamera.get();
    return k && k->active_self();
}

void move::main_camera_on(bool on) {
    // Only the camera component is switched, not its object, so a shuriken can still steer by its
    // transform during the shot.
    if (nt::Object* c = HlavniKamera.get())
        if (auto* cam = c->get<nt::Camera>()) cam->set_enabled(on);
    if (nt::Object* k = Kamera.get()) k->set_active(!on);
}

void move::play_follow_clip(const char* clip) {
    nt::Object* k = Kamera.get();
    if (!k) return;
    if (auto* cp = k->get<nt::ClipPlayer>(); cp && cp->has_clip(clip)) {
        // At double speed a clip of 1 s fits into the half second before kameraNum switches back.
        cp->set_speed(clip, 2);
        cp->play(clip);
    }
}

void move::kameraNum() {
    // Since this toggles, a second pending call would undo the first.
    cancel_invoke("kameraNum");
    nt::Picture* ch = CrosHair.get() ? CrosHair.get()->get<nt::Picture>() : nullptr;
    if (follow_active()) {
        // The crosshair comes back only if this projectile was the one that hid it.
        if (CrosHairBool && ch) ch->set_enabled(true);
        world().clock().time_scale = 1;
        KameraZapnuta = false;
        main_camera_on(true);
    } else {
        // Without a follow camera, neither the crosshair nor the clock is touched.
        if (!Kamera.get()) return;
        if (ch && ch->enabled()) {
            ch->set_enabled(false);
            CrosHairBool = true;
        }
        KameraZapnuta = true;
        // One second of world time now takes 2.5 real seconds.
        world().clock().time_scale = 0.4f;
        main_camera_on(false);
    }
}

// Unlike kameraNum this does not toggle, so a timer that fires after the shot has ended cannot
// start a new one.
void move::kameraKonec() {
    world().clock().time_scale = 1;
    cancel_invoke("kameraNum");
    KameraZapnuta = false;
    if (Kamera.get()) main_camera_on(true);
}

// The player skips the slow-motion shot.
void move::skip_test() {
    if (!KameraZapnuta || KameraKonec) return;
    const nt::InputState& in = world().input();
    if (!in.button_pressed(nt::hash_name("Attack")) && !in.button_pressed(nt::hash_name("weaponShuriken")) &&
        in.axis(nt::hash_name("VerticalFreeLook")) <= 0)
        return;
    world().clock().time_scale = 1;
    if (CrosHairBool)
        if (nt::Picture* ch = CrosHair.get() ? CrosHair.get()->get<nt::Picture>() : nullptr) ch->set_enabled(true);
    cancel_invoke("kameraNum");
    // Shuts this function for the rest of the projectile's life, so a shot can be skipped once.
    KameraKonec = true;
    KameraZapnuta = false;
    main_camera_on(true);
}

// Once per arrow: when its line meets something while the bow is zoomed, one shot in three
// is filmed.
void move::aim_test() {
    nt::PhysicsSystem* phys = physics();
    if (!phys) return;
    nt::RaycastHit hit;
    // A miss leaves zoomTest false and the ray is cast again next frame; a hit settles the matter,
    // whether or not it is filmed.
    if (!phys->raycast(transform().position(), transform().forward(), 500, &hit, nt::CastFilter(static_cast<nt::LayerMask>(layerMask))) ||
        !hit.object)
        return;
    // A cutscene set off by an arrow.
    if (hit.object->layer() == layers::Cinematic) {
        // A cutscene the hero has already started is left alone, and the arrow goes on to the
        // ordinary chance of being filmed.
        if (ArrowCutscene* cut = find_receiver<ArrowCutscene>(*hit.object); cut && !cut->started_by_hero()) {
            cut->CinematicCameraEvent();
            zoomTest = true;
            return;
        }
    }
    const nt::Object* c = HlavniKamera.get();
    const nt::Camera* cam = c ? c->get<nt::Camera>() : nullptr;
    if (cam && cam->field_of_view < 60 && Kamera.get() && world().random().range(0, 2) == 0) {
        invoke("kameraNum", 0.3f);
        invoke("kameraKonec", 5);
    }
    zoomTest = true;
}

// A projectile removed while it films gives the time back.
void move::on_destroy() {
    // Otherwise the world would stay at 0.4 speed with the main camera off, as the pending calls
    // that end the shot belong to this component.
    if (KameraZapnuta) kameraKonec();
}

} // namespace game
