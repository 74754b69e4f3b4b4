// Clips from recipes, and the instruments recipes are made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/synth.h"

namespace nt {
namespace {

using synth::Samples;

// Rises from 0 to just under 1: at 16000 Hz the last of 1600 samples is 1599/1600, so reaching a
// requested peak takes real scaling.
Samples ramp(int rate) {
    Samples s(synth::frames_for(rate, 0.1f));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i) / static_cast<float>(s.size());
    return s;
}
// The generator is seeded afresh on each call, so two runs at one rate give identical samples. The
// repeatability check below depends on this.
Samples hiss(int rate) {
    synth::Rng rng(7);
    return synth::whoosh(rate, 0.3f, 400.0f, 3000.0f, 1.0f, rng);
}
// Has a peak of 0, the case where scaling by target / peak would divide by zero.
Samples silence(int rate) { return Samples(synth::frames_for(rate, 0.2f), 0.0f); }

// The table is static so the returned pointer stays valid after the call.
const int* notes_scale() {
    static const int major_penta[5] = {0, 2, 4, 7, 9};
    return major_penta;
}

// Uses magnitudes so that negative swings count too; a clip without samples gives 0.
float peak_of(const SoundClip& c) {
    float p = 0;
    for (float v : c.samples) p = std::max(p, std::fabs(v));
    return p;
}

TEST(AudioSynth, RecipesMakeNamedClipsScaledToTheirPeak) {
    // The second "ramp" asks for peak 0.1, so the 0.5 measured below also shows which one was
    // kept. "nothing" has no function to call and must not appear among the names.
    const SoundRecipe recipes[] = {{"ramp", ramp, 0.5f}, {"hiss", hiss, 0.8f}, {"quiet", silence, 0.9f},
                                   {"ramp", hiss, 0.1f}, {"nothing", nullptr, 1.0f}};
    const ClipBank bank = synthesize_clips(recipes, 16000);
    ASSERT_EQ(bank.names(), (std::vector<std::string>{"ramp", "hiss", "quiet"})); // in order, first of a name wins
    EXPECT_NEAR(peak_of(*bank.find("ramp")), 0.5f, 1e-6f);
    EXPECT_NEAR(peak_of(*bank.find("hiss")), 0.8f, 1e-6f);
    EXPECT_EQ(peak_of(*bank.find("quiet")), 0.0f); // silence stays silence
    EXPECT_EQ(bank.find("ramp")->sample_rate, 16000);
    EXPECT_EQ(bank.find("ramp")->frames(), 1600u);
    // Too low a rate makes 8000; the same recipes give the same samples every time.
    const ClipBank low = synthesize_clips(recipes, 100);
    EXPECT_EQ(low.find("hiss")->sample_rate, 8000);
    EXPECT_EQ(synthesize_clips(recipes, 100).find("hiss")->samples, low.find("hiss")->samples);
    // A second set adds to a bank; names it has already are left alone.
    ClipBank more = synthesize_clips(recipes, 16000);
    // This "hiss" would have peak 1.0 if it replaced the old one; the bank should grow from three
    // clips to four through "ramp2" alone.
    const SoundRecipe extra[] = {{"hiss", ramp, 1.0f}, {"ramp2", ramp, 1.0f}};
    synthesize_into(more, extra, 16000);
    EXPECT_EQ(more.size(), 4u);
    EXPECT_NEAR(peak_of(*more.find("hiss")), 0.8f, 1e-6f);
}

TEST(AudioSynth, InstrumentsSoundAndStayFinite) {
    const int rate = 22050;
    const float notes[] = {60, 64, 67};
    synth::Rng rng(3);
    struct Case { const char* name; Samples s; };
    const Case cases[] = {
        {"thump", synth::thump(rate, 160, 60, 0.2f, 1.0f, 1)},
        {"clang", synth::clang(rate, 2000, 0.3f, 2)},
        {"voice", synth::voice(rate, 260, 170, 0.5f, 700, 1200, 0.25f, 3)},
        {"blast", synth::blast(rate, 1.0f, 900, 45, 4)},
        {"arpeggio", synth::arpeggio(rate, notes, 3, 0.1f, 0.4f, 0.9f)},
        {"tick", synth::tick(rate, 2200, 0.06f, 5)},
        {"scrape", synth::scrape(rate, 0.5f, 700, 40, 6)},
        {"wind_bed", synth::wind_bed(rate, 1.0f, 500, 0.1f, 7)},
        {"chirp", synth::chirp(rate, 3000, 0.08f, 0.3f)},
        {"pluck", synth::pluck(rate, 220, 0.5f, 0.5f, rng)},
        {"tune", synth::render_tune(rate, 120, 8,
                                    {{synth::Instrument::Flute, synth::melody(notes_scale(), 60, {{0, 2}, {2, 2}, {4, 4}}, 0, 1), 0.5f},
                                     {synth::Instrument::LowDrum, synth::drums(2, {0.0f, 2.0f}, 41, 1), 0.5f}},
                                    8)},
    };
    for (const Case& c : cases) {
        // Stops the test on an empty result, since the mean below divides by the size.
        ASSERT_FALSE(c.s.empty()) << c.name;
        double energy = 0;
        bool finite = true;
        for (float v : c.s) {
            finite = finite && std::isfinite(v);
            energy += double(v) * v;
        }
        EXPECT_TRUE(finite) << c.name;
        // The root mean square must exceed 0.001, so a buffer of zeros or a lone faint click does
        // not pass as sound.
        EXPECT_GT(std::sqrt(energy / c.s.size()), 1e-3) << c.name;
    }
}

TEST(AudioSynth, ScaleDegreesWrapIntoOctaves) {
    const int penta[5] = {0, 3, 5, 7, 10};
    EXPECT_EQ(synth::degree(penta, 60, 0), 60);
    EXPECT_EQ(synth::degree(penta, 60, 2), 65);
    EXPECT_EQ(synth::degree(penta, 60, 5), 72);
    // Negative degrees round down to the octave below: -1 is the last entry, 60 - 12 + 10 = 58.
    EXPECT_EQ(synth::degree(penta, 60, -1), 58);
    // An exact multiple drops one octave only, 60 - 12 = 48, not two.
    EXPECT_EQ(synth::degree(penta, 60, -5), 48);
    // A rest moves the beat on without a note.
    const auto line = synth::melody(penta, 60, {{0, 1}, {-1000, 2}, {1, 1}}, 4, 1);
    ASSERT_EQ(line.size(), 2u);
    // The line starts at beat 4; the first note takes 1 beat and the rest 2, so 4 + 1 + 2 = 7.
    EXPECT_FLOAT_EQ(line[1].beat, 7);
}

TEST(AudioSynth, BankRefusesDuplicateAndEmptyNames) {
    ClipBank b;
    SoundClip c;
    c.name = "x";
    c.samples = {0.1f};
    EXPECT_TRUE(b.add(c));
    EXPECT_FALSE(b.add(c));
    c.name = "";
    EXPECT_FALSE(b.add(c));
    EXPECT_EQ(b.size(), 1u);
    // The test never sets an id, so this one was derived from the name.
    EXPECT_EQ(b.find("x")->id, hash_name("x"));
}

} // namespace
} // namespace nt
