/*
 * Ties the renderer's component types to scene loading by adding them to the registry that the
 * caller passes in. One call covers the whole set, and a component type without a line here is not
 * registered by this function, so a new one needs its own add.
 */
#include "engine/render/render_components.h"

#include "engine/data/component_registry.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/cull_group.h"
#include "engine/render/desaturation_effect.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/static_batch_root.h"
#include "engine/render/terrain.h"
#include "engine/render/water_surface.h"

namespace nt {

void register_render_components(ComponentRegistry& registry) {
    registry.add<Model>();
    registry.add<Camera>();
    registry.add<CullGroup>();
    registry.add<Light>();
    registry.add<Environment>();
    registry.add<WaterSurface>();
    registry.add<ParticleEmitter>();
    registry.add<StaticBatchRoot>();
    registry.add<Terrain>();
    registry.add<BloomEffect>();
    registry.add<DesaturationEffect>();
}

} // namespace nt
