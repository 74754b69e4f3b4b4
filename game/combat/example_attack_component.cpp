/*
 * Turns an attack record into a blow or a projectile. receive_attack picks the handler by the
 * hashed method name. The melee path passes the record's damage on to the target, while the ranged
 * path uses the record only for its target and for naming the owner in a warning. Both count what
 * they delivered.
 */
#include "game/combat/example_attack_component.h"

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/npc/attack_state.h"
#include "game/hero/hero_ctrl.h"

namespace game {

NT_DESCRIBE(ExampleAttackComponent, nt::Component) {
    NT_FIELD(projectilePrefab);
    NT_FIELD(launchPointWeapon);
    NT_FIELD(zvk);
    NT_FIELD(anim);
    b.state("arrows_loosed", &ExampleAttackComponent::loosed_);
    b.state("blows_dealt", &ExampleAttackComponent::blows_);
}

namespace {
constexpr nt::NameId kMelee = nt::hash_name("MeleeAttack");
constexpr nt::NameId kRanged = nt::hash_name("RangedAttack");
} // namespace

// Returns false for a name it does not know, so the caller can tell that the attack was not
// handled here.
bool ExampleAttackComponent::receive_attack(nt::NameId method, const nt::AttackRecord& attack) {
    if (method == kMelee) MeleeAttack(attack);
    else if (method == kRanged) RangedAttack(attack);
    else return false;
    return true;
}

void ExampleAttackComponent::MeleeAttack(const nt::AttackRecord& attackData) {
    world().log().info("Melee attack");
    if (!attackData.target) return;
    // The direct call is tried first and the message only if there is no HeroCtrl, so one blow
    // never lands twice. A message nobody takes is not counted.
    if (auto* hero = attackData.target->get<HeroCtrl>()) {
        ++blows_;
        hero->utok(attackData.damage);
    } else if (attackData.target->send_message("utok", attackData.damage)) {
        ++blows_; // a hero of another kind takes the blow by message
    }
}

void ExampleAttackComponent::RangedAttack(const nt::AttackRecord& attackData) {
    nt::World& w = world();
    if (!attackData.target) {
        const nt::Object* owner = attackData.state ? &attackData.state->object() : &object();
        const nt::Transform* p = owner->transform().parent();
        w.log().warn("attackData.target is null, you may want to have a NoPlayerInSight trigger on the AI '",
                      p ? p->object().name() : owner->name(), "'");
        return;
    }
    nt::Object* launch = launchPointWeapon.get();
    // Without a launch point the component's own object is turned towards the target and shoots.
    if (!launch) launch = &object();
    nt::Transform& lt = launch->transform();
    const nt::Vec3 target = attackData.target->transform().position();
    lt.look_at(target);
    nt::Random& r = w.random();
    // The offset is only ever positive: up to 1.3 along x and z, and 1 to 1.3 upwards, which lifts
    // the aim from the target's origin. A target at (0, 0, 0) is aimed at somewhere like (0.6,
    // 1.1, 0.4).
    const nt::Vec3 scatter(r.range(0.0f, 1.3f), r.range(1.0f, 1.3f), r.range(0.0f, 1.3f));
    lt.look_at(target + scatter);
    // With no projectile set the launch point has still turned, but nothing is spawned, counted or
    // heard.
    if (projectilePrefab.empty()) return;
    if (w.spawn(projectilePrefab.view(), lt.position(), lt.rotation())) ++loosed_;
    if (auto* src = object().get<nt::AudioSource>(); src && !zvk.empty()) src->play_one_shot(zvk);
}

} // namespace game
