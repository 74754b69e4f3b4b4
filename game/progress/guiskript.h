#pragma once
// The mission controller on the display object tagged "gui" of a mission scene. This part
// holds the scene catalogue, the actions that leave for another mission and the display
// lists the hero uses.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace game {

class guiskript : public nt::Component {
    NT_COMPONENT(guiskript)
public:
    guiskript();

    // Scene catalogue indexed by mission number (see mission_catalogue.h), 32 entries.
    std::vector<std::string> nazev;
    // Progress bar of the loading routine.
    nt::CompRef<nt::Slider> loadingBar;
    // One-shot guards of the next-mission and mission-choice actions.
    bool Startlevel = false;
    bool done = false;

    // Display lists and labels the hero reaches through the controller.
    std::vector<nt::ObjRef> tlacitka;     // on-screen buttons
    std::vector<nt::ObjRef> dalsiToasty;  // notices of the play view
    std::vector<nt::ObjRef> dalsiToasty2; // overlay panels
    nt::CompRef<nt::Label> coinLabel;     // gold counter
    float cass = 0;                       // mission time in whole seconds

    // Mission buttons: the first press chooses mission N and loads it 0.5 s later; later
    // presses in this scene do nothing.
    template <int N>
    void a() { choose_mission(N); }
    void choose_mission(int mission);
    // Loads the catalogue entry of "level" behind the progress bar.
    void hra();
    // Goes on to the next mission at once (once per scene).
    void NextLevel();
};

} // namespace game
