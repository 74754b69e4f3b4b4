/*
 * Applies a prepared set of on and off states when an accepted collider enters, then deactivates
 * its own object. The two lists are matched by index, and the tags decide which colliders count.
 */
#include "game/tutorial/tutorial_triggers.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/progress/guiskript.h"
#include "game/shared/game_names.h"
#include "game/tutorial/shown.h"

namespace game {

NT_DESCRIBE(TutorialTriggers, nt::Component) {
    NT_FIELD(objekty);
    NT_FIELD(volba);
    NT_FIELD(GUIskript);
    b.method("Hide", &TutorialTriggers::Hide);
}

void TutorialTriggers::on_trigger_enter(nt::Collider& other) {
    const nt::Object& o = other.object();
    if (!o.has_tag(tags::Player) && !o.has_tag(tags::shurikenHozenej)) return;
    for (std::size_t i = 0; i < objekty.size(); ++i) {
        nt::Object* target = objekty[i].get();
        if (!target) continue;
        // With three objects and two volba entries, the object at index 2 is logged and keeps its
        // state.
        if (i >= volba.size()) {
            world().log().write("TutorialTriggers on ", object().path(), ": no volba entry ", i, "; ",
                                target->path(), " left as it is");
            continue;
        }
        set_shown(*target, volba[i] != 0);
    }
    // Reached even when entries were skipped.
    object().set_active(false);
}

void TutorialTriggers::Hide() { object().set_active(false); }

} // namespace game
