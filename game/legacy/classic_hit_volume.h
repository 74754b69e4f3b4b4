#pragma once
// A hit volume of the legacy hero (weapon, punch, kick): while it is switched on, every object
// that enters it (but the hero) is sent the message "Damage" with `damage`, once per showing
// and once per blow.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ClassicHitVolume : public nt::Component {
    NT_COMPONENT(ClassicHitVolume)
public:
    float damage = 20;
    int hits = 0; // blows delivered

    void on_enable() override { struck_.clear(); }
    // A new blow while the volume stays on.
    void new_swing() { struck_.clear(); }
    void on_trigger_enter(nt::Collider& other) override;
    void on_trigger_stay(nt::Collider& other) override { on_trigger_enter(other); }

private:
    std::vector<nt::ObjRef> struck_;
};

} // namespace game
