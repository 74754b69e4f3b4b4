/*
 * Gives the registry one entry for each component class of the level helpers, in one run of calls
 * without conditions or state of its own. Scene loading can then create these components from the
 * registry.
 */
#include "game/level/register_level.h"

#include "engine/data/component_registry.h"
#include "game/level/ambient.h"
#include "game/level/animation_culling.h"
#include "game/level/interface_fit.h"
#include "game/level/pickup_fx.h"
#include "game/level/screen_fit.h"
#include "game/level/screenshots.h"
#include "game/level/script_checkpoints.h"
#include "game/level/script_cutscene.h"
#include "game/level/script_doors.h"
#include "game/level/script_lever.h"
#include "game/level/script_level_loading.h"
#include "game/level/script_respawn.h"
#include "game/level/script_riddle.h"
#include "game/level/script_sarcophagus.h"
#include "game/level/script_switches.h"
#include "game/level/script_trampoline.h"
#include "game/level/skript_na_text.h"
#include "game/level/static_batching.h"
#include "game/level/takes.h"

namespace game {

// A new component class needs both its header among the includes and an add call here, since add
// takes the class itself as its template argument.
void register_level_components(nt::ComponentRegistry& registry) {
    registry.add<RatioAspect>();
    registry.add<optimalizaceAnimace>();
    registry.add<Rotator>();
    registry.add<LightTilt>();
    registry.add<SimpleFaceCamera>();
    // music and nahodnejZvuk behave alike but are separate classes whose list fields differ in
    // spelling (klipy and Klipy), so scene data written for one does not fit the other.
    registry.add<music>();
    registry.add<nahodnejZvuk>();
    registry.add<TerrainRand>();
    registry.add<screenshots>();
    registry.add<takeScreenShot>();
    registry.add<StaticBatching>();
    registry.add<AnchorMultiResolution>();
    registry.add<CanvasSkript>();
    registry.add<SetScaleSprite>();
    registry.add<AnimationButtonOptimal>();
    registry.add<CinematicCameraScript>();
    registry.add<skriptNaPaky>();
    registry.add<hadanka>();
    registry.add<Sloup>();
    registry.add<LeverLogic>();
    registry.add<SarcophagusTrigger>();
    registry.add<OpenDoor>();
    registry.add<Large_door_demo>();
    registry.add<TrampActivator>();
    registry.add<ObnoveniObjektu>();
    registry.add<TimeKiller>();
    registry.add<Checkpoint>();
    registry.add<TimerPipe>();
    registry.add<Level_loading>();
    registry.add<Takes>();
    registry.add<PickupFx>();
    registry.add<SkriptNaText>();
}

} // namespace game
