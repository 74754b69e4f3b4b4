#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/field_json.h"
#include "tests/testkit/testkit.h"

namespace nt {
namespace {

SoundClip flat(const char* name, double seconds, float value) {
    SoundClip c;
    c.name = name;
    c.sample_rate = 1000;
    c.samples.assign(static_cast<std::size_t>(seconds * 1000), value);
    return c;
}

// Constant clips of known lengths, so timings and levels read off directly.
std::shared_ptr<const ClipBank> test_bank() {
    auto bank = std::make_shared<ClipBank>();
    bank->add(flat("tone_1200ms", 1.2, 0.5f));
    bank->add(flat("tone_300ms", 0.3, 0.5f));
    bank->add(flat("tone_1s", 1.0, 0.5f));
    return bank;
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : world(testkit::quiet_config()) {
        AudioConfig config;
        config.clips = test_bank();
        config.sample_rate = 1000; // mixed frames line up with clip frames
        audio = &world.add_subsystem<AudioSystem>(world, config);
    }

    AudioSource& make_source(const char* clip, bool play_on_start = false) {
        Object& o = world.create_object("speaker");
        auto& s = o.add<AudioSource>();
        s.clip = clip;
        s.play_on_start = play_on_start;
        return s;
    }

    // Left and right level of the first mixed frame.
    std::pair<float, float> mixed() {
        std::vector<float> out(2 * 16);
        audio->mixer().mix(out.data(), 16);
        return {out[0], out[1]};
    }

    World world;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioSourceTest, HeadlessClipReportsPlayingForItsLengthOfFrames) {
    AudioSource& s = make_source("tone_1200ms");
    world.step(1.0f / 60.0f);
    s.play();
    int frames = 0;
    while (s.is_playing() && frames < 1000) {
        world.step(1.0f / 60.0f);
        ++frames;
    }
    // Started during a frame, heard through the end of frame 72 after it: 1.2 s at 60 Hz.
    EXPECT_EQ(frames, 72);
    EXPECT_FALSE(s.sounding);
    EXPECT_FLOAT_EQ(s.clip_length(), 1.2f);
}

TEST_F(AudioSourceTest, PlayingTimeIsRealTimeNotScaledTime) {
    AudioSource& s = make_source("tone_1s");
    s.play();
    world.clock().time_scale = 0.0f; // a paused game still hears its sounds end
    testkit::run_frames(world, 59);
    EXPECT_TRUE(s.is_playing());
    testkit::run_frames(world, 2);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, PitchChangesTheLength) {
    struct Case { float pitch; int frames_playing; };
    const Case cases[] = {{1.0f, 59}, {2.0f, 29}, {0.5f, 119}};
    for (const Case& c : cases) {
        AudioSource& s = make_source("tone_1s");
        s.pitch = c.pitch;
        s.play();
        int frames = 0;
        for (; frames < 500; ++frames) {
            world.step(1.0f / 60.0f);
            if (!s.is_playing()) break;
        }
        EXPECT_EQ(frames, c.frames_playing) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheSourcePlaying) {
    AudioSource& s = make_source("tone_1s");
    s.play_one_shot("tone_300ms");
    testkit::run_frames(world, 12); // 0.2 s
    s.play_one_shot("tone_300ms");
    EXPECT_EQ(audio->mixer().active_voices(), 2);
    EXPECT_EQ(s.clip, "tone_1s"); // a one-shot leaves the clip alone
    testkit::run_frames(world, 9); // the first ended at 0.3 s, the second goes on to 0.5 s
    EXPECT_EQ(audio->mixer().active_voices(), 1);
    EXPECT_TRUE(s.is_playing());
    testkit::run_frames(world, 10);
    EXPECT_FALSE(s.is_playing());

    // play() over a one-shot restarts only the clip, the one-shot goes on.
    s.play_one_shot("tone_1s");
    s.play();
    s.play();
    EXPECT_EQ(audio->mixer().active_voices(), 2);
}

TEST_F(AudioSourceTest, VolumeAndListenerVolumeScaleTheMix) {
    AudioSource& s = make_source("tone_1s");
    s.volume = 0.5f;
    audio->set_listener_volume(0.4f);
    s.play();
    auto [l, r] = mixed();
    EXPECT_NEAR(l, 0.5f * 0.5f * 0.4f, 1e-5f);
    EXPECT_NEAR(r, 0.5f * 0.5f * 0.4f, 1e-5f);

    // Changes to a playing source reach the mix at the end of the frame.
    s.volume = 1.0f;
    world.step(1.0f / 60.0f);
    mixed(); // the ramp towards the new level
    EXPECT_NEAR(mixed().first, 0.5f * 0.4f, 1e-5f);

    // A one-shot's own scale multiplies the source volume.
    s.stop();
    s.play_one_shot("tone_1s", 0.5f);
    EXPECT_NEAR(mixed().first, 0.5f * 1.0f * 0.4f * 0.5f, 1e-5f);
}

TEST_F(AudioSourceTest, MusicIgnoresTheListenerVolume) {
    AudioSource& music = make_source("tone_1s");
    music.is_music = true;
    music.volume = 0.4f;
    set_listener_volume(world, 0.0f);
    EXPECT_FLOAT_EQ(listener_volume(world), 0.0f);
    music.play();
    EXPECT_NEAR(mixed().first, 0.5f * 0.4f, 1e-5f);

    AudioSource& sfx = make_source("tone_1s");
    sfx.play();
    EXPECT_NEAR(mixed().first, 0.5f * 0.4f, 1e-5f); // the sound adds nothing at volume 0
}

TEST_F(AudioSourceTest, SpatialSourceFadesWithDistanceToTheListener) {
    Object& cam = world.create_object("camera");
    cam.add<AudioListener>();
    AudioSource& s = make_source("tone_1s");
    s.spatial_blend = 1.0f;
    s.loop = true;
    s.object().transform().set_position(Vec3(0, 0, 5));
    s.play();
    EXPECT_NEAR(mixed().first, 0.5f / 5.0f, 1e-4f);
    EXPECT_EQ(audio->listener(), cam.get<AudioListener>());

    // The listener moves up to the source: full level after the next end of frame.
    cam.transform().set_position(Vec3(0, 0, 4.5f));
    world.step(1.0f / 60.0f);
    mixed();
    EXPECT_NEAR(mixed().first, 0.5f, 1e-4f);

    // Without a listener the source plays unattenuated.
    world.destroy(cam);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(audio->listener(), nullptr);
    s.object().transform().set_position(Vec3(0, 0, 40));
    s.play();
    EXPECT_NEAR(mixed().first, 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, LoopPlaysOnUntilStopped) {
    AudioSource& s = make_source("tone_300ms");
    s.loop = true;
    s.play();
    testkit::run_frames(world, 300);
    EXPECT_TRUE(s.is_playing());
    EXPECT_TRUE(s.sounding);
    s.stop();
    EXPECT_FALSE(s.is_playing());
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(s.sounding);
    EXPECT_EQ(audio->mixer().active_voices(), 0);
}

TEST_F(AudioSourceTest, PlayOnStartAndDisablingAndDestroying) {
    AudioSource& auto_play = make_source("tone_1s", true);
    EXPECT_FALSE(auto_play.is_playing());
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(auto_play.is_playing());

    // Deactivating the object stops it; reactivating plays it again from the start.
    auto_play.object().set_active(false);
    EXPECT_FALSE(auto_play.is_playing());
    auto_play.play();
    EXPECT_FALSE(auto_play.is_playing()); // an inactive source does not play
    auto_play.object().set_active(true);
    EXPECT_TRUE(auto_play.is_playing());

    // Destroying the object silences it.
    world.destroy(auto_play.object());
    world.step(1.0f / 60.0f);
    EXPECT_EQ(audio->mixer().active_voices(), 0);
}

TEST_F(AudioSourceTest, UnknownClipIsReportedOnceAndPlaysNothing) {
    AudioSource& s = make_source("no_such_clip");
    s.play();
    s.play();
    s.play_one_shot("");
    EXPECT_FALSE(s.is_playing());
    int lines = 0;
    for (const auto& line : world.log().recent()) lines += line.find("no_such_clip") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(AudioSourceTest, SourcesOutliveOrPrecedeTheirSubsystemSafely) {
    // The world tears its subsystems down before its objects: sources and listeners must not
    // touch the gone subsystem.
    auto w = std::make_unique<World>(testkit::quiet_config());
    AudioConfig config;
    config.clips = test_bank();
    w->add_subsystem<AudioSystem>(*w, config);
    Object& o = w->create_object("a");
    o.add<AudioListener>();
    auto& s = o.add<AudioSource>();
    s.clip = "tone_1s";
    s.loop = true;
    s.play();
    w->step(1.0f / 60.0f);
    EXPECT_NO_FATAL_FAILURE(w.reset());
}

TEST_F(AudioSourceTest, AnotherBankStopsWhatPlaysAndServesItsClips) {
    AudioSource& s = make_source("tone_1s");
    s.loop = true;
    s.play();
    world.step(1.0f / 60.0f);
    ASSERT_TRUE(s.is_playing());
    auto other = std::make_shared<ClipBank>();
    other->add(flat("chime", 0.5, 0.25f));
    audio->use_clips(other);
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(audio->mixer().active_voices(), 0);
    EXPECT_EQ(audio->find_clip("tone_1s"), nullptr);
    ASSERT_NE(audio->find_clip("chime"), nullptr);
    s.play_clip("chime");
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(s.is_playing());
    audio->use_clips(nullptr); // an empty bank, not a null one
    EXPECT_EQ(audio->clips().size(), 0u);
}

TEST(AudioComponents, RegisteredWithSceneFields) {
    ComponentRegistry registry;
    register_audio_components(registry);
    const ClassInfo* info = registry.find("AudioSource");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(registry.find("AudioListener"), nullptr);

    auto component = info->create();
    auto& source = static_cast<AudioSource&>(*component);
    FieldLoadContext ctx;
    const nlohmann::json scene = {{"clip", "theme"}, {"volume", 0.4}, {"pitch", 1.5}, {"loop", true},
                                  {"play_on_start", false}, {"spatial_blend", 1.0}, {"is_music", true}};
    for (auto& [name, value] : scene.items()) {
        const FieldInfo* f = info->find_field(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->scene_field);
        EXPECT_TRUE(load_field(*f, source, value, ctx)) << name;
    }
    EXPECT_EQ(source.clip, "theme");
    EXPECT_FLOAT_EQ(source.volume, 0.4f);
    EXPECT_FLOAT_EQ(source.pitch, 1.5f);
    EXPECT_TRUE(source.loop);
    EXPECT_FALSE(source.play_on_start);
    EXPECT_TRUE(source.is_music);
    const FieldInfo* sounding = info->find_field("sounding");
    ASSERT_NE(sounding, nullptr);
    EXPECT_FALSE(sounding->scene_field);
}

} // namespace
} // namespace nt

namespace nt {
namespace {

TEST(AudioDevice, WindowedWorldOpensADeviceThatPullsTheMix) {
    // Runs on SDL's dummy driver under the test environment; a machine without any driver
    // falls back to silence with a log line, which is checked instead.
    WorldConfig config = testkit::quiet_config();
    config.headless = false;
    World world(config);
    AudioConfig ac;
    ac.clips = test_bank();
    auto& audio = world.add_subsystem<AudioSystem>(world, ac);
    if (!audio.device_open()) {
        EXPECT_TRUE(world.log().contains("audio:"));
        GTEST_SKIP() << "no audio driver here";
    }
    Object& o = world.create_object("speaker");
    auto& s = o.add<AudioSource>();
    s.clip = "tone_1s";
    s.loop = true;
    s.play();
    const std::uint64_t before = audio.mixer().frames_mixed();
    for (int i = 0; i < 100 && audio.mixer().frames_mixed() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(audio.mixer().frames_mixed(), before);
    EXPECT_TRUE(s.is_playing()); // the device never ends a sound by itself
}

TEST(AudioDevice, HeadlessWorldOpensNoDevice) {
    World world(testkit::quiet_config());
    AudioConfig ac;
    ac.clips = test_bank();
    auto& audio = world.add_subsystem<AudioSystem>(world, ac);
    EXPECT_FALSE(audio.device_open());
}

} // namespace
} // namespace nt
