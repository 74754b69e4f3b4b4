// Ambient loops and the music: short melodies on a plucked string and a wooden flute over
// drums and bass, written as notes and rendered into seamless loops.
#include <cmath>
#include <vector>

#include "engine/audio/synth_tools.h"
#include "game/shared/sounds.h"

namespace game {

namespace {

using namespace nt::synth;

// Loops are rendered a little longer and closed with a crossfade.
constexpr float kLoopFade = 0.25f;

// Semitones above the root for the five degrees of the scale. Tunes are written in degrees, so
// swapping the scale changes the mood without touching the notes.
constexpr int kInScale[5] = {0, 1, 5, 7, 8};      // the "in" scale: dark and still
constexpr int kMinorPenta[5] = {0, 3, 5, 7, 10};  // minor pentatonic: open and driving
// Far below any degree used in the tunes, so it can't be mistaken for a low note such as -3.
constexpr int kRest = -1000;

// ---------------------------------------------------------------- ambience

Samples ambient_forest(int rate) {
    // The extra quarter second is the material for the crossfade in close_loop.
    const float seconds = 12.0f + kLoopFade;
    Samples s = wind_bed(rate, seconds, 500.0f, 0.11f, 301);
    // Turns the wind down before the birds are mixed in, so the calls stand out.
    for (float& v : s) v *= 0.35f;
    Rng rng(302);
    // Birds: calls of a few chirps each, at random times and heights.
    for (int call = 0; call < 16; ++call) {
        // Stopping a second short of the end leaves room for a whole call: at most five chirps at
        // gaps up to 0.16 s start within 0.64 s, and a chirp lasts at most 0.09 s.
        const float start = rng.range(0.0f, seconds - 1.0f);
        const float hz = rng.range(2500.0f, 4800.0f);
        const int chirps = 2 + static_cast<int>(rng.unit() * 4);
        const float gap = rng.range(0.07f, 0.16f);
        const float gain = rng.range(0.4f, 1.0f);
        for (int c = 0; c < chirps; ++c) {
            // Each chirp strays up to a tenth from the call's pitch, so a call doesn't sound like
            // one repeated sample.
            Samples ch = chirp(rate, hz * rng.range(0.9f, 1.1f), rng.range(0.04f, 0.09f), rng.range(-0.3f, 0.4f));
            mix_into(s, ch, frames_for(rate, start + c * gap), gain, false);
        }
    }
    // Closing comes last, after the mixing, so that calls near the ends are blended across the
    // seam too.
    close_loop(s, frames_for(rate, kLoopFade));
    return s;
}

Samples ambient_wind(int rate) {
    Samples s = wind_bed(rate, 10.0f + kLoopFade, 350.0f, 0.17f, 311);
    // A second, higher bed with its own seed, of the same length as the first, laid over it at
    // 0.4.
    Samples gust = wind_bed(rate, 10.0f + kLoopFade, 1100.0f, 0.07f, 312);
    mix_into(s, gust, 0, 0.4f, false);
    close_loop(s, frames_for(rate, kLoopFade));
    return s;
}

Samples ambient_water(int rate) {
    const float seconds = 8.0f + kLoopFade;
    Rng rng(321);
    Samples s(frames_for(rate, seconds));
    // The filter carries its state from sample to sample, so it lives outside the loop.
    Svf rush;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Random noise goes in and the band-pass output is kept, which gives the steady rush under
        // the bubbles.
        rush.process(rng.signed_unit(), 1400.0f, 0.9f, rate);
        s[i] = 0.3f * rush.bp;
    }
    // Bubbles: short rising blips, many of them, as in a brook.
    for (int k = 0; k < 220; ++k) {
        const float hz = rng.range(400.0f, 1600.0f);
        Samples b(frames_for(rate, 0.04f));
        for (std::size_t i = 0; i < b.size(); ++i) {
            const float t = time_at(i, rate);
            // The factor 1 + 8t sits inside the phase, so the heard pitch climbs as hz times 1 +
            // 16t: at 0.01 s a 1000 Hz blip has reached 1160 Hz. The envelope lets it die away
            // quickly.
            b[i] = std::sin(kTwoPi * hz * (1.0f + 8.0f * t) * t) * env_exp(t, 0.002f, 0.01f);
        }
        mix_into(s, b, frames_for(rate, rng.range(0.0f, seconds)), rng.range(0.1f, 0.35f), false);
    }
    close_loop(s, frames_for(rate, kLoopFade));
    return s;
}

// ---------------------------------------------------------------- music

Samples music_menu(int rate) {
    // The menu: slow, a flute over a plucked string, a drum once a bar.
    const int* sc = kInScale;
    const int root = 62; // D
    // One scale degree per bar; eight bars of four beats make the 32 beats given to render_tune.
    // Negative degrees lie below the root.
    std::vector<int> chords = {0, -2, -1, -3, 0, -2, 1, 0};
    std::vector<TunePart> parts;
    parts.push_back({Instrument::Pluck, ostinato(sc, root - 12, chords, {0, 2, 3, 5, 3, 2, 3, 2}, 1.0f), 0.45f});
    // Pairs of scale degree and length in beats. Each row adds up to 8 beats, two bars, and the
    // four rows to 32; a changed length has to be made up within the tune, or the melody no longer
    // fits the loop.
    parts.push_back({Instrument::Flute,
                     melody(sc, root, {{3, 2}, {4, 1}, {3, 1}, {2, 3}, {kRest, 1},
                                       {1, 1}, {2, 1}, {3, 2}, {0, 4},
                                       {3, 2}, {5, 1}, {4, 1}, {3, 2}, {2, 2},
                                       {1, 1.5f}, {0, 0.5f}, {-1, 2}, {0, 4}},
                            0.0f, 1.0f),
                     0.5f});
    // Two octaves under the flute's root, with the plucked string an octave above the bass.
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, false), 0.35f});
    // The list holds beat positions within a bar, here just the first beat.
    parts.push_back({Instrument::LowDrum, drums(8, {0.0f}, 43.0f, 1.0f), 0.4f});
    return render_tune(rate, 72.0f, 32.0f, parts, 401);
}

Samples music_level_1(int rate) {
    // First missions: brisk, drums driving a string figure, the flute answering.
    const int* sc = kMinorPenta;
    const int root = 57; // A
    std::vector<int> chords = {0, 0, -2, -1, 0, 0, 2, 1};
    std::vector<TunePart> parts;
    parts.push_back({Instrument::Pluck, ostinato(sc, root - 12, chords, {0, 5, 3, 5, 2, 5, 3, 4}, 1.0f), 0.4f});
    // The flute rests for two bars, plays for two, and does so twice, leaving the string figure
    // alone in between. Rests count towards the 32 beats like notes.
    parts.push_back({Instrument::Flute,
                     melody(sc, root + 12, {{kRest, 8},
                                            {0, 1}, {2, 1}, {3, 1.5f}, {2, 0.5f}, {1, 2}, {0, 2},
                                            {kRest, 8},
                                            {3, 1}, {4, 1}, {5, 1.5f}, {4, 0.5f}, {3, 1}, {2, 1}, {0, 2}},
                            0.0f, 1.0f),
                     0.45f});
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, true), 0.4f});
    parts.push_back({Instrument::LowDrum, drums(8, {0.0f, 1.5f, 2.0f}, 41.0f, 1.0f), 0.6f});
    // The rim falls on beats where the low drum is silent (1, 3 and 3.5 against 0, 1.5 and 2), so
    // the two interlock.
    parts.push_back({Instrument::RimDrum, drums(8, {1.0f, 3.0f, 3.5f}, 70.0f, 0.8f), 0.3f});
    return render_tune(rate, 112.0f, 32.0f, parts, 402);
}

Samples music_level_2(int rate) {
    // Later missions: darker, bells and a heavy drum under a low flute.
    const int* sc = kInScale;
    const int root = 64; // E
    std::vector<int> chords = {0, 0, -1, -2, 0, 1, -1, 0};
    std::vector<TunePart> parts;
    parts.push_back({Instrument::Pluck, ostinato(sc, root - 12, chords, {0, 3, 5, 3, 0, 3, 4, 3}, 1.0f), 0.35f});
    parts.push_back({Instrument::Flute,
                     melody(sc, root, {{0, 3}, {1, 1}, {0, 2}, {-1, 2},
                                               {-2, 4}, {kRest, 4},
                                               {2, 3}, {3, 1}, {2, 2}, {1, 2},
                                               {0, 6}, {kRest, 2}},
                            0.0f, 1.0f),
                     0.5f});
    std::vector<Note> bells;
    // One bell on the first beat of every second bar, five degrees above that bar's chord. Bar 2
    // starts at beat 8 and has chord -1, so its bell is degree 4, counted from an octave above the
    // root.
    for (int bar = 0; bar < 8; bar += 2) bells.push_back({bar * 4.0f, 2.0f, degree(sc, root + 12, chords[bar] + 5), 1.0f});
    parts.push_back({Instrument::Bell, bells, 0.2f});
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, false), 0.4f});
    parts.push_back({Instrument::LowDrum, drums(8, {0.0f, 2.5f, 3.0f}, 38.0f, 1.0f), 0.65f});
    parts.push_back({Instrument::RimDrum, drums(8, {2.0f}, 66.0f, 0.8f), 0.3f});
    return render_tune(rate, 92.0f, 32.0f, parts, 403);
}

// The names are the keys the clips are filed under; ambience and music share this table.
constexpr nt::SoundRecipe kMusic[] = {
    {"ambient_forest", ambient_forest, 0.5f},
    {"ambient_wind", ambient_wind, 0.55f},
    {"ambient_water", ambient_water, 0.5f},
    {"music_menu", music_menu, 0.7f},
    {"music_level_1", music_level_1, 0.7f},
    {"music_level_2", music_level_2, 0.7f},
};

} // namespace

std::span<const nt::SoundRecipe> music_recipes() { return kMusic; }

std::shared_ptr<const nt::ClipBank> make_sound_bank(int sample_rate) {
    auto bank = std::make_shared<nt::ClipBank>();
    // Effects, music and world sounds go into one bank at the same sample rate. They are rendered
    // here, before the bank is handed out as const, so its holders share finished clips.
    nt::synthesize_into(*bank, effect_recipes(), sample_rate);
    nt::synthesize_into(*bank, music_recipes(), sample_rate);
    nt::synthesize_into(*bank, world_recipes(), sample_rate);
    return bank;
}

} // namespace game
