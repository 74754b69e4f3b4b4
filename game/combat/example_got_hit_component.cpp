/*
 * Takes the hits on an enemy, shows them and carries out its death. Hits come in as touches
 * through contact or as calls to Damage and utok; got_hit passes them to the state machine, which
 * owns the health and may refuse them, and death_check then starts Dead once the health is low
 * enough. on_create finds the linked parts and scales health and attack damage, and on_start
 * builds on that by recording the starting health and the models' glow. The `damage` field carries
 * the last arrow's strength over to the push in Dead.
 */
#include "game/combat/example_got_hit_component.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/npc/npc.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "game/combat/enemy_hit_volume.h"
#include "game/combat/enemy_ragdoll_rig.h"
#include "game/combat/move.h"
#include "game/combat/optimalization_script_enemy.h"
#include "game/combat/ragdoll_helper.h"
#include "game/combat/ragdoll_interactor.h"
#include "game/hero/hero_ctrl.h"
#include "game/progress/guiskript.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(ExampleGotHitComponent, nt::Component) {
    NT_FIELD(fsm);
    NT_FIELD(projectileDamage);
    NT_FIELD(damage);
    NT_FIELD(hp);
    NT_FIELD(dead);
    NT_FIELD(prvniRana);
    NT_FIELD(partikly);
    NT_FIELD(zvuk);
    NT_FIELD(UseRagdoll);
    NT_FIELD(automatika);
    NT_FIELD(a);
    NT_FIELD(aa);
    NT_FIELD(bones);
    NT_FIELD(Hip);
    NT_FIELD(rb);
    NT_FIELD(thrust);
    NT_FIELD(Weapons);
    NT_FIELD(King);
    NT_FIELD(prodlevaKing);
    NT_FIELD(attk);
    NT_FIELD(gui);
    NT_FIELD(heroCtrl);
    NT_FIELD(parent);
    NT_FIELD(flashTime);
    b.state("hits", &ExampleGotHitComponent::hits_);
    // FlashOff and konecKing are started later by name through invoke, so these strings must match
    // the ones used there.
    b.method("Damage", &ExampleGotHitComponent::Damage);
    b.method("utok", &ExampleGotHitComponent::utok);
    b.method("egyptan", &ExampleGotHitComponent::egyptan);
    b.method("Dead", &ExampleGotHitComponent::Dead);
    b.method("konecKing", &ExampleGotHitComponent::konecKing);
    b.method("StartRagdoll", &ExampleGotHitComponent::StartRagdoll);
    b.method("OnStartDefending", &ExampleGotHitComponent::OnStartDefending);
    b.method("OnStopDefending", &ExampleGotHitComponent::OnStopDefending);
    b.method("FlashOff", &ExampleGotHitComponent::FlashOff);
}

namespace {

// An enemy dies below 5, not at zero: with exactly 5 left it still lives.
constexpr float kDeathBelow = 5;
constexpr float kPunchDamage = 10;
constexpr float kKickDamage = 15;
constexpr float kShurikenDamage = 33;
// Experience for each point of starting health: an enemy that began with 26 gives 10.
constexpr float kXpPerHealth = 1 / 2.6f;
constexpr float kRemoveBodyAfter = 10;
constexpr float kDropWeaponFor = 7.9f;
constexpr float kReleaseChildrenAfter = 3;
constexpr double kSameSourceWindow = 0.5; // a source that touches twice in this time hits once
const nt::Vec3 kEffectOffset{0, 1.5f, 0};
const nt::Color kFlash{0.9f, 0.25f, 0.15f, 1};

// A number field of any component of `o` by its data name.
bool number_field(nt::Object& o, std::string_view field, float& out) {
    // Goes on to the next component when the field is missing or is neither float nor int. If
    // nothing fits, `out` keeps the caller's value.
    for (const auto& c : o.components()) {
        if (c->destroyed()) continue;
        const nt::FieldInfo* f = c->class_info().find_field(field);
        if (!f) continue;
        if (const float* v = f->get_if<float>(*c)) { out = *v; return true; }
        if (const int* v = f->get_if<int>(*c)) { out = static_cast<float>(*v); return true; }
    }
    return false;
}

nt::Vec3 camera_forward(nt::World& w) {
    // Falls back from the main camera to an object with the camera tag, and then to +Z, so the
    // caller gets a direction in any case.
    if (nt::Camera* cam = nt::Camera::main(w)) return cam->transform().forward();
    if (nt::Object* o = w.find_with_tag(tags::MainCamera)) return o->transform().forward();
    return nt::Vec3(0, 0, 1);
}

// Reverses what on_start did to the bones: the body obeys forces again and its colliders are on
// and solid. An object without a body still gets its colliders switched.
void make_physical(nt::Object& o) {
    if (auto* body = o.get<nt::RigidBody>()) body->set_kinematic(false);
    for (nt::Collider* c : o.get_all<nt::Collider>()) {
        c->set_enabled(true);
        c->set_trigger(false);
    }
}

} // namespace

// Scale by the difficulty "diff": the damage every attack of this enemy deals.
float attack_damage_scale(int diff) {
    // A setting other than 0, 1 or 2 leaves the damage alone. An attack of 20 deals 6, 12 or 26 at
    // settings 0, 1 and 2.
    switch (diff) {
    case 2: return 1.3f;
    case 1: return 0.6f;
    case 0: return 0.3f;
    default: return 1;
    }
}

// Health by world scene; false where the scene keeps the template's value.
float world_health(std::string_view scene, float health) {
    // This scene ignores the template and gives a fixed 20; the other listed scenes multiply, so
    // 50 becomes 30 in "2_stroghold" and 70 in "5_zimni hrad".
    if (scene == "1_les") return 20;
    if (scene == "2_stroghold") return health * 0.6f;
    if (scene == "4_skaly") return health * 1.2f;
    if (scene == "5_zimni hrad") return health * 1.4f;
    return health;
}

// Links already set are kept and only empty ones are looked up, except `parent` and `gui`, which
// are replaced whenever one is found. The hips' body can be found here only if it has already been
// built, so the ragdoll rig has to be created first.
void ExampleGotHitComponent::on_create() {
    nt::World& w = world();
    if (nt::Transform* p = transform().parent()) parent = &p->object();
    if (!fsm) fsm = object().get<nt::CharacterStateMachine>();
    if (UseRagdoll) {
        if (!Hip)
            if (auto* rig = object().get<nt::HumanoidRig>(); rig && (rig->bound() || rig->bind()))
                if (nt::Transform* h = rig->bone(nt::Bone::Hips)) Hip = &h->object();
        if (nt::Object* h = Hip.get(); h && !rb) rb = h->get<nt::RigidBody>();
        if (auto* helper = object().get<RagdollHelper>(); helper && bones.empty()) bones = helper->bones;
        if (!a) a = object().get_in_children<nt::Animator>(true);
        if (!aa) aa = object().get_in_children<nt::ClipPlayer>(true);
    }
    if (!attk) attk = object().get_in_children<nt::AttackState>(true);
    // Scales the attack state's own value in place, so this must run once per enemy; a second run
    // would scale it again.
    if (nt::AttackState* s = attk.get()) s->attack_damage *= attack_damage_scale(w.store().get_int(keys::diff));
    if (nt::CharacterStateMachine* m = fsm.get()) {
        // Read before the change, to give the ratio below. With health 50 of 100 in "4_skaly",
        // health becomes 60 and the maximum 100 * 60 / 50 = 120, still half. The test for above
        // zero also guards the division.
        const float before = m->health;
        m->health = world_health(w.scene_name(), m->health);
        // The full health scales with it, so that a fresh enemy counts as unhurt.
        if (before > 0 && m->max_health > 0) m->max_health = std::max(m->health, m->max_health * m->health / before);
    }
    if (nt::Object* g = w.find_with_tag(tags::gui)) gui = g->get<guiskript>();
}

void ExampleGotHitComponent::on_start() {
    // Keeps the health after scaling but before any hit; Dead pays experience by this value, as
    // the current health is nearly used up by then.
    if (nt::CharacterStateMachine* m = fsm.get()) hp = m->health;
    if (automatika) {
        for (const nt::ObjRef& r : bones) {
            nt::Object* bone = r.get();
            if (!bone) continue;
            auto* body = bone->get<nt::RigidBody>();
            if (!body) continue;
            // While the enemy stands, the bones' colliders are off and their bodies follow the
            // animation; Dead turns both back through make_physical.
            for (nt::Collider* c : bone->get_all<nt::Collider>()) c->set_enabled(false);
            body->set_kinematic(true);
        }
        if (nt::Object* h = Hip.get())
            if (auto* box = h->get<nt::CollisionBox>()) {
                // Has to come after the loop over the bones: if the hips are in that list, their
                // box has just been switched off, and the hit volume needs it on.
                box->set_enabled(true);
                box->set_trigger(true);
                if (!h->get<EnemyHitVolume>()) h->add<EnemyHitVolume>();
            }
    }
    // Remembers the glow before any flash, because hit_feedback overwrites it and FlashOff can
    // restore only what is stored here.
    for (nt::Model* m : object().get_all_in_children<nt::Model>(true))
        glow_.push_back({m, m->emission.r, m->emission.g, m->emission.b});
}

// Returns whether the state machine accepted the hit; a refused one gives no effect, sound or
// flash. Death is not looked at here, so Damage and contact call death_check afterwards.
bool ExampleGotHitComponent::got_hit(float dmg) {
    nt::CharacterStateMachine* m = fsm.get();
    if (!m) return false;
    const bool taken = m->take_hit(dmg);
    if (taken) hit_feedback();
    return taken;
}

void ExampleGotHitComponent::hit_feedback() {
    ++hits_;
    nt::World& w = world();
    if (!partikly.empty()) w.spawn(partikly.view(), transform().position() + kEffectOffset, nt::Quat(1, 0, 0, 0));
    if (auto* src = object().get<nt::AudioSource>(); src && !zvuk.empty() && !zvuk[0].empty())
        src->play_one_shot(zvuk[0]);
    if (flashTime > 0 && !glow_.empty()) {
        for (Glow& g : glow_)
            if (nt::Model* model = g.model.get()) model->emission = kFlash;
        flashing_ = true;
        // Drops the pending end of an earlier flash, so that a second hit gets its full flashTime
        // instead of being cut short by the first one's timer.
        cancel_invoke("FlashOff");
        invoke("FlashOff", flashTime);
    }
}

void ExampleGotHitComponent::FlashOff() {
    // Does nothing if no flash is on, so a stray call cannot overwrite a glow changed elsewhere.
    if (!flashing_) return;
    flashing_ = false;
    for (Glow& g : glow_)
        if (nt::Model* model = g.model.get()) model->emission = nt::Color{g.r, g.g, g.b, 1};
}

void ExampleGotHitComponent::death_check() {
    nt::CharacterStateMachine* m = fsm.get();
    // The `dead` flag is set before Dead runs, so later hits on the body, or hits that arrive
    // during Dead, cannot pay experience or drop the weapons a second time.
    if (!m || dead || m->health >= kDeathBelow) return;
    dead = true;
    // The interactor is woken while the enemy is still whole, before Dead changes its state and
    // releases the parts.
    if (auto* ri = object().get<RagdollInteractor>()) ri->wake();
    Dead();
}

void ExampleGotHitComponent::Damage(float dmg) {
    got_hit(dmg);
    death_check();
}

void ExampleGotHitComponent::utok(float dmg) {
    Damage(dmg);
    // Also switches the enemy's optimisation script on, whether or not the hit was accepted; the
    // arrow branch in contact does the same.
    if (auto* opt = object().get<OptimalizationScriptEnemy>()) {
        opt->zasahBool = true;
        opt->Enable();
    }
}

void ExampleGotHitComponent::egyptan() { got_hit(100); }

bool ExampleGotHitComponent::seen_recently(nt::Object& source) {
    const double now = world().clock().time;
    for (int i = 0; i < 4; ++i)
        if (recent_[i].get() == &source && now - recent_at_[i] < kSameSourceWindow) return true;
    recent_[recent_next_] = &source;
    recent_at_[recent_next_] = now;
    recent_next_ = (recent_next_ + 1) % 4;
    return false;
}

// Touches on the enemy's own colliders join those that EnemyHitVolume sends from the hips. One
// source can arrive by both ways, and seen_recently lets only the first through.
void ExampleGotHitComponent::on_trigger_enter(nt::Collider& other) { contact(other.object()); }

void ExampleGotHitComponent::contact(nt::Object& source) {
    // The enemy's own object and whatever hangs below it, such as a held weapon, cannot hurt it.
    if (&source == &object() || source.transform().is_child_of(transform())) return;
    if (seen_recently(source)) return;
    nt::CharacterStateMachine* m = fsm.get();
    const std::string& name = source.name();
    auto hit = [&](float dmg) {
        got_hit(dmg);
        // Must be worked out before death_check, which sets `dead` and would make this false even
        // for the killing blow.
        const bool kills = m && !dead && m->health < kDeathBelow;
        death_check();
        return kills;
    };
    // The name and tag tests are independent of each other, so a source that matches several deals
    // each of those damages.
    if (name == "swordTip") hit(projectileDamage);
    if (name == "Punch") hit(kPunchDamage);
    if (name == "Kick") hit(kKickDamage);
    if (source.has_tag(tags::Arrow)) {
        // Woken before the damage is dealt, so that an enemy switched off at a distance can react
        // to the arrow.
        if (m) m->set_enabled(true);
        if (auto* opt = object().get<OptimalizationScriptEnemy>()) {
            opt->zasahBool = true;
            opt->Enable();
        }
        move* arrow = source.get<move>();
        if (!arrow) arrow = source.get_in_children<move>(true);
        // Stored before the hit, because the hit may run Dead at once and Dead takes the strength
        // of its push from this field. An arrow without a `move` deals 0.
        damage = arrow ? arrow->damage : 0;
        const bool killed = hit(static_cast<float>(damage));
        if (m) m->change_state("LongAttack");
        // Only a killing arrow lets go of its "parent" objects; otherwise they stay attached to
        // it.
        if (killed) release_children(source);
    }
    if (source.has_tag(tags::past)) {
        float dmg = 0;
        // A source without a "Dmg" number still counts as a hit, of 0.
        number_field(source, "Dmg", dmg);
        if (hit(dmg)) release_children(source);
    }
    if (source.has_tag(tags::shurikenHozenej)) {
        world().log().info("damageShuriken ", kShurikenDamage);
        if (hit(kShurikenDamage) && source.name() == "hvezda") release_children(source);
    }
    // The first time the enemy is seen hurt it goes to "Defend", and prvniRana keeps that from
    // happening again. The test relies on on_create having scaled the maximum with the health;
    // otherwise a fresh enemy could look hurt.
    if (m && m->health < m->max_health && !prvniRana) {
        prvniRana = true;
        m->change_state("Defend");
    }
}

void ExampleGotHitComponent::release_children(nt::Object& source) {
    nt::World& w = world();
    std::vector<nt::Object*> found;
    // Every object under the source named "parent", inactive ones too.
    std::vector<nt::Object*> stack(source.transform().children().begin(), source.transform().children().end());
    // Walks the whole subtree with its own stack and only collects. Detaching comes afterwards,
    // because set_parent changes the child lists being read here.
    while (!stack.empty()) {
        nt::Object* o = stack.back();
        stack.pop_back();
        if (o->name() == "parent") found.push_back(o);
        for (nt::Object* c : o->transform().children()) stack.push_back(c);
    }
    for (nt::Object* o : found) {
        o->transform().set_parent(nullptr, true);
        w.destroy(*o, kReleaseChildrenAfter);
    }
}

void ExampleGotHitComponent::Dead() {
    nt::World& w = world();
    // Paid by the starting health: hp 52 adds 20. The store is written before XPBarCheck, so the
    // bar can show the new total.
    w.store().set_float(keys::xp, w.store().get_float(keys::xp) + hp * kXpPerHealth);
    if (guiskript* g = gui.get()) g->XPBarCheck();
    nt::CharacterStateMachine* m = fsm.get();
    if (m) m->change_state("Dead");
    // Takes away the capsules on the enemy's own object, so that the standing shape does not
    // remain around the fallen body; those on the bones are not touched.
    for (nt::CollisionCapsule* c : object().get_all<nt::CollisionCapsule>()) c->set_enabled(false);
    if (UseRagdoll) {
        for (const nt::ObjRef& r : Weapons) {
            nt::Object* weapon = r.get();
            if (!weapon) continue;
            // Activated and made physical while still in the hand, then detached, so the weapon
            // falls from where it was held and outlives its owner's hierarchy until its own timer
            // ends.
            weapon->set_active(true);
            make_physical(*weapon);
            weapon->transform().set_parent(nullptr, true);
            w.destroy(*weapon, kDropWeaponFor);
        }
        // The animation has to stop, or it would go on posing the bones against the physics. The
        // clip player is used only when there is no animator.
        if (nt::Animator* an = a.get()) an->set_enabled(false);
        else if (nt::ClipPlayer* cp = aa.get()) cp->set_enabled(false);
        if (nt::RigidBody* body = rb.get()) body->set_kinematic(false);
        // Brings the jointed bodies into the physics world first; the loop below then frees the
        // listed bones from the animation. The hips, which have no joint, were released just above
        // through rb.
        set_ragdoll_parts(object(), true);
        for (const nt::ObjRef& r : bones)
            if (nt::Object* bone = r.get(); bone && bone->get<nt::RigidBody>()) make_physical(*bone);
        // The push: by the last arrow's damage; none at exactly 180.
        const bool push = damage > 180 || (damage < 180 && w.random().range(0, 1) == 0);
        if (push) {
            const nt::Vec3 dir = camera_forward(w);
            if (nt::RigidBody* body = rb.get())
                body->add_force(dir * thrust * static_cast<float>(damage) * 0.005f, nt::ForceMode::Impulse);
            // Above 180 the weapons get half the body's push per point. At damage 200 the body
            // gets 1 times thrust and the weapons 0.5; at 100 both get 0.5.
            const float weapon_factor = damage > 180 ? 0.0025f : 0.005f;
            for (const nt::ObjRef& r : Weapons)
                if (nt::Object* weapon = r.get())
                    if (auto* body = weapon->get<nt::RigidBody>())
                        body->add_force(dir * thrust * static_cast<float>(damage) * weapon_factor, nt::ForceMode::Impulse);
        }
    }
    // The timed call belongs to this component, so the enemy must outlive it: a delay of 12 moves
    // the removal to 12.5, while a delay of 4 leaves it at 10.
    if (King) invoke("konecKing", prodlevaKing);
    // The boss stays until its timed call has ended the mission.
    const float remove_after = King ? std::max(kRemoveBodyAfter, prodlevaKing + 0.5f) : kRemoveBodyAfter;
    // Removing the parent takes the enemy with it; an enemy without one is removed by itself.
    if (nt::Object* p = parent.get()) w.destroy(*p, remove_after);
    else w.destroy(object(), remove_after);
}

void ExampleGotHitComponent::konecKing() {
    nt::World& w = world();
    // The hero is looked up only now and only if no link was set; with no hero in the scene the
    // call ends quietly.
    if (!heroCtrl)
        if (nt::Object* hero = w.find_with_tag(tags::Player)) heroCtrl = hero->get<HeroCtrl>();
    if (HeroCtrl* h = heroCtrl.get()) h->KonecLevelu();
}

void ExampleGotHitComponent::StartRagdoll() {
    // Frees the weapons and stops the animation, but leaves bones, joints and hips as they are;
    // releasing those is done in Dead.
    if (!UseRagdoll) return;
    for (const nt::ObjRef& r : Weapons)
        if (nt::Object* weapon = r.get()) make_physical(*weapon);
    if (nt::Animator* an = a.get()) an->set_enabled(false);
    else if (nt::ClipPlayer* cp = aa.get()) cp->set_enabled(false);
}

// Counts a defence begun by other means as the first one, so contact will not force "Defend"
// again.
void ExampleGotHitComponent::OnStartDefending(nt::ObjRef) { prvniRana = true; }

void ExampleGotHitComponent::OnStopDefending(nt::ObjRef) {}

} // namespace game
