// Audio costs: mixing one device buffer and the end-of-frame source update (the game's clip
// synthesis is timed in bench_sounds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/core/world.h"

namespace nt {

// As many clips as the game makes, of the same lengths (frames at 22050 Hz: short effects to
// half-minute music loops), so the mix reads memory as the game's does.
constexpr int kClipFrames[] = {
    1323, 9261, 661, 27783, 26460, 11466, 6174, 9261, 3528, 4851, 6615, 11025, 3969, 3528, 5292, 6174, 4851,
    7056, 13230, 11025, 7937, 2646, 7717, 5512, 4410, 2646, 12127, 19845, 24255, 16537, 48510, 57329, 39690,
    19845, 16537, 8158, 6615, 7717, 19845, 4189, 15876, 30870, 54022, 14332, 44100, 264600, 220500, 176914,
    588000, 378000, 460173};
constexpr int kClipCount = static_cast<int>(std::size(kClipFrames));

template <int I>
synth::Samples noise_clip(int rate) {
    synth::Rng rng(I + 1);
    synth::Samples s(static_cast<std::size_t>(kClipFrames[I]) * static_cast<std::size_t>(rate) / kClipSampleRate);
    for (float& v : s) v = rng.signed_unit();
    return s;
}

template <int... I>
std::vector<SoundRecipe> recipes(std::integer_sequence<int, I...>) {
    static const std::string names[] = {("clip" + std::to_string(I))...};
    return {SoundRecipe{names[I].c_str(), noise_clip<I>, 0.8f}...};
}

static const std::shared_ptr<const ClipBank>& clips() {
    static const std::vector<SoundRecipe> list = recipes(std::make_integer_sequence<int, kClipCount>{});
    static const std::shared_ptr<const ClipBank> bank = make_clip_bank(list);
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
        s.clip = "clip45"; // a loop of 12 s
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
