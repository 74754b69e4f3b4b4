#pragma once
// Every enemy's damage intake: turns the hero's blows, arrows, shurikens, traps and explosions
// into damage on the enemy's state machine, decides death (health below 5), drops the body
// into a pushed ragdoll, pays experience, ends the mission when the boss dies, and scales the
// enemy by difficulty and world at creation. A struck enemy flashes and plays a hit sound.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/combat/contact_receiver.h"
#include "game/hero/hit_receivers.h"

namespace nt {
class Animator;
class AttackState;
class CharacterStateMachine;
class ClipPlayer;
class Model;
class RigidBody;
} // namespace nt

namespace game {

class guiskript;
class HeroCtrl;

// The factor of the enemies' attack damage for the difficulty "diff" (1 for unknown values).
float attack_damage_scale(int diff);
// An enemy's start health in a world scene.
float world_health(std::string_view scene, float health);

class ExampleGotHitComponent : public nt::Component, public HitReceiver, public ContactReceiver {
    NT_COMPONENT(ExampleGotHitComponent)
public:
    nt::CompRef<nt::CharacterStateMachine> fsm;
    float projectileDamage = 10;
    int damage = 0;
    float hp = 0;
    bool dead = false;
    bool prvniRana = false;
    nt::TemplateRef partikly;
    std::vector<std::string> zvuk;   // [0] the hit sound
    bool UseRagdoll = false;
    bool automatika = false;
    nt::CompRef<nt::Animator> a;
    nt::CompRef<nt::ClipPlayer> aa;
    std::vector<nt::ObjRef> bones;
    nt::ObjRef Hip;                  // empty: the rig's hips
    nt::CompRef<nt::RigidBody> rb;
    float thrust = 100;
    std::vector<nt::ObjRef> Weapons;
    bool King = false;
    float prodlevaKing = 2;
    nt::CompRef<nt::AttackState> attk;
    nt::CompRef<guiskript> gui;
    nt::CompRef<HeroCtrl> heroCtrl;
    nt::ObjRef parent;
    float flashTime = 0.12f;         // seconds a struck enemy glows

    // --- damage ---
    void Damage(float dmg) override;
    void utok(float dmg);
    void egyptan();
    void contact(nt::Object& source) override;
    // --- death ---
    void Dead();
    void konecKing();
    void StartRagdoll();
    // --- the defend state's notifications ---
    void OnStartDefending(nt::ObjRef defendState);
    void OnStopDefending(nt::ObjRef defendState);
    void FlashOff();

    void on_create() override;
    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;

    int hits_taken() const { return hits_; }

private:
    bool got_hit(float dmg);
    void hit_feedback();
    void death_check();
    void release_children(nt::Object& source);
    bool seen_recently(nt::Object& source);

    struct Glow {
        nt::CompRef<nt::Model> model;
        float r = 0, g = 0, b = 0;
    };
    std::vector<Glow> glow_;
    nt::ObjRef recent_[4];
    double recent_at_[4] = {-1e9, -1e9, -1e9, -1e9};
    int recent_next_ = 0;
    int hits_ = 0;
    bool flashing_ = false;
};

} // namespace game
