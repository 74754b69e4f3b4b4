#pragma once
// Building blocks of clip synthesis: random numbers, oscillators, filters, envelopes,
// instruments and tunes. A game writes its sound recipes (engine/audio/synth.h) with them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace nt::synth {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Small deterministic generator (xorshift32), seeded per clip.
struct Rng {
    std::uint32_t state;
    explicit Rng(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); } // [0, 1)
    float signed_unit() { return unit() * 2.0f - 1.0f; }                              // [-1, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

using Samples = std::vector<float>;

inline std::size_t frames_for(int rate, float seconds) {
    return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
}

// Seconds at frame i.
inline float time_at(std::size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }

inline float midi_hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Phase in cycles [0, 1).
inline float sine(float phase) { return std::sin(kTwoPi * phase); }
inline float triangle(float phase) { return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f; }
inline float saw(float phase) { return 2.0f * (phase - std::floor(phase + 0.5f)); }

// Rises linearly for `attack` seconds, then falls exponentially with time constant `decay`.
inline float env_exp(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Linear attack, hold, linear release over a note of length `length`.
inline float env_note(float t, float length, float attack, float release) {
    if (t < 0 || t > length) return 0;
    float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    float r = release > 0 ? std::min(1.0f, (length - t) / release) : 1.0f;
    return std::min(a, r);
}

// Chamberlin state-variable filter; cutoff may change every sample.
struct Svf {
    float low = 0, band = 0;
    float lp = 0, bp = 0, hp = 0;
    void process(float x, float cutoff_hz, float q, int rate) {
        // 2 sin(pi fc / fs) by its series; fc stays below fs / 6, where the error is tiny.
        const float y = kPi * std::min(cutoff_hz, rate * 0.16f) / static_cast<float>(rate);
        const float y2 = y * y;
        const float f = 2.0f * y * (1.0f - y2 * (1.0f / 6.0f) * (1.0f - y2 * 0.05f));
        float damp = 1.0f / std::max(q, 0.5f);
        low += f * band;
        hp = x - low - damp * band;
        band += f * hp;
        lp = low;
        bp = band;
    }
};

struct OnePole {
    float y = 0;
    float lowpass(float x, float cutoff_hz, int rate) {
        float a = 1.0f - std::exp(-kTwoPi * cutoff_hz / static_cast<float>(rate));
        y += a * (x - y);
        return y;
    }
};

// Scales so that the largest magnitude is `peak` (silence stays silence).
void normalize(Samples& s, float peak);
// Short fades against clicks at the ends.
void fade_edges(Samples& s, int rate, float in_seconds, float out_seconds);
// Adds `src` into `dst` from `offset`: wrapping around the end when `wrap` (loops), else
// growing `dst` to fit.
void mix_into(Samples& dst, const Samples& src, std::size_t offset, float gain, bool wrap);
// Crossfades the last `fade` frames into the first ones and drops them, so that the clip
// loops without a seam.
void close_loop(Samples& s, std::size_t fade);

// Instruments: one note each, returned as a fresh buffer.
Samples pluck(int rate, float hz, float seconds, float brightness, Rng& rng);  // string
Samples flute(int rate, float hz, float seconds, float breath, Rng& rng);      // wind
Samples drum(int rate, float hz_start, float hz_end, float seconds, float noise, Rng& rng);
Samples bell(int rate, float hz, float seconds);
Samples bass(int rate, float hz, float seconds);
// Filtered noise whose band moves from `hz_start` to `hz_end`, shaped by an attack and decay.
Samples whoosh(int rate, float seconds, float hz_start, float hz_end, float q, Rng& rng);

// Effects, each from its own seed.
// A thump: a falling sine with a noise knock on top and a slap at the start.
Samples thump(int rate, float hz_start, float hz_end, float seconds, float knock, std::uint32_t seed);
// Struck metal: bell partials tuned high, plus a click.
Samples clang(int rate, float hz, float seconds, std::uint32_t seed);
// A voice: a buzzing source through two formant filters (f1, f2), its pitch gliding.
Samples voice(int rate, float hz_start, float hz_end, float seconds, float f1, float f2, float rasp,
              std::uint32_t seed);
// Rumbling noise with a long tail; each seed gives a different blast.
Samples blast(int rate, float seconds, float cutoff, float rumble_hz, std::uint32_t seed);
// Bell notes (MIDI) one after the other, each `gain_step` times as loud as the one before.
Samples arpeggio(int rate, const float* notes, int count, float spacing, float ring, float gain_step);
// A dry mechanical click: a short resonant tick.
Samples tick(int rate, float hz, float seconds, std::uint32_t seed);
// Scraping: grainy band-passed noise whose loudness wobbles.
Samples scrape(int rate, float seconds, float hz, float grain_hz, std::uint32_t seed);
// Swaying band-passed noise, for wind and distant rustle.
Samples wind_bed(int rate, float seconds, float hz, float sway_hz, std::uint32_t seed);
// A short sine call whose pitch bends by `sweep` in the middle (birds).
Samples chirp(int rate, float hz, float seconds, float sweep);

// Tunes: notes of parts, rendered into a loop of `beats` beats.
// A note: start and length in beats, pitch as a MIDI note, loudness.
struct Note {
    float beat;
    float beats;
    float pitch;
    float gain;
};

enum class Instrument { Pluck, Flute, Bass, LowDrum, RimDrum, Bell };

struct TunePart {
    Instrument instrument;
    std::vector<Note> notes;
    float gain;
};

// Renders the parts into `beats` beats at `bpm`; notes past the end wrap round to the start.
Samples render_tune(int rate, float bpm, float beats, const std::vector<TunePart>& parts, std::uint32_t seed);

// A scale is five semitone steps from the root ({0, 3, 5, 7, 10}: minor pentatonic).
// Scale degree to MIDI note: degree 5 is the first degree an octave up.
float degree(const int* scale, int root, int d);
// A line of (degree, beats) from `start`; a degree of -100 or below is a rest.
std::vector<Note> melody(const int* scale, int root, const std::vector<std::pair<int, float>>& line, float start,
                         float gain);
// The same figure of degrees in eighths, once per chord, one chord per bar.
std::vector<Note> ostinato(const int* scale, int root, const std::vector<int>& chords, const std::vector<int>& figure,
                           float gain);
// A root note per bar, held or pulsing.
std::vector<Note> bassline(const int* scale, int root, const std::vector<int>& chords, bool pulse);
// Hits at the beats of `pattern` in every bar.
std::vector<Note> drums(int bars, const std::vector<float>& pattern, float pitch, float gain);

} // namespace nt::synth
