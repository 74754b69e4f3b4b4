#pragma once
// Scene-loadable components of the audio module.
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace nt {

class ComponentRegistry;
// Adds AudioSource and AudioListener to a registry for scene loading.
void register_audio_components(ComponentRegistry& registry);

} // namespace nt
