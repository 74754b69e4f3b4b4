#pragma once
// Scripted blasts and collapses: `ExplosionDamage` (damage by distance, then a push),
// `Destruction` (chunks that fall when the hero walks in), `Destrukce` and `Vyhozeni`
// (a push at start), `Force` (a tap pushes the object over).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class RigidBody;
}

namespace game {

class ExplosionDamage : public nt::Component {
    NT_COMPONENT(ExplosionDamage)
public:
    float explosionRadius = 5;
    float explosionPower = 10;
    float explosionDamage = 100;
    float explosionTimeout = 2;
    bool isRemote = false;
    std::vector<nt::CompRef<nt::RigidBody>> hit; // not read
    nt::ObjRef player1;                          // not read

    void on_start() override;

private:
    nt::Routine blast();
    int damaged = 0, pushed = 0;
};

class Destruction : public nt::Component {
    NT_COMPONENT(Destruction)
public:
    std::vector<nt::CompRef<nt::RigidBody>> chunks;
    nt::ObjRef dustFX;
    std::string audioClip;

    void on_trigger_enter(nt::Collider& other) override;
};

class Destrukce : public nt::Component {
    NT_COMPONENT(Destrukce)
public:
    float radius = 5;
    float power = 10;
    void on_start() override;
};

class Vyhozeni : public nt::Component {
    NT_COMPONENT(Vyhozeni)
public:
    std::vector<nt::CompRef<nt::RigidBody>> rb;
    float radius = 5;
    float power = 10;
    void on_start() override;
};

class Force : public nt::Component {
    NT_COMPONENT(Force)
public:
    void on_pointer_press() override;
};

} // namespace game
