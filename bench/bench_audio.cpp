// Audio costs: mixing one device buffer and the end-of-frame source update (the game's clip
// synthesis is timed in bench_sounds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/core/world.h"

namespace nt {

// Clips of a few seconds each, as the game's loops and effects are.
static synth::Samples bed(int rate) { return synth::wind_bed(rate, 4.0f, 500.0f, 0.1f, 1); }
static synth::Samples strike(int rate) { return synth::clang(rate, 1800.0f, 1.5f, 2); }
static synth::Samples rumble(int rate) { return synth::blast(rate, 2.5f, 900.0f, 45.0f, 3); }
static synth::Samples knock(int rate) { return synth::thump(rate, 160.0f, 60.0f, 0.5f, 1.0f, 4); }

static const std::shared_ptr<const ClipBank>& clips() {
    static const SoundRecipe recipes[] = {{"bed", bed, 0.5f}, {"strike", strike, 0.8f}, {"rumble", rumble, 0.9f},
                                          {"knock", knock, 0.9f}};
    static const std::shared_ptr<const ClipBank> bank = make_clip_bank(recipes);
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
        s.clip = "bed";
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

} // namespace nt

BENCHMARK_MAIN();
