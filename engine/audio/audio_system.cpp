/*
 * Owns the mixer and the output device and keeps the attached sources and listeners in step with
 * them. The device thread enters only through the render callback, which pulls samples from the
 * mixer. On the game side, each frame end advances playing time, clears finished sources and
 * pushes fresh gains for those still sounding. Sources and listeners are held as raw pointers, so
 * they must detach before they die, and the destructor clears their pointers back to the system.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include <SDL.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace nt {

namespace {

void render_callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    // SDL counts bytes, the mixer counts stereo frames of two 4-byte floats: 8192 bytes are 1024
    // frames.
    mixer->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace

AudioSystem::AudioSystem(World& world, AudioConfig config)
    : world_(world),
      config_(std::move(config)),
      clips_(config_.clips ? config_.clips : std::make_shared<const ClipBank>()),
      mixer_(MixerConfig{config_.sample_rate, config_.max_voices}) {
    // Opened last, once mixer_ exists, because the callback may run as soon as the device is
    // unpaused.
    if (config_.open_device && !world.headless()) open_device(world);
}

AudioSystem::~AudioSystem() {
    // The device closes before anything else is torn down, because its callback reads mixer_.
    if (device_) SDL_CloseAudioDevice(device_); // waits for a running callback
    device_ = 0;
    if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Sources may outlive the system; with these pointers cleared, their later release() or stop()
    // does not reach into it.
    for (AudioSource* s : sources_) {
        s->system_ = nullptr;
        s->owner_ = 0;
        s->voice_ = {};
        s->sounding = false;
    }
    for (AudioListener* l : listeners_) l->system_ = nullptr;
}

void AudioSystem::open_device(World& world) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        world.log().write("audio: no sound device (", SDL_GetError(), "); playing silently");
        return;
    }
    // Set before the device is opened, so the destructor balances the SDL initialisation even if
    // opening fails.
    audio_initialised_ = true;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = mixer_.sample_rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &render_callback;
    want.userdata = &mixer_;
    // No allowed changes: SDL converts to what the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        world.log().write("audio: cannot open the sound device (", SDL_GetError(), "); playing silently");
        return;
    }
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
}

void AudioSystem::use_clips(std::shared_ptr<const ClipBank> clips) {
    mixer_.stop_all(); // under the mixer's lock: the device thread lets go of the old samples
    for (AudioSource* s : sources_) {
        s->sounding = false;
        s->voice_ = {};
    }
    // Replaced only after the voices have stopped, since they point straight at clips in the old
    // bank, which may be freed here.
    clips_ = clips ? std::move(clips) : std::make_shared<const ClipBank>();
}

void AudioSystem::set_listener_volume(float volume) {
    listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

// Listeners are tried in the order they attached, so with two active ones the earlier wins, and
// disabling it hands over to the next.
AudioListener* AudioSystem::listener() const {
    for (AudioListener* l : listeners_)
        if (l->active_and_enabled()) return l;
    return nullptr;
}

bool AudioSystem::listener_pose(ListenerPose& out) const {
    AudioListener* l = listener();
    if (!l) return false;
    out.position = l->transform().position();
    out.right = l->transform().right();
    return true;
}

StereoGain AudioSystem::gain_for(const AudioSource& s) const {
    SourceLevels levels;
    levels.volume = s.volume;
    levels.music = s.is_music;
    levels.spatial_blend = s.spatial_blend;
    levels.min_distance = s.min_distance;
    levels.max_distance = s.max_distance;
    ListenerPose pose;
    // The listener is looked up only for spatial sources; a null pose makes source_gain return
    // plain stereo.
    const bool heard = s.spatial_blend > 0 && listener_pose(pose);
    if (heard) levels.position = s.transform().position();
    return source_gain(levels, listener_volume_, heard ? &pose : nullptr);
}

std::uint32_t AudioSystem::attach(AudioSource& source) {
    sources_.push_back(&source);
    std::uint32_t id = next_owner_++;
    // Zero means no owner, so the counter skips it on wrapping: after 4294967295 comes 1.
    if (next_owner_ == 0) next_owner_ = 1;
    return id;
}

void AudioSystem::detach(AudioSource& source) {
    if (source.owner_) mixer_.stop_owner(source.owner_);
    std::erase(sources_, &source);
}

void AudioSystem::attach(AudioListener& listener) {
    // Listeners attach on every enabling, so a repeat must not add a second entry.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void AudioSystem::detach(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::end_frame(World& world) {
    // Time moves first, so a voice that ends in this frame is noticed by the check below in the
    // same pass.
    mixer_.advance(world.clock().unscaled_delta);
    for (AudioSource* s : sources_) {
        if (!s->sounding) continue;
        if (!mixer_.owner_playing(s->owner_)) {
            s->sounding = false;
            s->voice_ = {};
            continue;
        }
        const StereoGain g = gain_for(*s);
        mixer_.set_owner_params(s->owner_, g.left, g.right, s->pitch);
        // The owner-wide call leaves looping alone because one-shots must not loop; only the main
        // clip takes the loop flag. If that clip has ended while a one-shot plays on, its old id
        // matches nothing and this has no effect.
        if (s->voice_) mixer_.set_params(s->voice_, VoiceParams{g.left, g.right, s->pitch, s->loop});
    }
}

void set_listener_volume(World& world, float volume) {
    if (auto* a = world.subsystem<AudioSystem>()) a->set_listener_volume(volume);
}

float listener_volume(World& world) {
    auto* a = world.subsystem<AudioSystem>();
    return a ? a->listener_volume() : 1.0f;
}

} // namespace nt
