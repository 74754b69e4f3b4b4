#include "game/progress/guiskript.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "game/progress/loading.h"
#include "game/progress/mission_actions.h"
#include "game/progress/mission_catalogue.h"
#include "game/progress/pref_keys.h"

namespace game {

NT_DESCRIBE(guiskript, nt::Component) {
    b.state("nazev", &guiskript::nazev);
    b.field("loadingBar", &guiskript::loadingBar);
    b.state("Startlevel", &guiskript::Startlevel);
    b.state("done", &guiskript::done);
    b.field("tlacitka", &guiskript::tlacitka);
    b.field("dalsiToasty", &guiskript::dalsiToasty);
    b.field("dalsiToasty2", &guiskript::dalsiToasty2);
    b.field("coinLabel", &guiskript::coinLabel);
    b.state("cass", &guiskript::cass);
    add_mission_actions(b);
    b.method("hra", &guiskript::hra);
    b.method("NextLevel", &guiskript::NextLevel);
}

guiskript::guiskript() : nazev(scene_catalogue()) {}

void guiskript::choose_mission(int mission) {
    if (done) return;
    done = true;
    world().clock().time_scale = 1;
    world().store().set_int(keys::level, mission);
    invoke("hra", 0.5f);
}

void guiskript::hra() {
    const int level = world().store().get_int(keys::level);
    std::string scene;
    if (level >= 0 && level < static_cast<int>(nazev.size())) {
        scene = nazev[static_cast<std::size_t>(level)];
    } else {
        scene = nazev.empty() ? std::string(scenes::mainMenu) : nazev.front();
        world().log().write("No scene for mission ", level, "; loading '", scene, "'");
    }
    start_routine(PlayLoading(world(), loadingBar, scene, true));
}

void guiskript::NextLevel() {
    if (Startlevel) return;
    Startlevel = true;
    world().clock().time_scale = 1;
    auto& store = world().store();
    store.set_int(keys::level, store.get_int(keys::level) + 1);
    hra();
}

} // namespace game
