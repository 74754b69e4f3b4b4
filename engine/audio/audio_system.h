#pragma once
// The audio subsystem: the clip bank, the mixer, the output device and the listener volume.
//
//   auto& audio = world.add_subsystem<nt::AudioSystem>(world);           // no clips yet
//   auto& audio = world.add_subsystem<nt::AudioSystem>(world, config);   // or a shared bank
//   audio.use_clips(nt::make_clip_bank(recipes));                         // engine/audio/synth.h
//
// Playing time is the game's real frame time: at the end of every frame each voice moves
// on by the frame's unscaled delta, in headless runs as with a device, so "is playing"
// reads the same in both (sounds keep playing while the time scale is 0, as a paused
// game's music must). The device thread only renders; it never decides when a sound ends.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/levels.h"
#include "engine/audio/mixer.h"
#include "engine/core/subsystem.h"

namespace nt {

class World;
class AudioSource;
class AudioListener;

struct AudioConfig {
    std::shared_ptr<const ClipBank> clips; // empty: no clips until use_clips
    bool open_device = true;               // headless worlds never open one
    int sample_rate = 48000;
    int max_voices = 64;
};

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(World& world, AudioConfig config = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    const ClipBank& clips() const { return *clips_; }
    std::shared_ptr<const ClipBank> shared_clips() const { return clips_; }
    const SoundClip* find_clip(std::string_view name) const { return clips_->find(name); }
    // Takes another bank; every voice stops first, so nothing plays from the old one.
    void use_clips(std::shared_ptr<const ClipBank> clips);

    // The overall sound volume in [0, 1]; music sources ignore it.
    float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float volume);

    // The listener in use: the first enabled one, or none.
    AudioListener* listener() const;
    bool listener_pose(ListenerPose& out) const;

    bool device_open() const { return device_ != 0; }
    Mixer& mixer() { return mixer_; }

    void end_frame(World& world) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    std::uint32_t attach(AudioSource& source);
    void detach(AudioSource& source);
    void attach(AudioListener& listener);
    void detach(AudioListener& listener);
    StereoGain gain_for(const AudioSource& source) const;
    void open_device(World& world);

    World& world_;
    AudioConfig config_;
    std::shared_ptr<const ClipBank> clips_;
    Mixer mixer_;
    std::uint32_t device_ = 0;
    bool audio_initialised_ = false;
    float listener_volume_ = 1.0f;
    std::uint32_t next_owner_ = 1;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

// Sets the overall sound volume of a world (does nothing without the audio subsystem).
void set_listener_volume(World& world, float volume);
float listener_volume(World& world);

} // namespace nt
