#pragma once
// What an attack state hands out at the hit point of an attack, and the interface of the
// components that receive it.
#include "engine/core/name.h"

namespace nt {

class Object;
class AttackState;

struct AttackRecord {
    Object* attacker = nullptr;  // the character's object (the state machine's)
    Object* target = nullptr;    // what it attacked; null when it had no target
    float damage = 0;            // the attack state's attack_damage
    float range = 0;             // the attack state's attack_range
    AttackState* state = nullptr; // the attack state that attacked
    NameId method = 0;           // the receiver method the state is configured with
};

// Mix into a component (next to Component) to receive attacks by method name:
//
//   class Shooter : public Component, public AttackReceiver { ...
//       bool receive_attack(NameId method, const AttackRecord& a) override {
//           if (method != "shoot"_id) return false;
//           ...; return true;
//       }
//   };
class AttackReceiver {
public:
    virtual ~AttackReceiver() = default;
    // True when this receiver handled the attack.
    virtual bool receive_attack(NameId method, const AttackRecord& attack) = 0;
};

} // namespace nt
