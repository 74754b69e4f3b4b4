// The worlds' own music and ambient loops: one tune and one bed for each world scene.
#include <cmath>
#include <vector>

#include "engine/audio/synth_tools.h"
#include "game/shared/sounds.h"

namespace game {

namespace {

using namespace nt::synth;

// Seconds of overlap for closing an ambient bed. Each bed adds this to its length and closed()
// hands the same amount to close_loop(), so the two must stay equal: the meadow renders 10.25 s,
// of which 0.25 s is there for the crossfade.
constexpr float kLoopFade = 0.25f;

// The scales hold semitones above the root, five notes each, and a tune names its notes by
// position in the table. With root 62, position 1 of the minor pentatonic is 62 + 3 = 65.
constexpr int kInScale[5] = {0, 1, 5, 7, 8};      // the "in" scale: dark and still
constexpr int kMinorPenta[5] = {0, 3, 5, 7, 10};  // minor pentatonic: open and driving
constexpr int kMajorPenta[5] = {0, 2, 4, 7, 9};   // major pentatonic: bright
// Takes the place of a scale position in a melody step to mean silence. It lies far outside the
// positions the tunes use (-2 to 6 in the flute lines), so it can't be mistaken for a low note.
constexpr int kRest = -1000;

// Ambient beds are rendered a little longer and closed with a crossfade; tunes loop by
// themselves (notes past the end wrap to the start).
Samples closed(Samples s, int rate) {
    close_loop(s, frames_for(rate, kLoopFade));
    return s;
}

// --- music ---------------------------------------------------------------------------------

Samples forest_music(int rate) {
    // Light and curious: a plucked figure in minor pentatonic, the flute wandering above,
    // a hand drum.
    const int* sc = kMinorPenta;
    const int root = 62; // D
    // One entry a bar, as a scale position rather than a semitone. Eight bars of four beats make
    // the 32 beats given to render_tune(), so the chord list, the drum bar count and that length
    // have to change together. At 96 beats a minute the loop lasts 20 s.
    const std::vector<int> chords = {0, 2, -2, 0, 0, 2, 3, 1};
    std::vector<TunePart> parts;
    parts.push_back({Instrument::Pluck, ostinato(sc, root - 12, chords, {0, 2, 4, 2, 5, 2, 4, 3}, 1.0f), 0.4f});
    // The step lengths add up to 28 beats, which leaves the last bar to the other parts before the
    // tune comes round. The flute sits two octaves above the plucked string and three above the
    // bass, so the lines keep out of each other's way.
    parts.push_back({Instrument::Flute,
                     melody(sc, root + 12, {{kRest, 4}, {2, 1}, {3, 1}, {4, 2}, {3, 1}, {2, 1}, {1, 2}, {kRest, 4},
                                            {4, 1}, {5, 1}, {6, 2}, {5, 1}, {4, 1}, {2, 2}, {0, 4}},
                            0.0f, 1.0f),
                     0.4f});
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, false), 0.35f});
    parts.push_back({Instrument::RimDrum, drums(8, {0.0f, 1.5f, 2.5f, 3.0f}, 72.0f, 0.8f), 0.25f});
    return render_tune(rate, 96.0f, 32.0f, parts, 501);
}

Samples stronghold_music(int rate) {
    // Martial: heavy drums on every beat, a pulsing bass, a flute call like a horn.
    const int* sc = kInScale;
    const int root = 57; // A
    const std::vector<int> chords = {0, 0, -1, -2, 0, 0, 1, -1};
    std::vector<TunePart> parts;
    // The two drum parts interlock: this one strikes on 0, 1, 2, 2.5 and 3, the rim drum on 0.5,
    // 1.5 and 3.5. Together they fill all eight half beats of a bar without a shared stroke, so
    // moving a stroke in one opens a gap or doubles a beat.
    parts.push_back({Instrument::LowDrum, drums(8, {0.0f, 1.0f, 2.0f, 2.5f, 3.0f}, 36.0f, 1.0f), 0.7f});
    parts.push_back({Instrument::RimDrum, drums(8, {0.5f, 1.5f, 3.5f}, 64.0f, 0.7f), 0.3f});
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, true), 0.45f});
    parts.push_back({Instrument::Flute,
                     melody(sc, root + 12, {{0, 1.5f}, {0, 0.5f}, {2, 2}, {kRest, 4}, {3, 1.5f}, {2, 0.5f}, {0, 2},
                                            {kRest, 4}, {5, 1.5f}, {3, 0.5f}, {2, 2}, {1, 2}, {0, 4}, {kRest, 4}},
                            0.0f, 1.0f),
                     0.4f});
    return render_tune(rate, 104.0f, 32.0f, parts, 502);
}

Samples farm_music(int rate) {
    // Bright and easy: major pentatonic, a bouncing string, a flute tune to whistle.
    const int* sc = kMajorPenta;
    const int root = 65; // F
    const std::vector<int> chords = {0, 3, 1, 4, 0, 3, 4, 0};
    std::vector<TunePart> parts;
    parts.push_back({Instrument::Pluck, ostinato(sc, root - 12, chords, {0, 2, 4, 2, 0, 2, 4, 2}, 1.0f), 0.4f});
    // Here the steps, rests included, add up to the full 32 beats. When a note's length is
    // changed, make up the difference in a neighbour or all that follows slides off the bar.
    parts.push_back({Instrument::Flute,
                     melody(sc, root + 12, {{0, 1}, {1, 1}, {2, 1}, {4, 1}, {3, 2}, {2, 2}, {1, 1}, {2, 1}, {0, 2},
                                            {kRest, 4}, {4, 1}, {5, 1}, {4, 1}, {2, 1}, {3, 2}, {1, 2}, {0, 4}, {kRest, 4}},
                            0.0f, 1.0f),
                     0.45f});
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, true), 0.35f});
    parts.push_back({Instrument::RimDrum, drums(8, {0.0f, 1.0f, 2.0f, 3.0f}, 76.0f, 0.7f), 0.2f});
    return render_tune(rate, 120.0f, 32.0f, parts, 503);
}

Samples rocks_music(int rate) {
    // Wide and slow: bells ringing over a low flute, a deep drum far apart.
    const int* sc = kInScale;
    const int root = 64; // E
    const std::vector<int> chords = {0, -1, 0, -2, 0, -1, 1, 0};
    std::vector<TunePart> parts;
    std::vector<Note> bells;
    // One bell a bar, three beats long, so each leaves a beat free before the next. Adding 5 lifts
    // the chord positions from -2 .. 1 to 3 .. 6. Bar 3, for example, starts at beat 12 with chord
    // -2, giving position 3: 7 semitones above 76, note 83.
    for (int bar = 0; bar < 8; ++bar) bells.push_back({bar * 4.0f, 3.0f, degree(sc, root + 12, chords[static_cast<std::size_t>(bar)] + 5), 1.0f});
    parts.push_back({Instrument::Bell, bells, 0.25f});
    parts.push_back({Instrument::Flute,
                     melody(sc, root, {{0, 4}, {1, 2}, {0, 2}, {-1, 4}, {-2, 4}, {kRest, 4}, {2, 3}, {1, 1}, {0, 4},
                                       {kRest, 4}},
                            0.0f, 1.0f),
                     0.45f});
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, false), 0.4f});
    // A single stroke at the head of each bar; at 80 beats a minute the strokes fall 3 s apart.
    parts.push_back({Instrument::LowDrum, drums(8, {0.0f}, 34.0f, 1.0f), 0.55f});
    return render_tune(rate, 80.0f, 32.0f, parts, 504);
}

Samples winter_music(int rate) {
    // Cold and still: a slow string figure, high bells, almost no drum.
    const int* sc = kInScale;
    const int root = 59; // B
    const std::vector<int> chords = {0, -2, -1, -3, 0, -2, 1, 0};
    std::vector<TunePart> parts;
    parts.push_back({Instrument::Pluck, ostinato(sc, root - 12, chords, {0, 3, 5, 3, 7, 5, 3, 2}, 1.0f), 0.35f});
    std::vector<Note> bells;
    // Bells sound in every second bar only, from its third beat: at beats 2, 10, 18 and 26. The
    // last ends at beat 30, inside the 32 of the tune. Only the chords of bars 0, 2, 4 and 6 are
    // used, which are 0, -1, 0 and 1.
    for (int bar = 0; bar < 8; bar += 2)
        bells.push_back({bar * 4.0f + 2.0f, 4.0f, degree(sc, root + 24, chords[static_cast<std::size_t>(bar)]), 1.0f});
    parts.push_back({Instrument::Bell, bells, 0.22f});
    parts.push_back({Instrument::Flute, melody(sc, root, {{kRest, 8}, {3, 3}, {2, 1}, {1, 4}, {kRest, 8}, {0, 3}, {-1, 1}, {0, 4}},
                                          0.0f, 1.0f),
                     0.4f});
    parts.push_back({Instrument::Bass, bassline(sc, root - 24, chords, false), 0.35f});
    parts.push_back({Instrument::LowDrum, drums(8, {0.0f}, 33.0f, 0.8f), 0.3f});
    return render_tune(rate, 66.0f, 32.0f, parts, 505);
}

// --- ambience ------------------------------------------------------------------------------

Samples meadow(int rate) {
    // Warm air, crickets chirring in pulses and a few birds.
    const float seconds = 10.0f + kLoopFade;
    Samples s = wind_bed(rate, seconds, 600.0f, 0.08f, 601);
    // The wind is turned down before anything is mixed in, so the crickets and birds keep their
    // own levels.
    for (float& v : s) v *= 0.25f;
    // One generator serves the crickets and then the birds. A draw added or removed among the
    // crickets therefore changes all that comes after it, bird calls included.
    Rng rng(602);
    for (int cricket = 0; cricket < 5; ++cricket) {
        const float hz = rng.range(4200.0f, 5600.0f);
        const float rate_hz = rng.range(14.0f, 22.0f); // pulses a second
        // Starts stay in the first half of the bed: the latest, 5.125 s, plus the longest chirr,
        // 4.5 s, ends at 9.625 s of 10.25 s, so a chirr is over before the closing crossfade.
        const float start = rng.range(0.0f, seconds * 0.5f);
        const float length = rng.range(2.0f, 4.5f);
        Samples c(frames_for(rate, length));
        for (std::size_t i = 0; i < c.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            // The clamp has to come before the power. Six is even, so the negative half of the
            // sine would turn positive and double the pulse rate. The power also narrows each
            // pulse: a sine of 0.5 gives only about 0.016, which makes separate ticks rather than
            // a tremolo.
            const float pulse = std::pow(std::max(0.0f, std::sin(kTwoPi * rate_hz * t)), 6.0f);
            c[i] = sine(hz * t) * pulse * env_note(t, length, 0.3f, 0.5f);
        }
        mix_into(s, c, frames_for(rate, start), rng.range(0.15f, 0.3f), true);
    }
    for (int call = 0; call < 6; ++call) {
        const float start = rng.range(0.0f, seconds - 1.0f);
        const float hz = rng.range(2200.0f, 3600.0f);
        // A call is three chirps 0.12 s apart, each pitched within a tenth of the call's own pitch
        // so they sound related but not identical.
        for (int c = 0; c < 3; ++c)
            mix_into(s, chirp(rate, hz * rng.range(0.9f, 1.1f), 0.08f, 0.5f), frames_for(rate, start + c * 0.12f),
                     rng.range(0.3f, 0.6f), true);
    }
    return closed(std::move(s), rate);
}

Samples ramparts(int rate) {
    // Wind over the walls, a banner flapping, now and then a distant hammer on iron.
    const float seconds = 10.0f + kLoopFade;
    Samples s = wind_bed(rate, seconds, 420.0f, 0.15f, 611);
    Rng rng(612);
    // The filter keeps its state from one sample to the next, so it must live outside the loop.
    Svf flap;
    Samples cloth(s.size());
    for (std::size_t i = 0; i < cloth.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The inner sine pushes the phase back and forth, so the flapping speeds up and slows down
        // between 2.3 and 3.9 beats a second about its mean of 3.1. The clamp leaves silence
        // between flaps.
        const float beat = std::max(0.0f, std::sin(kTwoPi * 3.1f * t + std::sin(kTwoPi * 0.4f * t) * 2.0f));
        flap.process(rng.signed_unit(), 900.0f, 0.8f, rate);
        // Squaring the beat sharpens each flap, and the last factor swells between 0 and 1 about
        // every 7.7 s, so the banner falls quiet at times.
        cloth[i] = flap.bp * beat * beat * (0.5f + 0.5f * std::sin(kTwoPi * 0.13f * t));
    }
    mix_into(s, cloth, 0, 0.5f, true);
    for (int k = 0; k < 4; ++k) {
        // The last second is kept free of new strikes, which gives the bell time to ring before
        // the bed ends.
        const float start = rng.range(0.5f, seconds - 1.0f);
        mix_into(s, bell(rate, rng.range(1400.0f, 1800.0f), 0.6f), frames_for(rate, start), 0.06f, true);
    }
    return closed(std::move(s), rate);
}

Samples canyon(int rate) {
    // Hollow wind whistling between rocks, a stone clattering down now and then.
    const float seconds = 12.0f + kLoopFade;
    Samples s = wind_bed(rate, seconds, 300.0f, 0.09f, 621);
    Samples howl(frames_for(rate, seconds));
    Rng rng(622);
    Svf f;
    for (std::size_t i = 0; i < howl.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Two slow sines of unrelated speed move the whistle between 350 and 1050 Hz, so its pitch
        // doesn't audibly repeat within the bed.
        const float hz = 700.0f + 260.0f * std::sin(kTwoPi * 0.07f * t) + 90.0f * std::sin(kTwoPi * 0.31f * t);
        f.process(rng.signed_unit(), hz, 9.0f, rate);
        // The level is 0.4 at both ends and 1.0 in the middle, at 6.125 s. Equal ends matter
        // because the closing crossfade joins them.
        howl[i] = f.bp * (0.4f + 0.6f * std::pow(std::sin(kPi * t / seconds), 2.0f));
    }
    mix_into(s, howl, 0, 0.35f, true);
    for (int fall = 0; fall < 3; ++fall) {
        const float start = rng.range(0.5f, seconds - 2.0f);
        // The gap is drawn afresh for each knock and multiplied by k, so the knocks come unevenly:
        // the first at the start itself, the fifth 0.32 to 0.8 s later. The divisor lowers the
        // level range to a third by the fifth knock.
        for (int k = 0; k < 5; ++k)
            mix_into(s, drum(rate, rng.range(900.0f, 1500.0f), 500.0f, 0.05f, 2.0f, rng),
                     frames_for(rate, start + k * rng.range(0.08f, 0.2f)), rng.range(0.08f, 0.2f) / (1.0f + k * 0.5f),
                     true);
    }
    return closed(std::move(s), rate);
}

Samples blizzard(int rate) {
    // A strong cold wind with gusts and the hiss of blown snow.
    const float seconds = 10.0f + kLoopFade;
    Samples s = wind_bed(rate, seconds, 380.0f, 0.2f, 631);
    // A second, higher wind over the low one; the different last argument keeps it from being
    // called with the same settings as the first.
    Samples gust = wind_bed(rate, seconds, 1500.0f, 0.11f, 632);
    mix_into(s, gust, 0, 0.45f, true);
    Rng rng(633);
    Svf hiss;
    Samples snow(s.size());
    for (std::size_t i = 0; i < snow.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        hiss.process(rng.signed_unit(), 3000.0f, 0.7f, rate);
        // The product of the two sines stays within -1 .. 1, so the factor stays within 0 .. 1 and
        // can silence the hiss but not flip its sign.
        snow[i] = hiss.hp * (0.5f + 0.5f * std::sin(kTwoPi * 0.2f * t) * std::sin(kTwoPi * 0.05f * t + 0.7f));
    }
    mix_into(s, snow, 0, 0.12f, true);
    return closed(std::move(s), rate);
}

// Scenes find the clips by these names, so renaming an entry means changing the scenes too. The
// functions run at the sample rate they are given and must not assume one.
const nt::SoundRecipe kWorldRecipes[] = {
    {"music_forest", forest_music, 0.7f},
    {"music_stronghold", stronghold_music, 0.7f},
    {"music_farm", farm_music, 0.7f},
    {"music_rocks", rocks_music, 0.7f},
    {"music_winter", winter_music, 0.7f},
    {"ambient_meadow", meadow, 0.45f},
    {"ambient_ramparts", ramparts, 0.5f},
    {"ambient_canyon", canyon, 0.5f},
    {"ambient_blizzard", blizzard, 0.55f},
};

} // namespace

// The span points at a table that lives as long as the program and takes its length from it, so a
// new entry needs no change here.
std::span<const nt::SoundRecipe> world_recipes() { return kWorldRecipes; }

} // namespace game
