#pragma once
// GLSL sources of the renderer. Internal to engine/render.
namespace nt::shaders {

extern const char* const kCommon;   // version line, lighting uniforms, fog, sky colour
extern const char* const kShadow;   // sun shadow lookup (needs kCommon)
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
extern const char* const kBrightFragment;
extern const char* const kDownFragment;
extern const char* const kUpFragment;
extern const char* const kCompositeFragment;

} // namespace nt::shaders
