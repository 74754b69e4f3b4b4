#pragma once
// The groups of clips made by synth_*.cpp. Internal to the audio module.
#include "engine/audio/clip.h"
#include "engine/audio/synth_tools.h"

namespace nt::synth {

void add_clip(ClipBank& bank, const char* name, int rate, Samples samples);
void add_effects(ClipBank& bank, int rate);
void add_ambience(ClipBank& bank, int rate);
void add_music(ClipBank& bank, int rate);

} // namespace nt::synth
