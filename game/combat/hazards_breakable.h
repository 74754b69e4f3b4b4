#pragma once
// Breakables (`Hit`): vases and barrels that break into their broken version when an arrow
// touches them or something strikes them hard enough; broken pieces clink as they land.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/combat/projectile_target.h"

namespace nt {
class AudioSource;
}

namespace game {

class Hit : public nt::Component, public ProjectileTarget {
    NT_COMPONENT(Hit)
public:
    enum class sampleEnum { sud, vaza, pieces };

    nt::TemplateRef DestroyedObject;  // the broken version
    std::vector<std::string> impact{"arrow_hit_wood", "arrow_hit_stone"};
    sampleEnum typ = sampleEnum::vaza;
    nt::ObjRef coins;                  // not read
    int nahodaVsudu = 2, nahodaVvaze = 2; // not read

    void on_start() override;
    void on_enable() override;
    void on_collision_enter(const nt::Collision& c) override;
    void on_trigger_enter(nt::Collider& other) override;
    void projectile_entered(nt::Object& projectile) override;
    void DestroyIt();

    bool broken() const { return broke; }

private:
    void play_impact();
    nt::CompRef<nt::AudioSource> audio;
    bool broke = false;
};

} // namespace game
