// Ambient loops and the music: short melodies on a plucked string and a wooden flute over
// drums and bass, written as notes and rendered into seamless loops.
#include <vector>

#include "engine/audio/synth_parts.h"

namespace nt::synth {

namespace {

// Both sides are cast because integer division would give 0 for the whole first second.
float at(std::size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }

// Loops are rendered a little longer and closed with a crossfade.
constexpr float kLoopFade = 0.25f;

// Wind for the loops below: noise through a band-pass filter, with one slow sway moving loudness
// and centre together. It is not seamless; callers ask for kLoopFade more and close it themselves.
Samples wind_bed(int rate, float seconds, float hz, float sway_hz, std::uint32_t seed) {
    Rng rng(seed);
    Samples s(frames_for(rate, seconds));
    Svf f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = at(i, rate);
        // Sway runs from 0.1 to 1, so with hz at 500 the centre below moves between 380 and 650
        // Hz. The two sines have different periods, which keeps the gusts irregular.
        const float sway = 0.55f + 0.45f * std::sin(kTwoPi * sway_hz * t) * std::sin(kTwoPi * sway_hz * 0.37f * t + 1.0f);
        f.process(rng.signed_unit(), hz * (0.7f + 0.6f * sway), 1.5f, rate);
        s[i] = f.bp * sway;
    }
    return s;
}

// One bird note. Its pitch arches from hz to hz * (1 + sweep) and back: 3000 Hz with a sweep of
// 0.4 peaks at 4200. Loudness follows the same arch, so the edges do not click.
Samples chirp(int rate, float hz, float seconds, float sweep) {
    Samples s(frames_for(rate, seconds));
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = at(i, rate);
        const float x = t / seconds;
        // The phase is summed sample by sample because the frequency keeps changing, and wrapped
        // so that it stays small and precise.
        phase += hz * (1.0f + sweep * std::sin(kPi * x)) / static_cast<float>(rate);
        phase -= std::floor(phase);
        s[i] = sine(phase) * std::sin(kPi * x);
    }
    return s;
}

// A note of a tune: start and length in beats, pitch as a MIDI note, loudness.
struct Note {
    // Counted from the start of the tune, not of the bar.
    float beat;
    float beats;
    // Goes through midi_hz when rendered; for drums it is the pitch the hit falls to.
    float pitch;
    float gain;
};

// Each value needs a case in render_tune, otherwise its notes have no samples.
enum class Voice { Pluck, Flute, Bass, LowDrum, RimDrum, Bell };

// One instrument's line through the whole tune. Its gain multiplies that of each note, so it sets
// the balance between instruments.
struct Part {
    Voice voice;
    std::vector<Note> notes;
    float gain;
};

// Writes a loop of exactly `beats` beats: 32 beats at 72 bpm are 32 * 60 / 72, about 26.7 s. The
// generator is shared by all parts, so their order and their notes affect the result.
Samples render_tune(int rate, float bpm, float beats, const std::vector<Part>& parts, std::uint32_t seed) {
    const float beat_s = 60.0f / bpm;
    Samples out(frames_for(rate, beats * beat_s));
    Rng rng(seed);
    for (const Part& p : parts) {
        for (const Note& n : p.notes) {
            const float hz = midi_hz(n.pitch);
            const float len = n.beats * beat_s;
            Samples s;
            switch (p.voice) {
            // Plucks and bells are rendered longer than written so that they ring over the
            // following notes; flute and bass stop with their length.
            case Voice::Pluck: s = pluck(rate, hz, len + 0.8f, 0.55f, rng); break;
            case Voice::Flute: s = flute(rate, hz, len, 0.25f, rng); break;
            case Voice::Bass: s = bass(rate, hz, len); break;
            // Drums have fixed lengths and ignore len. They start above their pitch and drop to
            // it: MIDI 43 is 98 Hz, so the hit starts near 216.
            case Voice::LowDrum: s = drum(rate, hz * 2.2f, hz, 0.7f, 0.4f, rng); break;
            case Voice::RimDrum: s = drum(rate, hz * 1.5f, hz, 0.12f, 1.5f, rng); break;
            case Voice::Bell: s = bell(rate, hz, len + 1.5f); break;
            }
            // A little timing looseness so the loop does not sound stamped out.
            const float jitter = (p.voice == Voice::LowDrum || p.voice == Voice::RimDrum) ? 0.0f : rng.range(0.0f, 0.012f);
            // Passing true lets the tune loop without a crossfade, although notes near the end
            // ring past it.
            mix_into(out, s, frames_for(rate, n.beat * beat_s + jitter), p.gain * n.gain, true);
        }
    }
    return out;
}

// Scale degrees to MIDI notes: degree 5 is the first degree an octave up.
float degree(const int* scale, int root, int d) {
    // Rounds down for negative degrees too, since plain division rounds towards zero: -5 gives
    // octave -1 with k = 0, and -6 gives octave -2 with k = 4. Thus k stays a valid index into a
    // scale of five.
    int octave = d >= 0 ? d / 5 : -((-d + 4) / 5);
    int k = d - octave * 5;
    return static_cast<float>(root + 12 * octave + scale[k]);
}

// Lays (degree, beats) pairs end to end from `start`. The lengths in a line should add up to the
// tune's, because nothing here checks them.
std::vector<Note> melody(const int* scale, int root, const std::vector<std::pair<int, float>>& line, float start,
                         float gain) {
    std::vector<Note> out;
    float beat = start;
    for (auto [d, beats] : line) {
        // Rests add no note but still take their time below.
        if (d > -100) out.push_back({beat, beats * 0.95f, degree(scale, root, d), gain});
        beat += beats;
    }
    return out;
}

// The same figure of degrees in eighths, once per chord, one chord per bar.
std::vector<Note> ostinato(const int* scale, int root, const std::vector<int>& chords, const std::vector<int>& figure,
                           float gain) {
    std::vector<Note> out;
    // The chord shifts the figure along the scale, not by semitones, so the notes stay in it:
    // chord -2 with figure 3 is degree 1. The first note of each bar is the loudest.
    for (std::size_t bar = 0; bar < chords.size(); ++bar)
        for (std::size_t k = 0; k < figure.size(); ++k)
            out.push_back({bar * 4.0f + k * 0.5f, 0.5f, degree(scale, root, chords[bar] + figure[k]),
                           gain * (k == 0 ? 1.0f : 0.75f)});
    return out;
}

std::vector<Note> bassline(const int* scale, int root, const std::vector<int>& chords, bool pulse) {
    std::vector<Note> out;
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const float p = degree(scale, root, chords[bar]);
        if (pulse) {
            out.push_back({bar * 4.0f, 1.5f, p, 1.0f});
            out.push_back({bar * 4.0f + 2.0f, 1.0f, p, 0.8f});
            // The 7 is in semitones, a fifth above the root, and is added to the finished MIDI
            // note, so it may lie outside the scale.
            out.push_back({bar * 4.0f + 3.0f, 1.0f, p + 7.0f, 0.7f});
        } else {
            out.push_back({bar * 4.0f, 3.8f, p, 1.0f});
        }
    }
    return out;
}

// Each pattern entry is a beat within the bar: 8 bars of a three-entry pattern make 24 hits.
std::vector<Note> drums(int bars, const std::vector<float>& pattern, float pitch, float gain) {
    std::vector<Note> out;
    for (int bar = 0; bar < bars; ++bar)
        for (float b : pattern) out.push_back({bar * 4.0f + b, 0.5f, pitch, gain});
    return out;
}

// Semitones above the root. Scales need exactly five entries because degree() counts five to the
// octave.
constexpr int kInScale[5] = {0, 1, 5, 7, 8};      // the "in" scale: dark and still
constexpr int kMinorPenta[5] = {0, 3, 5, 7, 10};  // minor pentatonic: open and driving
// Far below the -100 that melody() tests against, so no real degree is taken for a rest.
constexpr int kRest = -1000;

} // namespace

// Each loop is layered, closed, normalized and added, in that order: the crossfade changes the
// samples, so the peak can only be set after it.
void add_ambience(ClipBank& bank, int rate) {
    const std::size_t fade = frames_for(rate, kLoopFade);
    {
        const float seconds = 12.0f + kLoopFade;
        Samples s = wind_bed(rate, seconds, 500.0f, 0.11f, 301);
        // Turns the wind down before the birds are mixed in. The later normalize scales both alike
        // and keeps this balance.
        for (float& v : s) v *= 0.35f;
        Rng rng(302);
        // Birds: calls of a few chirps each, at random times and heights.
        for (int call = 0; call < 16; ++call) {
            // The last second is left free: a call of five chirps 0.16 s apart, each at most 0.09
            // s, lasts 0.73 s.
            const float start = rng.range(0.0f, seconds - 1.0f);
            const float hz = rng.range(2500.0f, 4800.0f);
            const int chirps = 2 + static_cast<int>(rng.unit() * 4);
            const float gap = rng.range(0.07f, 0.16f);
            const float gain = rng.range(0.4f, 1.0f);
            for (int c = 0; c < chirps; ++c) {
                // Each chirp strays up to 10 percent from the call's own pitch, so a call still
                // sounds like one bird.
                Samples ch = chirp(rate, hz * rng.range(0.9f, 1.1f), rng.range(0.04f, 0.09f), rng.range(-0.3f, 0.4f));
                mix_into(s, ch, frames_for(rate, start + c * gap), gain, false);
            }
        }
        close_loop(s, fade);
        normalize(s, 0.5f);
        add_clip(bank, "ambient_forest", rate, std::move(s));
    }
    {
        Samples s = wind_bed(rate, 10.0f + kLoopFade, 350.0f, 0.17f, 311);
        // A higher layer with its own seed and a slower sway, so its gusts do not move in step
        // with the first. Both have the same length.
        Samples gust = wind_bed(rate, 10.0f + kLoopFade, 1100.0f, 0.07f, 312);
        mix_into(s, gust, 0, 0.4f, false);
        close_loop(s, fade);
        normalize(s, 0.55f);
        add_clip(bank, "ambient_wind", rate, std::move(s));
    }
    {
        const float seconds = 8.0f + kLoopFade;
        Rng rng(321);
        Samples s(frames_for(rate, seconds));
        Svf rush;
        for (std::size_t i = 0; i < s.size(); ++i) {
            rush.process(rng.signed_unit(), 1400.0f, 0.9f, rate);
            s[i] = 0.3f * rush.bp;
        }
        // Bubbles: short rising blips, many of them, as in a brook.
        for (int k = 0; k < 220; ++k) {
            const float hz = rng.range(400.0f, 1600.0f);
            Samples b(frames_for(rate, 0.04f));
            for (std::size_t i = 0; i < b.size(); ++i) {
                const float t = at(i, rate);
                // The pitch is the slope of the phase, hz * (1 + 16t), not hz * (1 + 8t): a blip
                // from 1000 Hz ends near 1640 after 0.04 s.
                b[i] = std::sin(kTwoPi * hz * (1.0f + 8.0f * t) * t) * env_exp(t, 0.002f, 0.01f);
            }
            mix_into(s, b, frames_for(rate, rng.range(0.0f, seconds)), rng.range(0.1f, 0.35f), false);
        }
        close_loop(s, fade);
        normalize(s, 0.5f);
        add_clip(bank, "ambient_water", rate, std::move(s));
    }
}

// The three tunes share one plan: eight chords of one bar each, 4 beats to a bar, make the 32
// beats given to render_tune. Chords, drum bars, melody lengths and that number have to change
// together. All end at the same peak of 0.7.
void add_music(ClipBank& bank, int rate) {
    {
        // The menu: slow, a flute over a plucked string, a drum once a bar.
        const int* sc = kInScale;
        const int root = 62; // D
        std::vector<int> chords = {0, -2, -1, -3, 0, -2, 1, 0};
        std::vector<Part> parts;
        parts.push_back({Voice::Pluck, ostinato(sc, root - 12, chords, {0, 2, 3, 5, 3, 2, 3, 2}, 1.0f), 0.45f});
        // The line's lengths add up to 32 beats, so the flute ends with the loop.
        parts.push_back({Voice::Flute,
                         melody(sc, root, {{3, 2}, {4, 1}, {3, 1}, {2, 3}, {kRest, 1},
                                           {1, 1}, {2, 1}, {3, 2}, {0, 4},
                                           {3, 2}, {5, 1}, {4, 1}, {3, 2}, {2, 2},
                                           {1, 1.5f}, {0, 0.5f}, {-1, 2}, {0, 4}},
                                0.0f, 1.0f),
                         0.5f});
        parts.push_back({Voice::Bass, bassline(sc, root - 24, chords, false), 0.35f});
        parts.push_back({Voice::LowDrum, drums(8, {0.0f}, 43.0f, 1.0f), 0.4f});
        Samples s = render_tune(rate, 72.0f, 32.0f, parts, 401);
        normalize(s, 0.7f);
        add_clip(bank, "music_menu", rate, std::move(s));
    }
    {
        // First missions: brisk, drums driving a string figure, the flute answering.
        const int* sc = kMinorPenta;
        const int root = 57; // A
        std::vector<int> chords = {0, 0, -2, -1, 0, 0, 2, 1};
        std::vector<Part> parts;
        parts.push_back({Voice::Pluck, ostinato(sc, root - 12, chords, {0, 5, 3, 5, 2, 5, 3, 4}, 1.0f), 0.4f});
        // The flute waits two bars and plays two, twice over, which again makes 32 beats.
        parts.push_back({Voice::Flute,
                         melody(sc, root + 12, {{kRest, 8},
                                                {0, 1}, {2, 1}, {3, 1.5f}, {2, 0.5f}, {1, 2}, {0, 2},
                                                {kRest, 8},
                                                {3, 1}, {4, 1}, {5, 1.5f}, {4, 0.5f}, {3, 1}, {2, 1}, {0, 2}},
                                0.0f, 1.0f),
                         0.45f});
        parts.push_back({Voice::Bass, bassline(sc, root - 24, chords, true), 0.4f});
        parts.push_back({Voice::LowDrum, drums(8, {0.0f, 1.5f, 2.0f}, 41.0f, 1.0f), 0.6f});
        // The rim hits fall on other beats than the low drum's, so the two do not land together.
        parts.push_back({Voice::RimDrum, drums(8, {1.0f, 3.0f, 3.5f}, 70.0f, 0.8f), 0.3f});
        Samples s = render_tune(rate, 112.0f, 32.0f, parts, 402);
        normalize(s, 0.7f);
        add_clip(bank, "music_level_1", rate, std::move(s));
    }
    {
        // Later missions: darker, bells and a heavy drum under a low flute.
        const int* sc = kInScale;
        const int root = 64; // E
        std::vector<int> chords = {0, 0, -1, -2, 0, 1, -1, 0};
        std::vector<Part> parts;
        parts.push_back({Voice::Pluck, ostinato(sc, root - 12, chords, {0, 3, 5, 3, 0, 3, 4, 3}, 1.0f), 0.35f});
        parts.push_back({Voice::Flute,
                         melody(sc, root, {{0, 3}, {1, 1}, {0, 2}, {-1, 2},
                                                   {-2, 4}, {kRest, 4},
                                                   {2, 3}, {3, 1}, {2, 2}, {1, 2},
                                                   {0, 6}, {kRest, 2}},
                                0.0f, 1.0f),
                         0.5f});
        std::vector<Note> bells;
        // One bell every second bar, an octave above root + 12 because of the added 5 degrees:
        // chord 0 in bar 0 gives MIDI 88, chord -1 in bar 2 gives 84.
        for (int bar = 0; bar < 8; bar += 2) bells.push_back({bar * 4.0f, 2.0f, degree(sc, root + 12, chords[bar] + 5), 1.0f});
        parts.push_back({Voice::Bell, bells, 0.2f});
        parts.push_back({Voice::Bass, bassline(sc, root - 24, chords, false), 0.4f});
        parts.push_back({Voice::LowDrum, drums(8, {0.0f, 2.5f, 3.0f}, 38.0f, 1.0f), 0.65f});
        parts.push_back({Voice::RimDrum, drums(8, {2.0f}, 66.0f, 0.8f), 0.3f});
        Samples s = render_tune(rate, 92.0f, 32.0f, parts, 403);
        normalize(s, 0.7f);
        add_clip(bank, "music_level_2", rate, std::move(s));
    }
}

} // namespace nt::synth
