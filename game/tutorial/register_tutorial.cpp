/*
 * Makes the tutorial's component types known to the registry it is given, in a single call. It
 * keeps no state and creates no components itself. A new tutorial component needs both its header
 * above and a line in the function, and the types must be registered before anything asks the
 * registry for them.
 */
#include "game/tutorial/register_tutorial.h"

#include "engine/data/component_registry.h"
#include "game/tutorial/control_hint.h"
#include "game/tutorial/demo_throw.h"
#include "game/tutorial/finger_pointer.h"
#include "game/tutorial/flash_ring.h"
#include "game/tutorial/hide_trigger.h"
#include "game/tutorial/hud_highlights.h"
#include "game/tutorial/training_exit.h"
#include "game/tutorial/training_rack.h"
#include "game/tutorial/tutorial.h"
#include "game/tutorial/tutorial_pro_nooby.h"
#include "game/tutorial/tutorial_shoot.h"
#include "game/tutorial/tutorial_triggers.h"
#include "game/tutorial/tutorialmumie.h"

namespace game {

void register_tutorial_components(nt::ComponentRegistry& registry) {
    registry.add<TutorialProNooby>();
    registry.add<tutorial>();
    registry.add<HideTrigger>();
    registry.add<TutorialTriggers>();
    registry.add<tutorialShoot>();
    registry.add<tutorialmumie>();
    registry.add<FingerPointer>();
    registry.add<FlashRing>();
    registry.add<DemoThrow>();
    registry.add<HudHighlights>();
    registry.add<ControlHint>();
    registry.add<TrainingExit>();
    registry.add<TrainingRack>();
}

} // namespace game
