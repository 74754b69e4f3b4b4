#pragma once
// What the hero's blows and shots act on. The combat world above the hero implements them:
// enemies' damage intake and ragdoll helpers, the training dummy, the projectiles' flight.
namespace nt {
class Object;
}

namespace game {

// Takes the damage of a blow (an enemy's damage intake, a training target).
class HitReceiver {
public:
    virtual void Damage(float dmg) = 0;

protected:
    ~HitReceiver() = default;
};

// Knocks a body over when a kick lands.
class KnockDownReceiver {
public:
    virtual void AddForceBodyLife(float dmg) = 0;

protected:
    ~KnockDownReceiver() = default;
};

// A projectile the hero launches: it learns the aim point and the camera-side spawn point
// and who shot it.
class HeroProjectile {
public:
    virtual void aim(nt::Object* target, nt::Object* camera_spawn, nt::Object* shooter) = 0;

protected:
    ~HeroProjectile() = default;
};

// The first component of `o` that is a T, or null.
template <class T, class Obj>
T* find_receiver(Obj& o) {
    for (const auto& c : o.components())
        if (!c->destroyed())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

} // namespace game
