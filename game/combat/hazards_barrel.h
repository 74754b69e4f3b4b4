#pragma once
// The explosive barrel (`vybusnySud`, tagged "sud") and the explosion it leaves
// (`explosionForce`): a hero arrow sets the barrel off once; the blast sends "utok" with its
// damage to every object within its radius and to their parents, and throws their bodies.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/combat/projectile_target.h"

namespace nt {
class AudioSource;
class Collider;
}

namespace game {

class vybusnySud : public nt::Component, public ProjectileTarget {
    NT_COMPONENT(vybusnySud)
public:
    nt::TemplateRef Partikly{"BarrelExplosion"}; // the explosion spawned
    bool bum = false;                           // has exploded

    void on_trigger_enter(nt::Collider& other) override;
    void projectile_entered(nt::Object& projectile) override;
    void explode();
};

class explosionForce : public nt::Component {
    NT_COMPONENT(explosionForce)
public:
    float radius = 5;
    float power = 200;
    float waitTime = 5;     // lifetime
    float damage = 150;
    bool Timeoff = false;   // keep the object
    std::vector<std::string> explodeSounds{"explosion_1", "explosion_2", "explosion_3"};
    nt::Vec3 explosionPos{0.0f};

    void on_start() override;

    // Objects that received "utok" (one entry per collider found).
    int receivers_hit() const { return hit; }
    const std::string& played_clip() const { return played; }

private:
    void play_sound();
    nt::CompRef<nt::AudioSource> myaudio;
    int hit = 0;
    std::string played;     // the clip this explosion played
    double startedAt = 0;
};

} // namespace game
