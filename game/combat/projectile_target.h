#pragma once
// Objects that react to a projectile flying into their trigger volume. Projectiles find what
// they meet by sweeping (they carry no collider of their own), so the projectile tells them.
namespace nt {
class Object;
}

namespace game {

class ProjectileTarget {
public:
    // `projectile` is the projectile's own object (tagged "Arrow", "ArrowEnemy" or
    // "shurikenHozenej").
    virtual void projectile_entered(nt::Object& projectile) = 0;

protected:
    ~ProjectileTarget() = default;
};

// A cutscene that a hero arrow starts when its aim ray meets the object (layer "Cinematic").
class ArrowCutscene {
public:
    // Whether this cutscene waits for the hero to walk in instead.
    virtual bool started_by_hero() const = 0;
    virtual void CinematicCameraEvent() = 0;

protected:
    ~ArrowCutscene() = default;
};

} // namespace game
