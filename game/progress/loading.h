#pragma once
// Scene loading behind a progress bar, shared by the menu, the mission controller and the
// loading screen.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/slider.h"

namespace nt {
class World;
}

namespace game {

// Loads `scene` asynchronously in place of the running one and keeps `bar` at the load's
// progress (0 to 1) each frame until it is done; then logs "load done". With `show_bar` the
// bar's object is switched on first. The running scene (and this routine with it) goes when
// the new one replaces it.
nt::Routine PlayLoading(nt::World& world, nt::CompRef<nt::Slider> bar, std::string scene, bool show_bar);

// A loading screen: at creation it loads `scena` behind its bar (which it expects visible).
class Loading : public nt::Component {
    NT_COMPONENT(Loading)
public:
    nt::CompRef<nt::Slider> loadingBar;
    std::string scena = "Start";

    void on_create() override;
};

} // namespace game
