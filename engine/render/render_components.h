#pragma once
// Registers the renderer's components (Model, Camera, Light, Environment, WaterSurface,
// StaticBatchRoot, BloomEffect, DesaturationEffect) for scene loading.
namespace nt {

class ComponentRegistry;
void register_render_components(ComponentRegistry& registry);

} // namespace nt
