/*
 * Sends the player's hero back to the main menu on entering the trigger, at most once.
 */
#include "game/tutorial/training_exit.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/progress/guiskript.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(TrainingExit, nt::Component) {
    NT_FIELD(GUIskript);
    b.state("left", &TrainingExit::left_);
}

void TrainingExit::on_trigger_enter(nt::Collider& other) {
    if (left_ || !other.object().has_tag(tags::Player)) return;
    guiskript* g = GUIskript.get();
    if (!g) {
        world().log().write("TrainingExit on ", object().path(), ": no mission controller to leave through");
        return;
    }
    // Set only once a controller is found, so an entry without one can be tried again later.
    left_ = true;
    g->toMainMenu();
}

} // namespace game
