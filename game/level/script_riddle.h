#pragma once
// The three-pillar riddle: pillars "1", "2" and "3" pushed into the sockets of the same number
// (`Sloup`) click in; with all three placed the door opens (`hadanka`).
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class ClipPlayer;
}

namespace game {

class hadanka : public nt::Component {
    NT_COMPONENT(hadanka)
public:
    nt::CompRef<nt::ClipPlayer> dvere; // the door
    bool done = false;
    bool jedna = false, dva = false, tri = false;
    nt::ObjRef ObjNaZapnuti;
    std::string CvaknutiZvuk{"switch_click"};

    void on_frame() override;
    void zvukCvak();
};

class Sloup : public nt::Component {
    NT_COMPONENT(Sloup)
public:
    nt::CompRef<hadanka> HadankaScript;

    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;
    void Ukotvit();
};

} // namespace game
