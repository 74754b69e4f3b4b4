#pragma once
// A straw training dummy for the gym: it takes the hero's blows (health in `zivoty`), rocks
// on its post away from the hero, puffs straw where it is struck, topples when its health is
// gone and stands up again, healed, a few seconds later.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/hero/hit_receivers.h"

namespace game {

class TrainingDummy : public nt::Component, public HitReceiver, public KnockDownReceiver {
    NT_COMPONENT(TrainingDummy)
public:
    float zivoty = 300;         // health
    float maxZivoty = 300;
    float standUpAfter = 3;     // seconds on the ground before it stands up healed
    float wobblePerDamage = 1.2f; // degrees of lean per point of damage
    nt::ObjRef body;            // the part that rocks and topples (pivot at the post's foot)
    nt::ObjRef hitEffect;       // particle emitters played at each blow (on it or below)
    nt::ObjRef healthBar;       // a bar whose width follows the health

    void Damage(float dmg) override;
    // Damage sent by name (explosions).
    void utok(float dmg) { Damage(dmg); }
    // A falling trap (tag "past") strikes it.
    void on_trigger_enter(nt::Collider& other) override;
    void AddForceBodyLife(float dmg) override;
    void StandUp();

    void on_start() override;
    void on_frame() override;

    int hits_taken() const { return hits; }
    bool is_down() const { return down; }

private:
    void push_away(float degrees);

    int hits = 0;
    float lastDamage = 0;
    bool down = false;
    float lean = 0, leanSpeed = 0;  // degrees, degrees per second
    nt::Vec3 leanAxis{1, 0, 0};
    nt::Quat restRotation{1, 0, 0, 0};
    nt::Vec3 barScale{1.0f};
};

} // namespace game
