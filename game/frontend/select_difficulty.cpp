/*
 * Makes three toggles behave as one choice by setting all of them on each selection: choose gets
 * the index of the selected one, 0 to 2, and compares it with each position.
 */
#include "game/frontend/select_difficulty.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/toggle.h"

namespace game {

NT_DESCRIBE(SelectDifficulty, nt::Component) {
    NT_FIELD(easy);
    NT_FIELD(medium);
    NT_FIELD(hard);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    b.method("SelectEasy", static_cast<void (SelectDifficulty::*)()>(&SelectDifficulty::SelectEasy));
    b.method("SelectMed", static_cast<void (SelectDifficulty::*)()>(&SelectDifficulty::SelectMed));
    b.method("SelectHard", static_cast<void (SelectDifficulty::*)()>(&SelectDifficulty::SelectHard));
}

void SelectDifficulty::choose(nt::ObjRef e, nt::ObjRef m, nt::ObjRef h, int which) {
    const nt::ObjRef objects[3] = {e, m, h};
    // An object that is missing or has no Toggle is passed over.
    for (int i = 0; i < 3; ++i)
        if (nt::Object* o = objects[i].get())
            if (auto* t = o->get<nt::Toggle>()) t->set_on(i == which);
}

} // namespace game
