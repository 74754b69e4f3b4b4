#pragma once
// Sound clips made from recipes at start-up, so a game ships no sound files. A recipe names a
// clip and makes its samples with the tools of synth_tools.h; the samples are then scaled to
// the recipe's peak.
//
//   const nt::SoundRecipe recipes[] = {{"click", [](int rate) { return nt::synth::tick(rate, 2200, 0.06f, 11); }, 0.7f}};
//   auto bank = nt::make_clip_bank(recipes);
#include <memory>
#include <span>

#include "engine/audio/clip.h"
#include "engine/audio/synth_tools.h"

namespace nt {

inline constexpr int kClipSampleRate = 22050;

struct SoundRecipe {
    const char* name;
    synth::Samples (*make)(int sample_rate);
    float peak; // the largest magnitude after scaling
};

// Makes every recipe's clip into the bank, in order; a recipe whose name the bank has already
// is skipped. Deterministic: the same samples on every run. Rates below 8000 make 8000.
void synthesize_into(ClipBank& bank, std::span<const SoundRecipe> recipes, int sample_rate = kClipSampleRate);
ClipBank synthesize_clips(std::span<const SoundRecipe> recipes, int sample_rate = kClipSampleRate);

// The same, in a shareable read-only bank (several worlds may use one).
std::shared_ptr<const ClipBank> make_clip_bank(std::span<const SoundRecipe> recipes,
                                               int sample_rate = kClipSampleRate);

} // namespace nt
