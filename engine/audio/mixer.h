#pragma once
// The voice mixer. The main thread starts, stops and adjusts voices and advances their
// playing time by the frame's time; the device thread renders them into an output buffer.
// Every call takes the mixer's lock; mix() allocates nothing.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/clip.h"

namespace nt {

struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: no voice
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct VoiceParams {
    float gain_left = 1.0f;
    float gain_right = 1.0f;
    float pitch = 1.0f; // playback rate; 2 plays twice as fast (half the length)
    bool loop = false;
};

struct MixerConfig {
    int sample_rate = 48000; // output frames per second
    int max_voices = 64;
};

class Mixer {
public:
    explicit Mixer(MixerConfig config = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sample_rate() const { return config_.sample_rate; }
    int max_voices() const { return config_.max_voices; }

    // Starts a clip. `owner` groups voices (one sound source's voices share it; 0 is no owner).
    // With every voice busy, the oldest voice that does not loop is taken over; if all loop,
    // nothing starts and the returned id is empty.
    // `scale` multiplies the voice's gains for its whole life (a one-shot's own volume).
    VoiceId start(const SoundClip& clip, const VoiceParams& params, std::uint32_t owner = 0,
                  float scale = 1.0f);
    void stop(VoiceId voice);
    void stop_owner(std::uint32_t owner);
    void stop_all();
    void set_params(VoiceId voice, const VoiceParams& params);
    // The same gains and pitch for every voice of an owner (one-shots scale their gains by
    // the factor they were started with).
    void set_owner_params(std::uint32_t owner, float gain_left, float gain_right, float pitch);

    bool playing(VoiceId voice) const;
    bool owner_playing(std::uint32_t owner) const;
    // Seconds of the clip played so far (wrapped for loops); 0 for a voice that ended.
    double clip_time(VoiceId voice) const;
    int active_voices() const;
    // Output frames rendered so far (shows that a device is pulling sound).
    std::uint64_t frames_mixed() const;

    // Advances every voice's playing time by `seconds`; voices that do not loop end when
    // their clip has been played through at their pitch. This is the clock game code sees.
    void advance(double seconds);

    // Renders `frames` stereo frames (interleaved left, right) into `out`, replacing its
    // contents, and moves the voices' render positions on. Output is clamped to [-1, 1].
    void mix(float* out, int frames);

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t owner = 0;
        bool active = false;
        bool loop = false;
        float pitch = 1.0f;
        float scale = 1.0f;       // per-voice gain factor (one-shot volume)
        float gain_left = 1.0f;   // target gains
        float gain_right = 1.0f;
        float mix_left = 0.0f;    // gains the renderer reached (ramped towards the targets)
        float mix_right = 0.0f;
        bool fresh = true;        // first render jumps to the target gains
        double cursor = 0;        // render position in clip frames
        double elapsed = 0;       // clip seconds played by the game clock
        std::uint64_t order = 0;  // start order, for taking over voices
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void end(Voice& v);

    MixerConfig config_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::uint64_t next_order_ = 1;
    std::uint64_t frames_mixed_ = 0;
};

} // namespace nt
