#pragma once
// Attacks the target in place: faces it, and every `cooldown` seconds, while the target is
// within `attack_range`, starts an attack (animator trigger `animation_trigger`); at
// `hit_time` seconds into it the attack record goes to the receiver (`receiver`, or the
// character's own object) under `receiver_method`. A negative hit_time waits for the
// machine's attack_point() (an animation event) instead. Triggers wait while it swings.
#include <string>

#include "engine/core/handle.h"
#include "engine/npc/character_state.h"

namespace nt {

class AttackState : public CharacterState {
    NT_COMPONENT(AttackState)
public:
    float attack_damage = 10;
    float attack_range = 2.0f;     // 0: any distance
    float cooldown = 1.5f;         // seconds from one attack's start to the next
    float hit_time = 0.4f;         // seconds into the attack when it strikes; < 0: on attack_point()
    float duration = 0.8f;         // length of one attack
    std::string animation_trigger = "Attack";
    ObjRef receiver;               // empty: the character's own object
    std::string receiver_method = "melee_attack";
    float turn_speed = 360;        // degrees per second towards the target
    bool hold_agent = true;        // the agent stands while the state is active
    int max_attackers = 0;         // > 0: swings only while fewer others attack the target
    float claim_retry = 0.4f;      // seconds to wait when the target has no place free

    bool busy() const override { return swinging_; }
    bool swinging() const { return swinging_; }
    int attacks_started() const { return started_; }
    // Strikes now when an attack is under way and has not struck yet.
    void strike(CharacterStateMachine& machine);

    void prepare() override;
    void enter(CharacterStateMachine& machine) override;
    void run(CharacterStateMachine& machine, float dt) override;
    void leave(CharacterStateMachine& machine) override;

private:
    void end_swing(CharacterStateMachine& machine);
    NameId method_id_ = 0;
    NameId attack_trigger_id_ = 0;
    double swing_start_ = 0;
    double next_attack_ = 0;
    bool swinging_ = false;
    bool struck_ = false;
    bool warned_ = false; // a missing receiver is logged once
    ObjRef claimed_;      // the target whose place this state holds
    int started_ = 0;
};

} // namespace nt
