// Instruments and tunes of clip synthesis, built on the oscillators, filters and envelopes of
// synth_tools.cpp.
#include "engine/audio/synth_tools.h"

namespace nt::synth {


// A thump: a falling sine with a noise knock on top.
Samples thump(int rate, float hz_start, float hz_end, float seconds, float knock, std::uint32_t seed) {
    Rng rng(seed);
    Samples out = drum(rate, hz_start, hz_end, seconds, knock, rng);
    // A slapped surface: a short burst of bright noise at the very start.
    Svf slap;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = time_at(i, rate);
        slap.process(rng.signed_unit(), 2500.0f, 0.8f, rate);
        // The slap scales with knock, so a knock of 0 adds nothing here. Its envelope times are
        // fixed: a longer thump does not get a longer slap.
        out[i] += 0.6f * knock * slap.hp * env_exp(t, 0.0005f, 0.012f);
    }
    return out;
}

// Struck metal: bell partials tuned high, plus a click.
Samples clang(int rate, float hz, float seconds, std::uint32_t seed) {
    Rng rng(seed);
    Samples out = bell(rate, hz, seconds);
    Samples ring = bell(rate, hz * 1.414f, seconds * 0.6f);
    mix_into(out, ring, 0, 0.5f, false);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += 0.8f * rng.signed_unit() * env_exp(time_at(i, rate), 0.0003f, 0.006f);
    return out;
}

// A voice: a buzzing source through two formant filters, its pitch gliding.
Samples voice(int rate, float hz_start, float hz_end, float seconds, float f1, float f2, float rasp,
              std::uint32_t seed) {
    Rng rng(seed);
    Samples out(frames_for(rate, seconds));
    Svf a, b;
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = time_at(i, rate);
        const float x = t / seconds;
        // The glide is quadratic, slow at first and fast at the end: from 400 to 200 Hz it has
        // only come down to 350 halfway. The last factor is a vibrato of 3 percent.
        const float hz = (hz_start + (hz_end - hz_start) * x * x) * (1.0f + 0.03f * std::sin(kTwoPi * 6.5f * t));
        // Summing hz / rate gives the right pitch while hz moves, which hz * t would not.
        phase += hz / static_cast<float>(rate);
        phase -= std::floor(phase);
        const float src = saw(phase) + rasp * rng.signed_unit();
        a.process(src, f1, 6.0f, rate);
        b.process(src, f2, 8.0f, rate);
        out[i] = (a.bp + 0.7f * b.bp) * env_note(t, seconds, 0.03f, seconds * 0.45f);
    }
    return out;
}

// Rumbling noise with a long tail; each seed gives a different blast.
Samples blast(int rate, float seconds, float cutoff, float rumble_hz, std::uint32_t seed) {
    Rng rng(seed);
    Samples out(frames_for(rate, seconds));
    Svf body;
    OnePole low;
    float phase = 0;
    float crackle = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = time_at(i, rate);
        const float env = env_exp(t, 0.004f, seconds * 0.28f);
        // The noise darkens as it dies: a cutoff of 900 Hz is near 390 after one second and
        // settles towards 360.
        body.process(rng.signed_unit(), cutoff * (0.4f + 0.6f * std::exp(-t * 3.0f)), 0.7f, rate);
        phase += rumble_hz * (1.0f - 0.5f * std::min(1.0f, t)) / static_cast<float>(rate);
        phase -= std::floor(phase);
        // The chance is per sample: at 22050 samples a second it makes about 44 pops a second at
        // the start, and fewer later. A new pop replaces what is left of the one before.
        if (rng.unit() < 0.002f * std::exp(-t * 2.0f)) crackle = rng.signed_unit();
        crackle *= 0.97f;
        out[i] = env * (low.lowpass(body.lp, cutoff, rate) * 1.4f + 0.5f * sine(phase)) + 0.3f * crackle * env;
    }
    // An exponential tail does not reach zero by itself, so the last 0.1 s is faded to end without
    // a click.
    fade_edges(out, rate, 0.0f, 0.1f);
    return out;
}

Samples arpeggio(int rate, const float* notes, int count, float spacing, float ring, float gain_step) {
    Samples out(frames_for(rate, spacing * static_cast<float>(count - 1) + ring));
    float gain = 1.0f;
    for (int k = 0; k < count; ++k) {
        Samples b = bell(rate, midi_hz(notes[k]), ring);
        mix_into(out, b, frames_for(rate, spacing * static_cast<float>(k)), gain, false);
        gain *= gain_step;
    }
    return out;
}

// A dry mechanical click: a short resonant tick.
Samples tick(int rate, float hz, float seconds, std::uint32_t seed) {
    Rng rng(seed);
    Samples out(frames_for(rate, seconds));
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = time_at(i, rate);
        // The noise burst only sets the filter going; what is heard is mostly its ringing at hz,
        // which the second envelope then cuts to the wanted length.
        f.process(rng.signed_unit() * env_exp(t, 0.0002f, 0.002f), hz, 12.0f, rate);
        out[i] = f.bp * env_exp(t, 0.0f, seconds * 0.3f);
    }
    return out;
}

// Scraping: grainy band-passed noise whose loudness wobbles.
Samples scrape(int rate, float seconds, float hz, float grain_hz, std::uint32_t seed) {
    Rng rng(seed);
    Samples out(frames_for(rate, seconds));
    Svf f;
    float grain = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = time_at(i, rate);
        // Dividing by the rate keeps about grain_hz grains a second whatever the sample rate.
        if (rng.unit() < grain_hz / static_cast<float>(rate)) grain = rng.range(0.3f, 1.0f);
        grain *= 0.9995f;
        f.process(rng.signed_unit(), hz * (1.0f + 0.2f * std::sin(kTwoPi * 1.3f * t)), 2.0f, rate);
        out[i] = f.bp * (0.4f + grain);
    }
    return out;
}


// Band-passed noise whose loudness and pitch sway together. The ends do not match, so a caller
// that loops it has to join them.
Samples wind_bed(int rate, float seconds, float hz, float sway_hz, std::uint32_t seed) {
    Rng rng(seed);
    Samples s(frames_for(rate, seconds));
    Svf f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_at(i, rate);
        // The product of the sines lies within -1 and 1, so sway stays between 0.1 and 1 and the
        // wind does not fall silent. The uneven ratio 0.37 keeps the gusts from repeating
        // regularly.
        const float sway = 0.55f + 0.45f * std::sin(kTwoPi * sway_hz * t) * std::sin(kTwoPi * sway_hz * 0.37f * t + 1.0f);
        f.process(rng.signed_unit(), hz * (0.7f + 0.6f * sway), 1.5f, rate);
        s[i] = f.bp * sway;
    }
    return s;
}

// A sine whose pitch leaves hz, reaches hz * (1 + sweep) in the middle and comes back; a negative
// sweep dips instead. The half-sine loudness starts and ends near zero, so no edge fade is needed.
Samples chirp(int rate, float hz, float seconds, float sweep) {
    Samples s(frames_for(rate, seconds));
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_at(i, rate);
        const float x = t / seconds;
        phase += hz * (1.0f + sweep * std::sin(kPi * x)) / static_cast<float>(rate);
        phase -= std::floor(phase);
        s[i] = sine(phase) * std::sin(kPi * x);
    }
    return s;
}

// Renders each note with its part's instrument and adds it at its beat. One generator serves the
// parts in order, so inserting a melodic note changes the looseness of the notes after it.
Samples render_tune(int rate, float bpm, float beats, const std::vector<TunePart>& parts, std::uint32_t seed) {
    const float beat_s = 60.0f / bpm;
    Samples out(frames_for(rate, beats * beat_s));
    Rng rng(seed);
    for (const TunePart& p : parts) {
        for (const Note& n : p.notes) {
            const float hz = midi_hz(n.pitch);
            const float len = n.beats * beat_s;
            Samples s;
            // There is no default: an instrument without a case leaves s empty.
            switch (p.instrument) {
            case Instrument::Pluck: s = pluck(rate, hz, len + 0.8f, 0.55f, rng); break;
            case Instrument::Flute: s = flute(rate, hz, len, 0.25f, rng); break;
            case Instrument::Bass: s = bass(rate, hz, len); break;
            case Instrument::LowDrum: s = drum(rate, hz * 2.2f, hz, 0.7f, 0.4f, rng); break;
            case Instrument::RimDrum: s = drum(rate, hz * 1.5f, hz, 0.12f, 1.5f, rng); break;
            case Instrument::Bell: s = bell(rate, hz, len + 1.5f); break;
            }
            // A little timing looseness so the loop does not sound stamped out.
            const float jitter = (p.instrument == Instrument::LowDrum || p.instrument == Instrument::RimDrum) ? 0.0f : rng.range(0.0f, 0.012f);
            // The one mix in these instruments that passes true: the tune is a loop, and the tails
            // of its last notes run past the end of the buffer.
            mix_into(out, s, frames_for(rate, n.beat * beat_s + jitter), p.gain * n.gain, true);
        }
    }
    return out;
}

// Scale degrees to MIDI notes: degree 5 is the first degree an octave up.
float degree(const int* scale, int root, int d) {
    // Integer division rounds towards zero, so negative degrees are rounded down by hand to keep k
    // within 0 and 4: d = -1 gives octave -1 and k = 4.
    int octave = d >= 0 ? d / 5 : -((-d + 4) / 5);
    int k = d - octave * 5;
    return static_cast<float>(root + 12 * octave + scale[k]);
}

std::vector<Note> melody(const int* scale, int root, const std::vector<std::pair<int, float>>& line, float start,
                         float gain) {
    std::vector<Note> out;
    float beat = start;
    for (auto [d, beats] : line) {
        // A degree of -100 or less is a rest, which only moves the beat on. Notes sound for 95
        // percent of their length, leaving a small gap before the next.
        if (d > -100) out.push_back({beat, beats * 0.95f, degree(scale, root, d), gain});
        beat += beats;
    }
    return out;
}

// The same figure of degrees in eighths, once per chord, one chord per bar.
std::vector<Note> ostinato(const int* scale, int root, const std::vector<int>& chords, const std::vector<int>& figure,
                           float gain) {
    std::vector<Note> out;
    // A bar is 4 beats, so a figure of eight fills it; a longer one would run into the next chord.
    for (std::size_t bar = 0; bar < chords.size(); ++bar)
        for (std::size_t k = 0; k < figure.size(); ++k)
            out.push_back({bar * 4.0f + k * 0.5f, 0.5f, degree(scale, root, chords[bar] + figure[k]),
                           gain * (k == 0 ? 1.0f : 0.75f)});
    return out;
}

// Plays each chord's root once per bar, or three shorter notes with `pulse`.
std::vector<Note> bassline(const int* scale, int root, const std::vector<int>& chords, bool pulse) {
    std::vector<Note> out;
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const float p = degree(scale, root, chords[bar]);
        if (pulse) {
            out.push_back({bar * 4.0f, 1.5f, p, 1.0f});
            out.push_back({bar * 4.0f + 2.0f, 1.0f, p, 0.8f});
            out.push_back({bar * 4.0f + 3.0f, 1.0f, p + 7.0f, 0.7f});
        } else {
            out.push_back({bar * 4.0f, 3.8f, p, 1.0f});
        }
    }
    return out;
}

// Repeats the pattern, given in beats from the start of the bar, in each bar. The drum instruments
// ignore the note length.
std::vector<Note> drums(int bars, const std::vector<float>& pattern, float pitch, float gain) {
    std::vector<Note> out;
    for (int bar = 0; bar < bars; ++bar)
        for (float b : pattern) out.push_back({bar * 4.0f + b, 0.5f, pitch, gain});
    return out;
}

} // namespace nt::synth
