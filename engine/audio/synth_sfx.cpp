// Short sound effects: fighting, pickups, mechanisms and the interface.
#include "engine/audio/synth_parts.h"

namespace nt::synth {

namespace {

// Sample index to seconds; the casts keep the division from being done in integers.
float at(std::size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }

// A thump: a falling sine with a noise knock on top.
Samples thump(int rate, float hz_start, float hz_end, float seconds, float knock, std::uint32_t seed) {
    Rng rng(seed);
    Samples out = drum(rate, hz_start, hz_end, seconds, knock, rng);
    // A slapped surface: a short burst of bright noise at the very start.
    Svf slap;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i, rate);
        slap.process(rng.signed_unit(), 2500.0f, 0.8f, rate);
        // Only the high-passed part of the noise is used, so the slap sits above the drum's low
        // sine. Knock scales it along with the drum's own noise.
        out[i] += 0.6f * knock * slap.hp * env_exp(t, 0.0005f, 0.012f);
    }
    return out;
}

// Struck metal: bell partials tuned high, plus a click.
Samples clang(int rate, float hz, float seconds, std::uint32_t seed) {
    Rng rng(seed);
    Samples out = bell(rate, hz, seconds);
    // The second bell is about a square root of two higher, not a simple ratio, which makes the
    // sound metallic rather than tuned. It is shorter and half as loud, so hz dominates the tail.
    Samples ring = bell(rate, hz * 1.414f, seconds * 0.6f);
    mix_into(out, ring, 0, 0.5f, false);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += 0.8f * rng.signed_unit() * env_exp(at(i, rate), 0.0003f, 0.006f);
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
        const float t = at(i, rate);
        const float x = t / seconds;
        // Squaring x holds the pitch up and lets it drop late: from 320 to 180 Hz it is still 285
        // halfway. The second factor is a vibrato of 3 percent at 6.5 Hz.
        const float hz = (hz_start + (hz_end - hz_start) * x * x) * (1.0f + 0.03f * std::sin(kTwoPi * 6.5f * t));
        // Phase counts cycles. It is accumulated because hz changes from sample to sample, and
        // wrapped into [0, 1) for the saw.
        phase += hz / static_cast<float>(rate);
        phase -= std::floor(phase);
        // The noise goes in before the filters, so it is shaped by the same formants as the buzz.
        const float src = saw(phase) + rasp * rng.signed_unit();
        a.process(src, f1, 6.0f, rate);
        b.process(src, f2, 8.0f, rate);
        // The second formant is kept quieter than the first. The envelope's last time grows with
        // the length: 0.9 s gives 0.405 s.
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
        const float t = at(i, rate);
        const float env = env_exp(t, 0.004f, seconds * 0.28f);
        // The cutoff falls towards 40 percent of its start, so the boom gets duller as it fades.
        body.process(rng.signed_unit(), cutoff * (0.4f + 0.6f * std::exp(-t * 3.0f)), 0.7f, rate);
        // The rumble sinks to half its pitch during the first second and stays there: 45 Hz ends
        // at 22.5.
        phase += rumble_hz * (1.0f - 0.5f * std::min(1.0f, t)) / static_cast<float>(rate);
        phase -= std::floor(phase);
        // Pops are rare and random, tested once per sample, and thin out with time. Between them
        // crackle shrinks by 3 percent a sample, halving in about 23.
        if (rng.unit() < 0.002f * std::exp(-t * 2.0f)) crackle = rng.signed_unit();
        crackle *= 0.97f;
        // Crackle is added after the low-pass so that it stays sharp, but the envelope still fades
        // it with the rest.
        out[i] = env * (low.lowpass(body.lp, cutoff, rate) * 1.4f + 0.5f * sine(phase)) + 0.3f * crackle * env;
    }
    // Brings the remaining tail down to silence, since the envelope alone would leave a step at
    // the end.
    fade_edges(out, rate, 0.0f, 0.1f);
    return out;
}

// Plays `count` MIDI notes as overlapping bells, each gain_step times as loud as the one before:
// 0.8 gives 1, 0.8, 0.64. The buffer ends when the last note has rung.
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
        const float t = at(i, rate);
        // The brief burst excites a sharply resonant filter, which then rings at hz; the envelope
        // on the output limits how long.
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
        const float t = at(i, rate);
        // The chance per sample is grain_hz / rate, so grains come equally often at any sample
        // rate: 300 a second at 22050 is about 1.4 percent.
        if (rng.unit() < grain_hz / static_cast<float>(rate)) grain = rng.range(0.3f, 1.0f);
        grain *= 0.9995f;
        f.process(rng.signed_unit(), hz * (1.0f + 0.2f * std::sin(kTwoPi * 1.3f * t)), 2.0f, rate);
        // The 0.4 keeps a steady hiss under the grains, which start at zero and fade slowly after
        // each hit.
        out[i] = f.bp * (0.4f + grain);
    }
    return out;
}

} // namespace

// Builds the effects one after another, each from fixed seeds and constants, so a rate gives the
// same samples again. Layers are mixed first and handed to `put` once.
void add_effects(ClipBank& bank, int rate) {
    // Every effect passes through here. Since the peak is set last, gains used while mixing only
    // balance the layers; `peak` decides how loud the clip is against the others. Taking s by
    // value lets finished buffers be moved in.
    auto put = [&](const char* name, Samples s, float peak) {
        normalize(s, peak);
        add_clip(bank, name, rate, std::move(s));
    };

    // Interface.
    put("ui_click", tick(rate, 2200.0f, 0.06f, 11), 0.7f);
    {
        // A fifth, 7 semitones, upwards.
        const float notes[] = {76, 83};
        put("ui_confirm", arpeggio(rate, notes, 2, 0.07f, 0.35f, 0.8f), 0.6f);
    }
    put("type_click", tick(rate, 3800.0f, 0.03f, 12), 0.45f);
    {
        // A rising G major chord; with 0.95 the notes hardly get quieter, so the top one still
        // carries.
        const float notes[] = {67, 71, 74, 79, 83};
        put("level_up", arpeggio(rate, notes, 5, 0.09f, 0.9f, 0.95f), 0.75f);
    }
    {
        Samples s(frames_for(rate, 1.2f));
        Rng rng(13);
        for (int k = 0; k < 9; ++k) {
            // Each strike has its own seed and pitch, so the nine do not sound like copies.
            Samples c = clang(rate, rng.range(2600.0f, 3600.0f), 0.35f, 100 + k);
            // Strikes grow from 0.5 to 0.9 in gain. The last begins by 0.67 s and rings 0.35 s,
            // which fits in the 1.2 s buffer.
            mix_into(s, c, frames_for(rate, 0.08f * k + rng.range(0.0f, 0.03f)), 0.5f + 0.05f * k, false);
        }
        put("reward", std::move(s), 0.75f);
    }

    // Fighting.
    {
        Samples s = scrape(rate, 0.45f, 3200.0f, 300.0f, 21);
        // Shapes the steady scrape into a swell. The ring is mixed in at 0.12 s, the same time as
        // the envelope's first figure, so the two belong together.
        for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env_exp(at(i, rate), 0.12f, 0.08f);
        Samples ring = clang(rate, 1900.0f, 0.4f, 22);
        mix_into(s, ring, frames_for(rate, 0.12f), 0.25f, false);
        put("weapon_draw", std::move(s), 0.7f);
    }
    {
        // One generator per swing: changing one swing leaves the noise of the others as it was.
        Rng a(31), b(32), c(33), d(34), e(35);
        put("swing", whoosh(rate, 0.28f, 500.0f, 2600.0f, 1.5f, a), 0.8f);
        put("swing_heavy", whoosh(rate, 0.42f, 250.0f, 1200.0f, 1.2f, b), 0.85f);
        put("swing_punch", whoosh(rate, 0.16f, 700.0f, 1800.0f, 1.0f, c), 0.6f);
        put("swing_kick_1", whoosh(rate, 0.22f, 350.0f, 1500.0f, 1.1f, d), 0.7f);
        put("swing_kick_2", whoosh(rate, 0.30f, 300.0f, 2000.0f, 1.4f, e), 0.75f);
    }
    {
        Samples s = clang(rate, 1250.0f, 0.5f, 41);
        Samples knock = thump(rate, 180.0f, 90.0f, 0.12f, 1.0f, 42);
        // Both layers start at frame 0, so the blade and the body blow are heard as one hit.
        mix_into(s, knock, 0, 0.8f, false);
        put("hit_blade", std::move(s), 0.85f);
    }
    // The variants differ in pitch, length, knock and seed. Lower and longer sounds heavier:
    // hit_kick_4 is the lowest and longest of the kicks.
    put("hit_punch_1", thump(rate, 160.0f, 60.0f, 0.18f, 0.9f, 43), 0.85f);
    put("hit_punch_2", thump(rate, 190.0f, 70.0f, 0.16f, 1.1f, 44), 0.85f);
    put("hit_kick_1", thump(rate, 130.0f, 50.0f, 0.24f, 0.8f, 45), 0.9f);
    put("hit_kick_2", thump(rate, 110.0f, 45.0f, 0.28f, 1.0f, 46), 0.9f);
    put("hit_kick_3", thump(rate, 145.0f, 55.0f, 0.22f, 1.2f, 47), 0.9f);
    put("hit_kick_4", thump(rate, 100.0f, 40.0f, 0.32f, 0.7f, 48), 0.9f);
    {
        // Wood creaking under strain: a rising, rough tone.
        Rng rng(51);
        Samples s(frames_for(rate, 0.6f));
        Svf f;
        float phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = at(i, rate);
            // The pulse rate climbs from 90 to 126 Hz over the 0.6 s, and the filter below rises
            // with it from 900 to 1200 Hz, which suggests growing strain.
            phase += (90.0f + 60.0f * t) / static_cast<float>(rate);
            phase -= std::floor(phase);
            // A pulse a tenth of a cycle wide is rich in overtones for the filter to pick from.
            const float pulse = phase < 0.1f ? 1.0f : 0.0f;
            f.process(pulse + 0.2f * rng.signed_unit(), 900.0f + 500.0f * t, 4.0f, rate);
            // The 0.6 repeats the buffer's length above and has to change with it.
            s[i] = f.bp * env_note(t, 0.6f, 0.1f, 0.15f);
        }
        put("bow_draw", std::move(s), 0.5f);
    }
    {
        Rng rng(52);
        Samples s = pluck(rate, 98.0f, 0.5f, 0.9f, rng);
        // The rush of air starts 10 ms after the string, so the snap is heard first.
        Samples air = whoosh(rate, 0.25f, 1200.0f, 4000.0f, 1.0f, rng);
        mix_into(s, air, frames_for(rate, 0.01f), 0.6f, false);
        put("bow_shot", std::move(s), 0.8f);
    }
    {
        Samples s = thump(rate, 420.0f, 250.0f, 0.2f, 1.4f, 53);
        Rng rng(54);
        // A quiet plucked tone just after the impact stands for the shaft quivering.
        Samples quiver = pluck(rate, 190.0f, 0.35f, 0.3f, rng);
        mix_into(s, quiver, frames_for(rate, 0.01f), 0.5f, false);
        put("arrow_hit_wood", std::move(s), 0.8f);
    }
    {
        Samples s = tick(rate, 4200.0f, 0.12f, 55);
        Samples grit = scrape(rate, 0.1f, 5000.0f, 2000.0f, 56);
        // Cuts the scrape down to a puff of grit, so the tick stays the main sound.
        for (std::size_t i = 0; i < grit.size(); ++i) grit[i] *= env_exp(at(i, rate), 0.0f, 0.025f);
        mix_into(s, grit, 0, 0.7f, false);
        put("arrow_hit_stone", std::move(s), 0.8f);
    }
    {
        Rng rng(57);
        Samples s = whoosh(rate, 0.35f, 1500.0f, 5000.0f, 4.0f, rng); // a thin, whistling spin
        // Loudness swings between 0.2 and 1 at 24 Hz, about eight turns within the 0.35 s.
        for (std::size_t i = 0; i < s.size(); ++i) s[i] *= 0.6f + 0.4f * std::sin(kTwoPi * 24.0f * at(i, rate));
        put("shuriken_throw", std::move(s), 0.6f);
    }
    put("shuriken_hit_1", clang(rate, 2900.0f, 0.25f, 58), 0.75f);
    put("shuriken_hit_2", clang(rate, 3400.0f, 0.2f, 59), 0.75f);
    put("shuriken_hit_flesh", thump(rate, 300.0f, 120.0f, 0.12f, 1.5f, 60), 0.8f);
    // In the cries the pitch falls, and the two frequencies after the length are the formants,
    // which give each voice its vowel.
    put("hurt_cry", voice(rate, 260.0f, 170.0f, 0.55f, 700.0f, 1200.0f, 0.25f, 61), 0.8f);
    put("scream_1", voice(rate, 320.0f, 180.0f, 0.9f, 750.0f, 1150.0f, 0.3f, 62), 0.85f);
    put("scream_2", voice(rate, 240.0f, 130.0f, 1.1f, 600.0f, 1000.0f, 0.35f, 63), 0.85f);
    put("scream_3", voice(rate, 380.0f, 220.0f, 0.75f, 850.0f, 1700.0f, 0.25f, 64), 0.85f);
    // A longer blast with lower cutoff and rumble seems bigger: explosion_2 is the deepest of the
    // three, explosion_3 the shortest and brightest.
    put("explosion_1", blast(rate, 2.2f, 900.0f, 45.0f, 71), 0.95f);
    put("explosion_2", blast(rate, 2.6f, 650.0f, 38.0f, 72), 0.95f);
    put("explosion_3", blast(rate, 1.8f, 1300.0f, 55.0f, 73), 0.95f);

    // The world.
    {
        Rng rng(81);
        Samples s(frames_for(rate, 0.9f));
        Svf body;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = at(i, rate);
            // The cutoff falls from 2100 Hz towards a floor of 300, reaching about 770 at the end,
            // so the splash opens bright and closes dull.
            body.process(rng.signed_unit(), 1800.0f * std::exp(-t * 1.5f) + 300.0f, 0.8f, rate);
            s[i] = body.lp * env_exp(t, 0.01f, 0.22f);
        }
        // Droplets falling back.
        for (int k = 0; k < 14; ++k) {
            Samples drop(frames_for(rate, 0.05f));
            const float hz = rng.range(900.0f, 2200.0f);
            for (std::size_t i = 0; i < drop.size(); ++i) {
                const float t = at(i, rate);
                // The pitch rises as hz * (1 + 6t), the slope of this phase: 1000 Hz ends at 1300
                // after 0.05 s.
                drop[i] = std::sin(kTwoPi * hz * (1.0f + 3.0f * t) * t) * env_exp(t, 0.001f, 0.012f);
            }
            // Drops start between 0.15 and 0.8 s, after the first burst and early enough for 0.05
            // s to fit in the buffer.
            mix_into(s, drop, frames_for(rate, rng.range(0.15f, 0.8f)), 0.25f, false);
        }
        put("splash", std::move(s), 0.85f);
    }
    {
        // A C major chord up to the octave, played quickly so that the notes run together.
        const float notes[] = {84, 88, 91, 96};
        put("pickup_star", arpeggio(rate, notes, 4, 0.05f, 0.6f, 0.9f), 0.7f);
    }
    {
        Samples s = clang(rate, 3100.0f, 0.3f, 82);
        Samples second = clang(rate, 3700.0f, 0.3f, 83);
        // Two strikes 70 ms apart, the second higher, read as coins clinking.
        mix_into(s, second, frames_for(rate, 0.07f), 0.8f, false);
        put("pickup_gold", std::move(s), 0.7f);
    }
    {
        Samples s(frames_for(rate, 0.3f));
        float phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = at(i, rate);
            // Rises from 420 to 630 Hz over the 0.3 s; the summed phase keeps the sweep smooth.
            phase += (420.0f + 700.0f * t) / static_cast<float>(rate);
            phase -= std::floor(phase);
            s[i] = (sine(phase) + 0.3f * triangle(phase * 2)) * env_note(t, 0.3f, 0.01f, 0.15f);
        }
        put("pickup_food", std::move(s), 0.6f);
    }
    {
        Samples s(frames_for(rate, 0.35f));
        Rng rng(84);
        for (int k = 0; k < 6; ++k) {
            Samples c = thump(rate, rng.range(500.0f, 800.0f), 300.0f, 0.06f, 1.0f, 200 + k);
            // Starts are spread at random, at the latest at 0.25 s, so the last 0.06 s knock still
            // fits in 0.35 s.
            mix_into(s, c, frames_for(rate, rng.range(0.0f, 0.25f)), 0.7f, false);
        }
        put("pickup_arrows", std::move(s), 0.7f);
    }
    {
        Rng rng(85);
        put("cliff_jump", whoosh(rate, 0.9f, 200.0f, 900.0f, 0.8f, rng), 0.7f);
    }
    {
        Samples s = tick(rate, 1500.0f, 0.08f, 86);
        Samples clack = tick(rate, 900.0f, 0.1f, 87);
        // The second tick is lower and comes 90 ms later, so the switch is heard to move and then
        // settle.
        mix_into(s, clack, frames_for(rate, 0.09f), 0.9f, false);
        put("switch_click", std::move(s), 0.75f);
    }
    {
        Samples s = scrape(rate, 0.5f, 700.0f, 40.0f, 88);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env_note(at(i, rate), 0.5f, 0.05f, 0.1f);
        Samples clunk = thump(rate, 140.0f, 70.0f, 0.3f, 0.6f, 89);
        // The clunk comes while the scrape is fading, so the lever seems to reach its stop.
        mix_into(s, clunk, frames_for(rate, 0.42f), 1.0f, false);
        put("lever", std::move(s), 0.8f);
    }
    {
        // A slow creak: a low pulse train whose rate drifts, through a wooden resonance.
        Rng rng(90);
        Samples s(frames_for(rate, 1.4f));
        Svf f;
        float phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = at(i, rate);
            // The creak speeds up from 35 to 60 pulses a second in the middle and slows down
            // again. The 1.4 here and in the envelope is the buffer's length; all three must
            // agree.
            phase += (35.0f + 25.0f * std::sin(kPi * t / 1.4f)) / static_cast<float>(rate);
            phase -= std::floor(phase);
            // Pulses this slow are heard one by one, each making the filter ring at 650 Hz like
            // wood.
            f.process((phase < 0.05f ? 1.0f : 0.0f) + 0.05f * rng.signed_unit(), 650.0f, 5.0f, rate);
            s[i] = f.bp * env_note(t, 1.4f, 0.1f, 0.3f);
        }
        put("door_open", std::move(s), 0.75f);
    }
    {
        Samples s = scrape(rate, 2.0f, 250.0f, 25.0f, 91);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env_note(at(i, rate), 2.0f, 0.3f, 0.2f);
        Samples boom = thump(rate, 90.0f, 40.0f, 0.6f, 0.5f, 92);
        // The boom lands at 1.85 s, just before the 2 s scrape ends, as the gate comes to rest.
        mix_into(s, boom, frames_for(rate, 1.85f), 1.2f, false);
        put("stone_gate", std::move(s), 0.85f);
    }
    {
        Samples s = tick(rate, 600.0f, 0.15f, 93); // the rope snaps
        Rng rng(94);
        // The sweep goes downwards, from 400 to 200 Hz, for something falling after the snap.
        Samples fall = whoosh(rate, 0.6f, 400.0f, 200.0f, 0.9f, rng);
        mix_into(s, fall, frames_for(rate, 0.05f), 0.8f, false);
        put("trap_release", std::move(s), 0.8f);
    }
    {
        Samples s = scrape(rate, 2.05f, 400.0f, 60.0f, 95);
        // The one effect here that is closed into a loop: the extra 0.05 s is for the crossfade.
        // It is closed before `put`, so the peak is measured on the final samples.
        close_loop(s, frames_for(rate, 0.05f));
        put("push_loop", std::move(s), 0.55f);
    }
}

} // namespace nt::synth
