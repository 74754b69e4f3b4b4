#include "game/level/register_level.h"

#include "engine/data/component_registry.h"
#include "game/level/ambient.h"
#include "game/level/animation_culling.h"
#include "game/level/interface_fit.h"
#include "game/level/screen_fit.h"
#include "game/level/screenshots.h"
#include "game/level/static_batching.h"

namespace game {

void register_level_components(nt::ComponentRegistry& registry) {
    registry.add<RatioAspect>();
    registry.add<optimalizaceAnimace>();
    registry.add<Rotator>();
    registry.add<LightTilt>();
    registry.add<SimpleFaceCamera>();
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
}

} // namespace game
