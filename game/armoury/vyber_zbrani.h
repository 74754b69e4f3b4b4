#pragma once
// The armoury's category chooser (scene "predvyber"): each category button stores "vyber"
// and opens the armoury on that category; back returns to the main menu.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class vyberZbrani : public nt::Component {
    NT_COMPONENT(vyberZbrani)
public:
    nt::ObjRef LoadingText; // shown while the main menu loads

    void zbran1() { open(0); }
    void zbran2() { open(1); }
    void zbran3() { open(2); }
    void zbran4() { open(3); }
    void back();

private:
    void open(int vyber);
};

} // namespace game
