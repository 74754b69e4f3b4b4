#pragma once
// Three toggles acting as one choice: selecting one turns its toggle on and the other two off.
// The scene binds SelectEasy, SelectMed and SelectHard; the three objects are its fields.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class SelectDifficulty : public nt::Component {
    NT_COMPONENT(SelectDifficulty)
public:
    nt::ObjRef easy, medium, hard;

    void SelectEasy() { SelectEasy(easy, medium, hard); }
    void SelectMed() { SelectMed(easy, medium, hard); }
    void SelectHard() { SelectHard(easy, medium, hard); }
    void SelectEasy(nt::ObjRef e, nt::ObjRef m, nt::ObjRef h) { choose(e, m, h, 0); }
    void SelectMed(nt::ObjRef e, nt::ObjRef m, nt::ObjRef h) { choose(e, m, h, 1); }
    void SelectHard(nt::ObjRef e, nt::ObjRef m, nt::ObjRef h) { choose(e, m, h, 2); }

private:
    void choose(nt::ObjRef e, nt::ObjRef m, nt::ObjRef h, int which);
};

} // namespace game
