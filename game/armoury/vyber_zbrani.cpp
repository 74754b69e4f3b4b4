/*
 * Turns button presses into scene changes: the methods registered by name pass a category number
 * from 0 to 3 to open, which stores it and loads the shop.
 */
#include "game/armoury/vyber_zbrani.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(vyberZbrani, nt::Component) {
    NT_FIELD(LoadingText);
    b.method("zbran1", &vyberZbrani::zbran1);
    b.method("zbran2", &vyberZbrani::zbran2);
    b.method("zbran3", &vyberZbrani::zbran3);
    b.method("zbran4", &vyberZbrani::zbran4);
    b.method("back", &vyberZbrani::back);
}

void vyberZbrani::open(int vyber) {
    // Stored before the load is requested, so the shop can read the new category as it starts.
    world().store().set_int(keys::vyber, vyber);
    if (auto* scenes = world().subsystem<nt::SceneManager>()) scenes->load(scenes::shop);
}

void vyberZbrani::back() {
    if (nt::Object* text = LoadingText.get()) text->set_active(true);
    if (auto* scenes = world().subsystem<nt::SceneManager>()) scenes->load(scenes::mainMenu);
}

} // namespace game
