// Short sound effects: fighting, pickups, mechanisms and the interface, one recipe each.
#include <cmath>

#include "engine/audio/synth_tools.h"
#include "game/shared/sounds.h"

namespace game {

namespace {

using namespace nt::synth;

// A whoosh from its own seed.
Samples whoosh_from(int rate, float seconds, float hz_start, float hz_end, float q, std::uint32_t seed) {
    // The generator starts afresh from the seed on each call, so a whoosh does not depend on which
    // effects were rendered before it.
    Rng rng(seed);
    return whoosh(rate, seconds, hz_start, hz_end, q, rng);
}

// ---------------------------------------------------------------- interface

Samples ui_click(int rate) { return tick(rate, 2200.0f, 0.06f, 11); }

Samples ui_confirm(int rate) {
    const float notes[] = {76, 83};
    // The count is passed by hand next to the array, so adding or removing a note means changing
    // the 2 as well.
    return arpeggio(rate, notes, 2, 0.07f, 0.35f, 0.8f);
}

// A refused tap: two low, dull knocks.
Samples ui_denied(int rate) {
    Samples s = thump(rate, 220.0f, 150.0f, 0.09f, 0.5f, 14);
    Samples second = thump(rate, 190.0f, 130.0f, 0.11f, 0.5f, 15);
    // Fixes the length at 0.24 s, filling up with silence, before the second knock is mixed in.
    // That knock starts at 0.11 s and so has 0.13 s of room.
    s.resize(frames_for(rate, 0.24f), 0.0f);
    mix_into(s, second, frames_for(rate, 0.11f), 0.9f, false);
    return s;
}

Samples type_click(int rate) { return tick(rate, 3800.0f, 0.03f, 12); }

Samples level_up(int rate) {
    const float notes[] = {67, 71, 74, 79, 83};
    // The 5 must match the number of notes above.
    return arpeggio(rate, notes, 5, 0.09f, 0.9f, 0.95f);
}

// Coins pouring out: nine clangs in a row.
Samples reward(int rate) {
    Samples s(frames_for(rate, 1.2f));
    Rng rng(13);
    for (int k = 0; k < 9; ++k) {
        // Each coin gets a random pitch and its own seed, 100 to 108, so no two clangs are the
        // same.
        Samples c = clang(rate, rng.range(2600.0f, 3600.0f), 0.35f, 100 + k);
        // Coins start 0.08 s apart with up to 0.03 s of jitter, too little for one to overtake the
        // next. The last starts at 0.67 s at the latest, leaving over half a second to ring. The
        // gain climbs from 0.5 to 0.9.
        mix_into(s, c, frames_for(rate, 0.08f * k + rng.range(0.0f, 0.03f)), 0.5f + 0.05f * k, false);
    }
    return s;
}

// ---------------------------------------------------------------- the hero's body

// Noise through a band filter whose centre falls from hz_start to hz_end, shaped by a fast
// attack and an exponential decay: the rustle, crunch or scuff of a foot.
Samples brush(int rate, float seconds, float hz_start, float hz_end, float q, float decay, std::uint32_t seed) {
    Rng rng(seed);
    Samples s(frames_for(rate, seconds));
    // The filter carries its state from sample to sample, so it has to live outside the loop.
    Svf f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_at(i, rate);
        // The centre moves in a straight line over the whole length. For step_grass, halfway
        // through its 0.16 s, it is 2600 - 1700 * 0.5 = 1750 Hz. The clamp stops it from running
        // past hz_end.
        const float hz = hz_start + (hz_end - hz_start) * std::min(1.0f, t / seconds);
        // Must run before f.bp is read below, because it computes the filter's output for this
        // sample.
        f.process(rng.signed_unit(), hz, q, rate);
        s[i] = f.bp * env_exp(t, 0.004f, decay);
    }
    return s;
}

// Footsteps, one per surface: the heel's knock and what the ground says about it.
Samples step_grass(int rate) {
    Samples s = brush(rate, 0.16f, 2600.0f, 900.0f, 0.9f, 0.05f, 40);
    Samples heel = thump(rate, 120.0f, 80.0f, 0.08f, 0.2f, 41);
    mix_into(s, heel, 0, 0.35f, false);
    return s;
}

// The reverse of step_grass: here the knock is the base and the brushed noise is laid over it, 5
// ms late, so the step sounds firmer than it rustles.
Samples step_dirt(int rate) {
    Samples s = thump(rate, 130.0f, 75.0f, 0.1f, 0.5f, 42);
    Samples grit = brush(rate, 0.12f, 1800.0f, 1200.0f, 1.6f, 0.03f, 43);
    mix_into(s, grit, frames_for(rate, 0.005f), 0.6f, false);
    return s;
}

// Three layers: a tick and a knock together, then a quiet scuff 20 ms later. The scuff starts at
// 4200 Hz, the highest brush in use here, which sets hard ground apart from grass and dirt.
Samples step_stone(int rate) {
    Samples s = tick(rate, 2100.0f, 0.05f, 44);
    Samples heel = thump(rate, 190.0f, 120.0f, 0.07f, 0.9f, 45);
    mix_into(s, heel, 0, 0.8f, false);
    Samples scuff = brush(rate, 0.08f, 4200.0f, 3000.0f, 2.5f, 0.02f, 46);
    mix_into(s, scuff, frames_for(rate, 0.02f), 0.3f, false);
    return s;
}

// Hollow boards: a low knock that rings a little.
Samples step_wood(int rate) {
    Rng rng(47);
    Samples s = drum(rate, 210.0f, 170.0f, 0.16f, 0.25f, rng);
    Samples knock = tick(rate, 900.0f, 0.04f, 48);
    mix_into(s, knock, 0, 0.5f, false);
    return s;
}

// Snow packs under the sole: a grainy crunch.
Samples step_snow(int rate) {
    Samples s = scrape(rate, 0.2f, 2400.0f, 70.0f, 49);
    // The envelope is applied before the heel is mixed in, so it shapes only the crunch. Its 0.2
    // repeats the length given to scrape, and the two must change together.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env_note(time_at(i, rate), 0.2f, 0.02f, 0.12f);
    Samples heel = thump(rate, 100.0f, 70.0f, 0.09f, 0.1f, 50);
    mix_into(s, heel, 0, 0.4f, false);
    return s;
}

Samples step_water(int rate) {
    Samples s = brush(rate, 0.25f, 1400.0f, 500.0f, 0.7f, 0.08f, 51);
    for (int k = 0; k < 4; ++k) {
        // Four drops rise in pitch, 700, 960, 1220 and 1480 Hz, and start 35 ms apart from 0.03 s
        // to 0.135 s, all within the 0.25 s of the splash noise.
        Samples drop = chirp(rate, 700.0f + 260.0f * static_cast<float>(k), 0.04f, 2.5f);
        mix_into(s, drop, frames_for(rate, 0.03f + 0.035f * static_cast<float>(k)), 0.3f, false);
    }
    return s;
}

// A light scuff of the sole against a wall while running along it.
Samples wall_step(int rate) {
    Samples s = brush(rate, 0.1f, 3200.0f, 1500.0f, 1.8f, 0.025f, 52);
    Samples tap = thump(rate, 240.0f, 160.0f, 0.05f, 0.7f, 53);
    mix_into(s, tap, 0, 0.7f, false);
    return s;
}

// Push-off: cloth and air rushing past.
Samples jump(int rate) {
    Samples s = whoosh_from(rate, 0.26f, 350.0f, 1600.0f, 1.1f, 54);
    Samples push = thump(rate, 110.0f, 70.0f, 0.08f, 0.4f, 55);
    // The push sits at offset 0, under the quiet start of the whoosh, so the effort is heard
    // before the air.
    mix_into(s, push, 0, 0.7f, false);
    return s;
}

// Both feet come down: a heavy thud and the knees giving.
Samples land(int rate) {
    Samples s = thump(rate, 95.0f, 42.0f, 0.28f, 0.65f, 56);
    Samples scuff = brush(rate, 0.16f, 1600.0f, 700.0f, 1.0f, 0.05f, 57);
    // The 10 ms delay lets the thud land first and keeps the scuff from blurring its onset.
    mix_into(s, scuff, frames_for(rate, 0.01f), 0.45f, false);
    return s;
}

// Hands slap the top of a wall, then the body sweeps over it.
Samples vault(int rate) {
    // The buffer is sized for the whole sequence: slaps at 0 and 0.04 s, then the sweep from 0.12
    // s, which lasts 0.3 s and ends at 0.42 s, just inside 0.45 s.
    Samples s(frames_for(rate, 0.45f));
    Samples slap = brush(rate, 0.06f, 2500.0f, 1800.0f, 1.2f, 0.012f, 58);
    Samples slap2 = brush(rate, 0.06f, 2200.0f, 1600.0f, 1.2f, 0.012f, 59);
    mix_into(s, slap, 0, 1.0f, false);
    mix_into(s, slap2, frames_for(rate, 0.04f), 0.9f, false);
    Samples over = whoosh_from(rate, 0.3f, 500.0f, 1400.0f, 1.3f, 60);
    mix_into(s, over, frames_for(rate, 0.12f), 0.7f, false);
    return s;
}

// ---------------------------------------------------------------- fighting

Samples weapon_draw(int rate) {
    Samples s = scrape(rate, 0.45f, 3200.0f, 300.0f, 21);
    // The slow attack makes the scrape swell for 0.12 s and then die away. The ring below starts
    // at the same 0.12 s, so the blade sounds free just as the scrape peaks.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env_exp(time_at(i, rate), 0.12f, 0.08f);
    Samples ring = clang(rate, 1900.0f, 0.4f, 22);
    mix_into(s, ring, frames_for(rate, 0.12f), 0.25f, false);
    return s;
}

// The swings differ only in length, sweep, filter sharpness and seed. A heavier move is longer and
// lower: swing_heavy takes 0.42 s and ends at 1200 Hz, where swing takes 0.28 s and ends at 2600
// Hz.
Samples swing(int rate) { return whoosh_from(rate, 0.28f, 500.0f, 2600.0f, 1.5f, 31); }
Samples swing_heavy(int rate) { return whoosh_from(rate, 0.42f, 250.0f, 1200.0f, 1.2f, 32); }
Samples swing_punch(int rate) { return whoosh_from(rate, 0.16f, 700.0f, 1800.0f, 1.0f, 33); }
Samples swing_kick_1(int rate) { return whoosh_from(rate, 0.22f, 350.0f, 1500.0f, 1.1f, 34); }
Samples swing_kick_2(int rate) { return whoosh_from(rate, 0.30f, 300.0f, 2000.0f, 1.4f, 35); }

Samples hit_blade(int rate) {
    Samples s = clang(rate, 1250.0f, 0.5f, 41);
    // The knock gives the metallic clang some weight. Both begin together so that they are heard
    // as one blow.
    Samples knock = thump(rate, 180.0f, 90.0f, 0.12f, 1.0f, 42);
    mix_into(s, knock, 0, 0.8f, false);
    return s;
}

// Variants of one blow: each has its own pitches, length and seed, so that alternating them avoids
// an obvious repeat.
Samples hit_punch_1(int rate) { return thump(rate, 160.0f, 60.0f, 0.18f, 0.9f, 43); }
Samples hit_punch_2(int rate) { return thump(rate, 190.0f, 70.0f, 0.16f, 1.1f, 44); }
Samples hit_kick_1(int rate) { return thump(rate, 130.0f, 50.0f, 0.24f, 0.8f, 45); }
Samples hit_kick_2(int rate) { return thump(rate, 110.0f, 45.0f, 0.28f, 1.0f, 46); }
Samples hit_kick_3(int rate) { return thump(rate, 145.0f, 55.0f, 0.22f, 1.2f, 47); }
Samples hit_kick_4(int rate) { return thump(rate, 100.0f, 40.0f, 0.32f, 0.7f, 48); }

// Wood creaking under strain: a rising, rough tone.
Samples bow_draw(int rate) {
    Rng rng(51);
    Samples s(frames_for(rate, 0.6f));
    Svf f;
    // Counted in cycles, not radians: one full turn is 1.
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_at(i, rate);
        // The pulse rate climbs from 90 Hz to 126 Hz over the 0.6 s. Adding a small step per
        // sample, instead of multiplying time by a changing rate, keeps the phase continuous. At
        // 48000 frames per second the first step is 90 / 48000 = 0.001875, about 533 frames per
        // cycle.
        phase += (90.0f + 60.0f * t) / static_cast<float>(rate);
        // Keeps only the fraction, so the comparison below always sees a phase from 0 up to 1.
        phase -= std::floor(phase);
        // On for the first tenth of each cycle: a train of short pulses, which the filter turns
        // into separate creaks.
        const float pulse = phase < 0.1f ? 1.0f : 0.0f;
        // A little noise roughens the pulses, and the filter centre rises with them from 900 to
        // 1200 Hz, as if the wood tightened.
        f.process(pulse + 0.2f * rng.signed_unit(), 900.0f + 500.0f * t, 4.0f, rate);
        s[i] = f.bp * env_note(t, 0.6f, 0.1f, 0.15f);
    }
    return s;
}

Samples bow_shot(int rate) {
    Rng rng(52);
    Samples s = pluck(rate, 98.0f, 0.5f, 0.9f, rng);
    Samples air = whoosh(rate, 0.25f, 1200.0f, 4000.0f, 1.0f, rng);
    // The air starts 10 ms after the string, so the pluck's onset stays clear.
    mix_into(s, air, frames_for(rate, 0.01f), 0.6f, false);
    return s;
}

Samples arrow_hit_wood(int rate) {
    Samples s = thump(rate, 420.0f, 250.0f, 0.2f, 1.4f, 53);
    Rng rng(54);
    Samples quiver = pluck(rate, 190.0f, 0.35f, 0.3f, rng);
    // The shaft starts to quiver only after the 10 ms in which the knock is heard alone.
    mix_into(s, quiver, frames_for(rate, 0.01f), 0.5f, false);
    return s;
}

Samples arrow_hit_stone(int rate) {
    Samples s = tick(rate, 4200.0f, 0.12f, 55);
    Samples grit = scrape(rate, 0.1f, 5000.0f, 2000.0f, 56);
    // With an attack of zero there is no fade-in: the grit is loudest at the moment of impact and
    // then drops quickly.
    for (std::size_t i = 0; i < grit.size(); ++i) grit[i] *= env_exp(time_at(i, rate), 0.0f, 0.025f);
    mix_into(s, grit, 0, 0.7f, false);
    return s;
}

// A thin, whistling spin.
Samples shuriken_throw(int rate) {
    Rng rng(57);
    Samples s = whoosh(rate, 0.35f, 1500.0f, 5000.0f, 4.0f, rng);
    // A 24 Hz wobble suggests the turning blades. The gain swings between 0.2 and 1.0, never
    // reaching silence or changing sign, and makes about eight turns in the 0.35 s.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= 0.6f + 0.4f * std::sin(kTwoPi * 24.0f * time_at(i, rate));
    return s;
}

// Two metallic hits at different pitches. The flesh hit below uses a thump instead of a clang, so
// it has no metallic ring.
Samples shuriken_hit_1(int rate) { return clang(rate, 2900.0f, 0.25f, 58); }
Samples shuriken_hit_2(int rate) { return clang(rate, 3400.0f, 0.2f, 59); }
Samples shuriken_hit_flesh(int rate) { return thump(rate, 300.0f, 120.0f, 0.12f, 1.5f, 60); }
Samples hurt_cry(int rate) { return voice(rate, 260.0f, 170.0f, 0.55f, 700.0f, 1200.0f, 0.25f, 61); }
Samples scream_1(int rate) { return voice(rate, 320.0f, 180.0f, 0.9f, 750.0f, 1150.0f, 0.3f, 62); }
Samples scream_2(int rate) { return voice(rate, 240.0f, 130.0f, 1.1f, 600.0f, 1000.0f, 0.35f, 63); }
Samples scream_3(int rate) { return voice(rate, 380.0f, 220.0f, 0.75f, 850.0f, 1700.0f, 0.25f, 64); }
Samples explosion_1(int rate) { return blast(rate, 2.2f, 900.0f, 45.0f, 71); }
Samples explosion_2(int rate) { return blast(rate, 2.6f, 650.0f, 38.0f, 72); }
Samples explosion_3(int rate) { return blast(rate, 1.8f, 1300.0f, 55.0f, 73); }

// ---------------------------------------------------------------- the world

// A body of water thrown up, then droplets falling back.
Samples splash(int rate) {
    Rng rng(81);
    Samples s(frames_for(rate, 0.9f));
    Svf body;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_at(i, rate);
        // The cutoff sinks from 2100 Hz at the start to about 770 Hz at 0.9 s, so the splash grows
        // duller as it settles. The added 300 is a floor that keeps the cutoff from approaching
        // zero.
        body.process(rng.signed_unit(), 1800.0f * std::exp(-t * 1.5f) + 300.0f, 0.8f, rate);
        // Takes the low-pass output, unlike brush, which uses the band output: the body of the
        // splash keeps its deep part.
        s[i] = body.lp * env_exp(t, 0.01f, 0.22f);
    }
    for (int k = 0; k < 14; ++k) {
        Samples drop(frames_for(rate, 0.05f));
        // Droplets draw from the same generator as the noise above, so changing the length of the
        // body also changes their pitches and times.
        const float hz = rng.range(900.0f, 2200.0f);
        for (std::size_t i = 0; i < drop.size(); ++i) {
            const float t = time_at(i, rate);
            // Time is squared in the phase, so the tone rises as hz * (1 + 6t): a 900 Hz droplet
            // reaches 1170 Hz at the end of its 0.05 s.
            drop[i] = std::sin(kTwoPi * hz * (1.0f + 3.0f * t) * t) * env_exp(t, 0.001f, 0.012f);
        }
        // The latest start, 0.8 s, plus the droplet's 0.05 s still ends before the 0.9 s buffer
        // does.
        mix_into(s, drop, frames_for(rate, rng.range(0.15f, 0.8f)), 0.25f, false);
    }
    return s;
}

Samples pickup_star(int rate) {
    const float notes[] = {84, 88, 91, 96};
    // The 4 must match the number of notes above.
    return arpeggio(rate, notes, 4, 0.05f, 0.6f, 0.9f);
}

Samples pickup_gold(int rate) {
    Samples s = clang(rate, 3100.0f, 0.3f, 82);
    Samples second = clang(rate, 3700.0f, 0.3f, 83);
    // The second, higher clang follows 0.07 s later and a little softer, so the pair reads as two
    // coins and not one chord.
    mix_into(s, second, frames_for(rate, 0.07f), 0.8f, false);
    return s;
}

// A rising, round blip.
Samples pickup_food(int rate) {
    Samples s(frames_for(rate, 0.3f));
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_at(i, rate);
        // Rises from 420 Hz to 630 Hz over the 0.3 s; the phase is summed step by step, as in
        // bow_draw, so the glide has no jumps.
        phase += (420.0f + 700.0f * t) / static_cast<float>(rate);
        phase -= std::floor(phase);
        // The triangle runs at double phase, an octave above the sine. The factor should stay a
        // whole number: with 1.5, for example, the tone would jump each time the phase wraps.
        s[i] = (sine(phase) + 0.3f * triangle(phase * 2)) * env_note(t, 0.3f, 0.01f, 0.15f);
    }
    return s;
}

// A handful of arrows rattling together.
Samples pickup_arrows(int rate) {
    Samples s(frames_for(rate, 0.35f));
    Rng rng(84);
    for (int k = 0; k < 6; ++k) {
        // Random pitches and separate seeds, 200 to 205, keep the six shafts from sounding like
        // copies.
        Samples c = thump(rate, rng.range(500.0f, 800.0f), 300.0f, 0.06f, 1.0f, 200 + k);
        // Starts fall anywhere in the first 0.25 s of the 0.35 s buffer, so even the last arrow
        // has 0.1 s left.
        mix_into(s, c, frames_for(rate, rng.range(0.0f, 0.25f)), 0.7f, false);
    }
    return s;
}

Samples cliff_jump(int rate) { return whoosh_from(rate, 0.9f, 200.0f, 900.0f, 0.8f, 85); }

Samples switch_click(int rate) {
    Samples s = tick(rate, 1500.0f, 0.08f, 86);
    Samples clack = tick(rate, 900.0f, 0.1f, 87);
    // A lower second tick 0.09 s later makes it a two-part click: pressed, then caught.
    mix_into(s, clack, frames_for(rate, 0.09f), 0.9f, false);
    return s;
}

Samples lever(int rate) {
    Samples s = scrape(rate, 0.5f, 700.0f, 40.0f, 88);
    // Shapes the scrape alone; the clunk is mixed in afterwards and keeps its full strength.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env_note(time_at(i, rate), 0.5f, 0.05f, 0.1f);
    Samples clunk = thump(rate, 140.0f, 70.0f, 0.3f, 0.6f, 89);
    // Placed near the end of the half-second scrape, so the lever seems to travel and then hit its
    // stop.
    mix_into(s, clunk, frames_for(rate, 0.42f), 1.0f, false);
    return s;
}

// A slow creak: a low pulse train whose rate drifts, through a wooden resonance.
Samples door_open(int rate) {
    Rng rng(90);
    Samples s(frames_for(rate, 1.4f));
    Svf f;
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_at(i, rate);
        // The pulse rate swells and falls back: 35 Hz at the start, 60 Hz at 0.7 s, 35 Hz again at
        // 1.4 s. The 1.4 is also the buffer length above and the envelope length below, so all
        // three must change together.
        phase += (35.0f + 25.0f * std::sin(kPi * t / 1.4f)) / static_cast<float>(rate);
        phase -= std::floor(phase);
        // Pulses fill only a twentieth of each cycle, and the filter centre stays at 650 Hz. The
        // creak therefore moves through its pulse rate alone, while in bow_draw the resonance
        // moves too.
        f.process((phase < 0.05f ? 1.0f : 0.0f) + 0.05f * rng.signed_unit(), 650.0f, 5.0f, rate);
        s[i] = f.bp * env_note(t, 1.4f, 0.1f, 0.3f);
    }
    return s;
}

Samples stone_gate(int rate) {
    Samples s = scrape(rate, 2.0f, 250.0f, 25.0f, 91);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env_note(time_at(i, rate), 2.0f, 0.3f, 0.2f);
    Samples boom = thump(rate, 90.0f, 40.0f, 0.6f, 0.5f, 92);
    // The gate strikes its stop at 1.85 s, just before the 2 s scrape ends. Being mixed in after
    // the envelope, the boom is not faded with the scrape, and its gain of 1.2 lifts it above the
    // grinding.
    mix_into(s, boom, frames_for(rate, 1.85f), 1.2f, false);
    return s;
}

// The rope snaps, then something falls.
Samples trap_release(int rate) {
    Samples s = tick(rate, 600.0f, 0.15f, 93);
    Rng rng(94);
    // The centre sinks from 400 to 200 Hz, opposite to the rising sweeps of the weapon swings,
    // which gives the impression of something dropping.
    Samples fall = whoosh(rate, 0.6f, 400.0f, 200.0f, 0.9f, rng);
    mix_into(s, fall, frames_for(rate, 0.05f), 0.8f, false);
    return s;
}

Samples push_loop(int rate) {
    Samples s = scrape(rate, 2.05f, 400.0f, 60.0f, 95);
    // Joins the end to the start so that the sound can repeat without a click. The 0.05 s used for
    // the join matches the extra 0.05 s rendered above; change them together.
    close_loop(s, frames_for(rate, 0.05f));
    return s;
}

// The recipe functions are private to this file, so a new effect can be reached from outside only
// through a row here. Each row pairs a name with its function and a number that sets it against
// the others, from 0.4 for soft steps to 0.95 for explosions.
constexpr nt::SoundRecipe kEffects[] = {
    {"ui_click", ui_click, 0.7f},
    {"ui_confirm", ui_confirm, 0.6f},
    {"ui_denied", ui_denied, 0.65f},
    {"type_click", type_click, 0.45f},
    {"level_up", level_up, 0.75f},
    {"reward", reward, 0.75f},
    {"weapon_draw", weapon_draw, 0.7f},
    {"swing", swing, 0.8f},
    {"swing_heavy", swing_heavy, 0.85f},
    {"swing_punch", swing_punch, 0.6f},
    {"swing_kick_1", swing_kick_1, 0.7f},
    {"swing_kick_2", swing_kick_2, 0.75f},
    {"hit_blade", hit_blade, 0.85f},
    {"hit_punch_1", hit_punch_1, 0.85f},
    {"hit_punch_2", hit_punch_2, 0.85f},
    {"hit_kick_1", hit_kick_1, 0.9f},
    {"hit_kick_2", hit_kick_2, 0.9f},
    {"hit_kick_3", hit_kick_3, 0.9f},
    {"hit_kick_4", hit_kick_4, 0.9f},
    {"bow_draw", bow_draw, 0.5f},
    {"bow_shot", bow_shot, 0.8f},
    {"arrow_hit_wood", arrow_hit_wood, 0.8f},
    {"arrow_hit_stone", arrow_hit_stone, 0.8f},
    {"shuriken_throw", shuriken_throw, 0.6f},
    {"shuriken_hit_1", shuriken_hit_1, 0.75f},
    {"shuriken_hit_2", shuriken_hit_2, 0.75f},
    {"shuriken_hit_flesh", shuriken_hit_flesh, 0.8f},
    {"hurt_cry", hurt_cry, 0.8f},
    {"scream_1", scream_1, 0.85f},
    {"scream_2", scream_2, 0.85f},
    {"scream_3", scream_3, 0.85f},
    {"explosion_1", explosion_1, 0.95f},
    {"explosion_2", explosion_2, 0.95f},
    {"explosion_3", explosion_3, 0.95f},
    {"splash", splash, 0.85f},
    {"pickup_star", pickup_star, 0.7f},
    {"pickup_gold", pickup_gold, 0.7f},
    {"pickup_food", pickup_food, 0.6f},
    {"pickup_arrows", pickup_arrows, 0.7f},
    {"cliff_jump", cliff_jump, 0.7f},
    {"switch_click", switch_click, 0.75f},
    {"lever", lever, 0.8f},
    {"door_open", door_open, 0.75f},
    {"stone_gate", stone_gate, 0.85f},
    {"trap_release", trap_release, 0.8f},
    {"push_loop", push_loop, 0.55f},
    {"step_grass", step_grass, 0.4f},
    {"step_dirt", step_dirt, 0.45f},
    {"step_stone", step_stone, 0.45f},
    {"step_wood", step_wood, 0.5f},
    {"step_snow", step_snow, 0.4f},
    {"step_water", step_water, 0.45f},
    {"wall_step", wall_step, 0.4f},
    {"jump", jump, 0.5f},
    {"land", land, 0.65f},
    {"vault", vault, 0.55f},
};

} // namespace

// The span points at a table that lives as long as the program, so callers may keep it.
std::span<const nt::SoundRecipe> effect_recipes() { return kEffects; }

} // namespace game
