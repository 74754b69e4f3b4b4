#include "engine/audio/synth.h"

#include "engine/audio/synth_parts.h"

namespace nt {

namespace synth {

void add_clip(ClipBank& bank, const char* name, int rate, Samples samples) {
    SoundClip clip;
    clip.name = name;
    clip.sample_rate = rate;
    clip.samples = std::move(samples);
    bank.add(std::move(clip));
}

} // namespace synth

ClipBank synthesize_clips(int sample_rate) {
    if (sample_rate < 8000) sample_rate = 8000;
    ClipBank bank;
    synth::add_effects(bank, sample_rate);
    synth::add_ambience(bank, sample_rate);
    synth::add_music(bank, sample_rate);
    return bank;
}

std::shared_ptr<const ClipBank> make_clip_bank(int sample_rate) {
    return std::make_shared<const ClipBank>(synthesize_clips(sample_rate));
}

} // namespace nt
