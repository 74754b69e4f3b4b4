#pragma once
// Receives the attacks of an enemy's attack states: a melee blow hurts the hero, a ranged one
// looses an enemy arrow from `launchPointWeapon` at a point scattered around the target.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/npc/attack_record.h"

namespace game {

class ExampleAttackComponent : public nt::Component, public nt::AttackReceiver {
    NT_COMPONENT(ExampleAttackComponent)
public:
    nt::TemplateRef projectilePrefab{"ArrowEnemy"};
    nt::ObjRef launchPointWeapon;
    std::string zvk;   // sound of a loosed arrow
    nt::ObjRef anim;

    void MeleeAttack(const nt::AttackRecord& attackData);
    void RangedAttack(const nt::AttackRecord& attackData);
    bool receive_attack(nt::NameId method, const nt::AttackRecord& attack) override;

    int arrows_loosed() const { return loosed_; }
    int blows_dealt() const { return blows_; }

private:
    int loosed_ = 0;
    int blows_ = 0;
};

} // namespace game
