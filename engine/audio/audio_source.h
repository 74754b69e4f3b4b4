#pragma once
// A sound source on a scene object: one clip played with play() (looping or not), any
// number of overlapping one-shots, volume, pitch and placement in the world.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace nt {

class AudioSystem;

class AudioSource : public Component {
    NT_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    ~AudioSource() override;

    // Scene fields.
    std::string clip;            // clip name (see engine/audio/synth.h)
    float volume = 1.0f;         // 0..1
    float pitch = 1.0f;          // playback rate, 0..4; 2 plays an octave up in half the time
    bool loop = false;
    bool play_on_start = true;   // plays `clip` when the source first starts and when re-enabled
    float spatial_blend = 0.0f;  // 0: plain stereo, 1: attenuated by distance to the listener
    bool is_music = false;       // ignores the listener volume
    float min_distance = 1.0f;
    float max_distance = 50.0f;

    // Working state for the dump, as of the last end of frame. Game code asks is_playing().
    bool sounding = false;

    // Plays `clip` from its start (restarting it if it plays). Does nothing while disabled.
    void play();
    // Sets `clip` and plays it.
    void play_clip(const std::string& name);
    // Plays a clip over whatever plays, without changing `clip`; `volume_scale` multiplies
    // the source volume for this sound only.
    void play_one_shot(std::string_view name, float volume_scale = 1.0f);
    // The same at full volume, for calls by name ("play_one_shot" from animation events).
    void play_one_shot_event(const std::string& name) { play_one_shot(name); }
    // Stops the clip and every one-shot.
    void stop();
    // True while the clip or any one-shot of this source plays.
    bool is_playing() const;
    // Seconds into the clip started by play() (0 when it is not playing).
    double time() const;
    // Length in seconds of `clip` at pitch 1 (0 for an unknown clip or without the subsystem).
    float clip_length();

    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class AudioSystem;
    AudioSystem* bind();
    void release();

    AudioSystem* system_ = nullptr;
    std::uint32_t owner_ = 0;
    VoiceId voice_;
    std::string missing_; // last clip name reported missing, so the log says it once
};

} // namespace nt
