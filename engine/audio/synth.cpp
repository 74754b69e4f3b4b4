/*
 * Turns recipes into a bank of named clips: synthesize_into renders, scales and adds them, and the
 * other two functions wrap it, one returning a fresh bank and one a shared const bank.
 */
#include "engine/audio/synth.h"

namespace nt {

void synthesize_into(ClipBank& bank, std::span<const SoundRecipe> recipes, int sample_rate) {
    if (sample_rate < 8000) sample_rate = 8000;
    for (const SoundRecipe& r : recipes) {
        // A name repeated within one list also keeps its first clip.
        if (!r.name || !r.make || bank.find(r.name)) continue;
        SoundClip clip;
        clip.name = r.name;
        clip.sample_rate = sample_rate;
        clip.samples = r.make(sample_rate);
        synth::normalize(clip.samples, r.peak);
        bank.add(std::move(clip));
    }
}

ClipBank synthesize_clips(std::span<const SoundRecipe> recipes, int sample_rate) {
    ClipBank bank;
    synthesize_into(bank, recipes, sample_rate);
    return bank;
}

std::shared_ptr<const ClipBank> make_clip_bank(std::span<const SoundRecipe> recipes, int sample_rate) {
    return std::make_shared<const ClipBank>(synthesize_clips(recipes, sample_rate));
}

} // namespace nt
