// The game's sounds: every clip scenes name, audible, distinct, looping cleanly, the same on
// every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "game/shared/sounds.h"

namespace game {
namespace {

using nt::ClipBank;
using nt::kClipSampleRate;
using nt::SoundClip;

// Synthesizes the game's clips and tests them as plain sample data, without playing them. The bank
// is made on the first call and kept in a static, so the tests share one copy and pay for the
// synthesis once per process. They check the set of names, the level of each clip, the difference
// between each pair and the seam of the looping ones. The last test synthesizes again from the
// recipes and expects identical samples.
const ClipBank& bank() {
    static const std::shared_ptr<const ClipBank> clips = make_sound_bank();
    return *clips;
}

// The names sounds.h promises to scenes.
const std::vector<std::string> kPromised = {
    "ui_click", "ui_confirm", "ui_denied", "type_click", "level_up", "reward",
    "weapon_draw", "swing", "swing_heavy", "swing_punch", "swing_kick_1", "swing_kick_2",
    "hit_blade", "hit_punch_1", "hit_punch_2", "hit_kick_1", "hit_kick_2", "hit_kick_3", "hit_kick_4",
    "bow_draw", "bow_shot", "arrow_hit_wood", "arrow_hit_stone", "shuriken_throw",
    "shuriken_hit_1", "shuriken_hit_2", "shuriken_hit_flesh", "hurt_cry",
    "scream_1", "scream_2", "scream_3", "explosion_1", "explosion_2", "explosion_3",
    "splash", "pickup_star", "pickup_gold", "pickup_food", "pickup_arrows", "cliff_jump",
    "switch_click", "lever", "door_open", "stone_gate", "trap_release", "push_loop",
    "step_grass", "step_dirt", "step_stone", "step_wood", "step_snow", "step_water", "wall_step", "jump", "land", "vault",
    "ambient_forest", "ambient_wind", "ambient_water",
    "music_menu", "music_level_1", "music_level_2",
    "music_forest", "music_stronghold", "music_farm", "music_rocks", "music_winter",
    "ambient_meadow", "ambient_ramparts", "ambient_canyon", "ambient_blizzard"};

TEST(SharedSounds, EveryPromisedClipExistsAndNoOthers) {
    for (const auto& name : kPromised) EXPECT_NE(bank().find(name), nullptr) << name;
    // Once each name is found, equal sizes leave no room for an unlisted clip. This relies on
    // kPromised holding no name twice.
    EXPECT_EQ(bank().size(), kPromised.size());
}

TEST(SharedSounds, ClipsAreAudibleFiniteAndWithinRange) {
    for (std::size_t i = 0; i < bank().size(); ++i) {
        const SoundClip& c = bank().at(i);
        ASSERT_GT(c.frames(), 0u) << c.name;
        double energy = 0;
        float peak = 0;
        // Needed apart from the peak: std::max(peak, NaN) keeps peak, so a NaN sample would not
        // show there.
        bool finite = true;
        for (float v : c.samples) {
            finite = finite && std::isfinite(v);
            // Widened to double before multiplying, so the long sum of small squares keeps its
            // precision.
            energy += double(v) * v;
            peak = std::max(peak, std::fabs(v));
        }
        // Root mean square over the clip. Dividing by frames() treats a frame as one sample.
        const double rms = std::sqrt(energy / c.frames());
        EXPECT_TRUE(finite) << c.name;
        EXPECT_GT(rms, 0.03) << c.name;
        EXPECT_LE(peak, 1.0f) << c.name;
        EXPECT_GT(peak, 0.3f) << c.name;
        EXPECT_EQ(c.sample_rate, kClipSampleRate);
    }
}

// Normalised correlation of the overlapping first second of two clips.
double similarity(const SoundClip& a, const SoundClip& b) {
    // The shortest of both clips and one second sets the length, so neither sample array is read
    // past its end.
    const std::size_t n = std::min({a.frames(), b.frames(), std::size_t(kClipSampleRate)});
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += double(a.samples[i]) * b.samples[i];
        aa += double(a.samples[i]) * a.samples[i];
        bb += double(b.samples[i]) * b.samples[i];
    }
    // Dividing by both energies removes loudness, and fabs makes an inverted copy count as a copy.
    // With a = {1, 0} and b = {1, 1}, ab is 1, aa is 1 and bb is 2, which gives 0.71; a and 2a
    // would give 1. A silent stretch returns 0 instead of dividing by zero.
    return aa > 0 && bb > 0 ? std::fabs(ab) / std::sqrt(aa * bb) : 0.0;
}

TEST(SharedSounds, ClipsAreDistinct) {
    // Variants (the three explosions, four kicks ...) must not be copies of each other.
    for (std::size_t i = 0; i < bank().size(); ++i)
        for (std::size_t j = i + 1; j < bank().size(); ++j) {
            // j starts after i, so a pair is compared once and a clip is not compared with itself,
            // which would give 1.
            const SoundClip& a = bank().at(i);
            const SoundClip& b = bank().at(j);
            EXPECT_LT(similarity(a, b), 0.9) << a.name << " and " << b.name;
        }
}

TEST(SharedSounds, LoopsJoinWithoutAClick) {
    for (const char* name : {"ambient_forest", "ambient_wind", "ambient_water", "push_loop", "music_menu",
                             "music_level_1", "music_level_2", "music_forest", "music_stronghold", "music_farm",
                             "music_rocks", "music_winter", "ambient_meadow", "ambient_ramparts", "ambient_canyon",
                             "ambient_blizzard"}) {
        const SoundClip* c = bank().find(name);
        // No clip name is printed here, but the assert guards the dereferences that follow.
        ASSERT_NE(c, nullptr);
        // The step from the last sample back to the first is no larger than the clip's own
        // large steps.
        std::vector<float> steps;
        // Starts at 1 because a step needs a previous sample: n frames give n - 1 steps.
        for (std::size_t i = 1; i < c->frames(); ++i) steps.push_back(std::fabs(c->samples[i] - c->samples[i - 1]));
        // Puts the step at the 99.9 % position in its sorted place without sorting the rest. With
        // 2000 steps that is index 1998, which leaves one step above it. The maximum would be a
        // weaker limit, since a single sharp attack inside the clip would raise it.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float large_step = steps[steps.size() * 999 / 1000];
        // When the clip repeats, the last sample is followed by the first, so this difference is
        // the step heard at the seam.
        EXPECT_LE(std::fabs(c->samples.front() - c->samples.back()), large_step) << name;
        EXPECT_GE(c->duration(), 2.0) << name;
    }
}

TEST(SharedSounds, SameSamplesOnEveryRun) {
    // Clips are compared by index below, so the recipes must land in the same order as in bank().
    ClipBank again;
    nt::synthesize_into(again, effect_recipes());
    nt::synthesize_into(again, music_recipes());
    nt::synthesize_into(again, world_recipes());
    ASSERT_EQ(again.size(), bank().size());
    // The comparison is exact, with no tolerance, so synthesis that depended on time or an
    // unseeded random source would fail here.
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again.at(i).samples, bank().at(i).samples) << again.at(i).name;
}

} // namespace
} // namespace game
