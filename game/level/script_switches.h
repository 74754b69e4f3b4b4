#pragma once
// The switch counter on top of a mechanism: each switch (or hanging trap) below it that a
// projectile hits counts once; at exactly `pocetPakMax` the mechanism runs after `prodleva` s.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/shared/level_parts.h"

namespace nt {
class ClipPlayer;
}

namespace game {

class skriptNaPaky : public nt::Component, public LeverGroup {
    NT_COMPONENT(skriptNaPaky)
public:
    nt::CompRef<nt::ClipPlayer> anim;
    int pocetPak = 0;
    int pocetPakMax = 2;
    bool done = false;
    nt::ObjRef objNaAktivaci;
    int prodleva = 1;
    bool Kormidlo = false;  // the hero rides on `anim`'s object

    void pridat() { ++pocetPak; }
    void count_switch() override { pridat(); }
    void on_frame() override;
    void Aktivate();
};

} // namespace game
