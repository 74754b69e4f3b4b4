#pragma once
// One entry of the mission board: from the saved results it shows whether the mission is
// open, its best time and its stars, and highlights the next mission to play. The entry's
// object is named after its mission number and carries a Button (off while locked) and a
// WidgetEffect (the highlight).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

// A best time in whole seconds as the board shows it: minutes, ":" and two-digit seconds.
// The never-finished time 999999 (and anything negative) shows as 0:00.
std::string format_best_time(int seconds);

class setStars : public nt::Component {
    NT_COMPONENT(setStars)
public:
    int level = 0;                       // mission number, 1..30
    std::vector<nt::ObjRef> hvezdy;      // star images, in order
    nt::CompRef<nt::Label> text;         // best-time label
    nt::ObjRef cislovka;                 // mission-number label, shown while open
    nt::ObjRef zamek;                    // lock image, shown while locked

    // As last shown.
    int minuty = 0;
    int sekundy = 0;

    void on_start() override;
    void on_frame() override;

    // Rebuilds the entry from the store.
    void zmena();
    // Switches on as many star images, from the first, as the integer key holds.
    void aktivace(const std::string& key);
};

} // namespace game
