// Audio costs: mixing one device buffer, the end-of-frame source update, synthesising the clips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/core/world.h"

namespace nt {

static const std::shared_ptr<const ClipBank>& clips() {
    static const std::shared_ptr<const ClipBank> bank = make_clip_bank();
    return bank;
}

// One 1024-frame buffer with `voices` looping voices at assorted pitches; the share of
// the buffer's playing time the mixing thread spends is reported as buffer_share.
static void BM_AudioMixBuffer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    Mixer mixer(MixerConfig{48000, 64});
    const ClipBank& bank = *clips();
    for (int i = 0; i < voices; ++i)
        mixer.start(bank.at(static_cast<std::size_t>(i) % bank.size()), VoiceParams{0.3f, 0.3f, 0.8f + 0.01f * i, true});
    std::vector<float> out(2 * 1024);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double played = static_cast<double>(state.iterations()) * 1024.0 / 48000.0;
    state.counters["buffer_share"] = spent / played; // fraction of real time spent mixing
}
BENCHMARK(BM_AudioMixBuffer)->Arg(8)->Arg(32)->Arg(64);

// A frame of a world with 200 sources, 40 of them sounding and placed in space.
static void BM_AudioSourceFrame(benchmark::State& state) {
    WorldConfig config;
    config.log_to_stderr = false;
    World world(config);
    AudioConfig ac;
    ac.clips = clips();
    world.add_subsystem<AudioSystem>(world, ac);
    world.create_object("camera").add<AudioListener>();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 200; ++i) {
        Object& o = world.create_object("enemy");
        o.transform().set_position(Vec3(static_cast<float>(i % 20), 0, static_cast<float>(i / 20)));
        auto& s = o.add<AudioSource>();
        s.clip = "ambient_forest";
        s.loop = true;
        s.spatial_blend = 1.0f;
        s.play_on_start = false;
        sources.push_back(&s);
    }
    world.step(1.0f / 60.0f);
    for (int i = 0; i < 200; i += 5) sources[static_cast<std::size_t>(i)]->play();
    for (auto _ : state) world.step(1.0f / 60.0f);
}
BENCHMARK(BM_AudioSourceFrame)->Unit(benchmark::kMicrosecond);

static void BM_AudioSynthesiseClips(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(synthesize_clips());
}
BENCHMARK(BM_AudioSynthesiseClips)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace nt

BENCHMARK_MAIN();
