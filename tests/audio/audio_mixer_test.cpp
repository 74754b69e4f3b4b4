#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <atomic>
#include <vector>

#include "engine/audio/levels.h"
#include "engine/audio/mixer.h"

namespace nt {
namespace {

// A clip of constant value, so mixed levels can be read off directly.
SoundClip flat_clip(double seconds, float value = 0.5f, int rate = 1000) {
    SoundClip c;
    c.name = "flat";
    c.sample_rate = rate;
    c.samples.assign(static_cast<std::size_t>(seconds * rate), value);
    return c;
}

// Advances in 60 Hz frames and returns the number of frames the voice still played after.
int frames_playing(Mixer& m, VoiceId v, int limit = 100000) {
    int n = 0;
    while (n < limit) {
        m.advance(1.0 / 60.0);
        if (!m.playing(v)) return n;
        ++n;
    }
    return n;
}

TEST(AudioMixer, PlayingTimeFollowsAdvanceAndPitch) {
    struct Case { double seconds; float pitch; int frames; };
    // A 1.2 s clip plays 72 frames of 1/60 s at pitch 1: still playing after 71 of them.
    const Case cases[] = {{1.2, 1.0f, 71}, {1.2, 2.0f, 35}, {1.2, 0.5f, 143}, {0.5, 1.0f, 29}};
    for (const Case& c : cases) {
        Mixer m;
        SoundClip clip = flat_clip(c.seconds);
        VoiceId v = m.start(clip, VoiceParams{1, 1, c.pitch, false});
        ASSERT_TRUE(v);
        EXPECT_EQ(frames_playing(m, v), c.frames) << c.seconds << " s at pitch " << c.pitch;
    }
}

TEST(AudioMixer, LoopKeepsPlayingAndWrapsItsTime) {
    Mixer m;
    SoundClip clip = flat_clip(1.0);
    VoiceId v = m.start(clip, VoiceParams{1, 1, 1, true});
    for (int i = 0; i < 150; ++i) m.advance(1.0 / 60.0); // 2.5 s
    EXPECT_TRUE(m.playing(v));
    EXPECT_NEAR(m.clip_time(v), 0.5, 1e-6);
    // Clearing the loop flag lets it run out at the end of the current pass.
    m.set_params(v, VoiceParams{1, 1, 1, false});
    m.advance(0.49);
    EXPECT_TRUE(m.playing(v));
    m.advance(0.02);
    EXPECT_FALSE(m.playing(v));
}

TEST(AudioMixer, StopEndsOneVoiceOrAllOfAnOwner) {
    Mixer m;
    SoundClip clip = flat_clip(1.0);
    VoiceId a = m.start(clip, {}, 7);
    VoiceId b = m.start(clip, {}, 7);
    VoiceId c = m.start(clip, {}, 8);
    m.stop(a);
    EXPECT_FALSE(m.playing(a));
    EXPECT_TRUE(m.owner_playing(7));
    m.stop_owner(7);
    EXPECT_FALSE(m.playing(b));
    EXPECT_FALSE(m.owner_playing(7));
    EXPECT_TRUE(m.playing(c));
    // A stale id does not stop the voice that reused its slot.
    VoiceId d = m.start(clip, {}, 9);
    m.stop(a);
    EXPECT_TRUE(m.playing(d));
    EXPECT_EQ(m.active_voices(), 2);
}

TEST(AudioMixer, OverlappingVoicesOfAnOwnerPlayUntilTheLastEnds) {
    Mixer m;
    SoundClip short_clip = flat_clip(0.3);
    SoundClip long_clip = flat_clip(1.0);
    m.start(long_clip, {}, 3);
    m.advance(0.5);
    m.start(short_clip, {}, 3);
    m.advance(0.4); // the long one has 0.1 s left, the short one is over
    EXPECT_TRUE(m.owner_playing(3));
    EXPECT_EQ(m.active_voices(), 1);
    m.advance(0.11);
    EXPECT_FALSE(m.owner_playing(3));
}

TEST(AudioMixer, MixAppliesGainsAndSumsVoices) {
    Mixer m(MixerConfig{1000, 8});
    SoundClip clip = flat_clip(1.0, 0.5f);
    m.start(clip, VoiceParams{0.5f, 0.25f, 1, false});
    std::vector<float> out(2 * 100);
    m.mix(out.data(), 100);
    EXPECT_NEAR(out[0], 0.25f, 1e-6);
    EXPECT_NEAR(out[1], 0.125f, 1e-6);
    EXPECT_NEAR(out[198], 0.25f, 1e-6);

    // A one-shot scale multiplies its own voice only; voices add up.
    m.start(clip, VoiceParams{1.0f, 1.0f, 1, false}, 0, 0.2f);
    m.mix(out.data(), 100);
    EXPECT_NEAR(out[0], 0.25f + 0.1f, 1e-6);
    EXPECT_NEAR(out[1], 0.125f + 0.1f, 1e-6);

    // The sum is clamped rather than wrapped.
    for (int i = 0; i < 6; ++i) m.start(clip, VoiceParams{1, 1, 1, false});
    m.mix(out.data(), 100);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(AudioMixer, GainChangesRampAcrossOneBuffer) {
    Mixer m(MixerConfig{1000, 4});
    SoundClip clip = flat_clip(2.0, 1.0f);
    VoiceId v = m.start(clip, VoiceParams{1, 1, 1, true});
    std::vector<float> out(2 * 100);
    m.mix(out.data(), 100);
    m.set_params(v, VoiceParams{0, 0, 1, true});
    m.mix(out.data(), 100);
    // Falls from 1 to 0 over the buffer instead of jumping.
    EXPECT_GT(out[0], 0.9f);
    EXPECT_NEAR(out[2 * 50], 0.5f, 0.02f);
    EXPECT_NEAR(out[2 * 99], 0.0f, 0.02f);
}

TEST(AudioMixer, RenderedLengthScalesWithPitchAndSampleRate) {
    struct Case { int clip_rate; int out_rate; float pitch; int rendered; };
    // 100 clip frames: at the same rate 100 output frames, twice as fast 50, at double the
    // output rate 200.
    const Case cases[] = {{1000, 1000, 1.0f, 100}, {1000, 1000, 2.0f, 50}, {1000, 2000, 1.0f, 200},
                          {1000, 1000, 0.5f, 200}};
    for (const Case& c : cases) {
        Mixer m(MixerConfig{c.out_rate, 4});
        SoundClip clip = flat_clip(0.1, 0.5f, c.clip_rate);
        m.start(clip, VoiceParams{1, 1, c.pitch, false});
        std::vector<float> out(2 * 1000);
        m.mix(out.data(), 1000);
        int sounding = 0;
        for (int i = 0; i < 1000; ++i) sounding += out[2 * i] != 0.0f ? 1 : 0;
        EXPECT_EQ(sounding, c.rendered) << c.clip_rate << "->" << c.out_rate << " pitch " << c.pitch;
    }
}

TEST(AudioMixer, FullPoolTakesOverTheOldestVoiceThatDoesNotLoop) {
    Mixer m(MixerConfig{48000, 3});
    SoundClip clip = flat_clip(5.0);
    VoiceId looped = m.start(clip, VoiceParams{1, 1, 1, true});
    VoiceId first = m.start(clip, {});
    VoiceId second = m.start(clip, {});
    VoiceId third = m.start(clip, {});
    EXPECT_TRUE(third);
    EXPECT_TRUE(m.playing(looped));
    EXPECT_FALSE(m.playing(first));
    EXPECT_TRUE(m.playing(second));

    Mixer loops(MixerConfig{48000, 2});
    loops.start(clip, VoiceParams{1, 1, 1, true});
    loops.start(clip, VoiceParams{1, 1, 1, true});
    EXPECT_FALSE(loops.start(clip, {}));
}

TEST(AudioMixer, MixingOnAnotherThreadWhileTheGameChangesVoices) {
    Mixer m(MixerConfig{48000, 16});
    SoundClip clip = flat_clip(0.05, 0.1f, 22050);
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> out(2 * 256);
        while (!done.load()) m.mix(out.data(), 256);
    });
    for (int i = 0; i < 20000; ++i) {
        VoiceId v = m.start(clip, VoiceParams{0.5f, 0.5f, 1.0f + 0.001f * (i % 100), i % 7 == 0}, 1 + i % 5);
        if (i % 3 == 0) m.stop(v);
        if (i % 11 == 0) m.stop_owner(1 + i % 5);
        m.advance(0.001);
    }
    done = true;
    device.join();
    EXPECT_LE(m.active_voices(), 16);
}

TEST(AudioLevels, ListenerVolumeAppliesExceptToMusic) {
    SourceLevels sfx;
    sfx.volume = 0.8f;
    StereoGain g = source_gain(sfx, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(g.left, 0.4f);
    EXPECT_FLOAT_EQ(g.right, 0.4f);

    SourceLevels music = sfx;
    music.music = true;
    g = source_gain(music, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(g.left, 0.8f);
    EXPECT_FLOAT_EQ(g.right, 0.8f);
}

TEST(AudioLevels, DistanceAttenuation) {
    struct Case { float distance; float expected; };
    // min 1, max 50: full up to 1, then 1/d, fading out over the last fifth (40.2 .. 50).
    const Case cases[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {2.0f, 0.5f}, {10.0f, 0.1f}, {40.0f, 0.025f},
                          {45.1f, (1.0f / 45.1f) * 0.5f}, {50.0f, 0.0f}, {80.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(distance_attenuation(c.distance, 1.0f, 50.0f), c.expected, 1e-4f) << c.distance;
}

TEST(AudioLevels, SpatialBlendAndBalance) {
    ListenerPose listener{Vec3(0.0f), Vec3(1, 0, 0)};
    SourceLevels s;
    s.spatial_blend = 1.0f;
    s.position = Vec3(0, 0, 4); // straight ahead, 4 away
    StereoGain g = source_gain(s, 1.0f, &listener);
    EXPECT_NEAR(g.left, 0.25f, 1e-5f);
    EXPECT_NEAR(g.right, 0.25f, 1e-5f);

    s.position = Vec3(4, 0, 0); // on the right: louder right than left
    g = source_gain(s, 1.0f, &listener);
    EXPECT_NEAR(g.right, 0.25f, 1e-5f);
    EXPECT_LT(g.left, 0.1f);

    s.spatial_blend = 0.5f; // halfway between plain (1) and placed (0.25)
    s.position = Vec3(0, 0, 4);
    g = source_gain(s, 1.0f, &listener);
    EXPECT_NEAR(g.left, 0.625f, 1e-5f);

    // Without a listener a spatial source plays as plain stereo.
    g = source_gain(s, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(g.left, 1.0f);
}

} // namespace
} // namespace nt
