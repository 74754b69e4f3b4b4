/*
 * Connects a scene object's sound settings to the audio subsystem. A source binds to the subsystem
 * the first time it needs it and receives an owner id that tags every voice it starts. The clip
 * started by play() is also tracked by its own voice id, while one-shots are reachable only
 * through the owner id. Releasing undoes the binding, and stopping silences the voices but keeps
 * it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"

namespace nt {

NT_DESCRIBE(AudioSource, Component) {
    NT_FIELD(clip);
    NT_FIELD(volume);
    NT_FIELD(pitch);
    NT_FIELD(loop);
    NT_FIELD(play_on_start);
    NT_FIELD(spatial_blend);
    NT_FIELD(is_music);
    NT_FIELD(min_distance);
    NT_FIELD(max_distance);
    NT_STATE(sounding);
    b.method("play", &AudioSource::play);
    b.method("stop", &AudioSource::stop);
    b.method("play_clip", &AudioSource::play_clip);
    // Bound to the one-argument wrapper, because play_one_shot itself also takes a volume scale.
    b.method("play_one_shot", &AudioSource::play_one_shot_event);
}

AudioSource::~AudioSource() { release(); }

// A failed lookup is not remembered, so a source used before the subsystem exists can still bind
// on a later call.
AudioSystem* AudioSource::bind() {
    if (system_) return system_;
    auto* sys = world().subsystem<AudioSystem>();
    if (!sys) return nullptr;
    system_ = sys;
    owner_ = sys->attach(*this);
    return system_;
}

void AudioSource::release() {
    if (!system_) return;
    // Detaching must come before owner_ is cleared, since the system uses that id to stop this
    // source's voices. A second call finds no system and returns, which lets both on_destroy and
    // the destructor call this.
    system_->detach(*this);
    system_ = nullptr;
    owner_ = 0;
    voice_ = {};
    sounding = false;
}

void AudioSource::play() {
    if (!enabled() || !object().active_in_hierarchy() || destroyed()) return;
    AudioSystem* sys = bind();
    if (!sys) return;
    // Only the previous main clip is cut off; one-shots under the same owner play on.
    if (voice_) sys->mixer().stop(voice_);
    voice_ = {};
    const SoundClip* c = sys->find_clip(clip);
    if (!c) {
        // One name is remembered, so repeating the same bad name logs once, but two bad names used
        // in turn log each time.
        if (!clip.empty() && missing_ != clip) {
            missing_ = clip;
            world().log().write("audio: ", object().path(), " has no clip named \"", clip, "\"");
        }
        return;
    }
    const StereoGain g = sys->gain_for(*this);
    voice_ = sys->mixer().start(*c, VoiceParams{g.left, g.right, std::clamp(pitch, 0.0f, 4.0f), loop}, owner_);
    if (voice_) sounding = true;
}

void AudioSource::play_clip(const std::string& name) {
    clip = name;
    play();
}

void AudioSource::play_one_shot(std::string_view name, float volume_scale) {
    if (!enabled() || !object().active_in_hierarchy() || destroyed()) return;
    AudioSystem* sys = bind();
    if (!sys) return;
    const SoundClip* c = sys->find_clip(name);
    if (!c) {
        if (!name.empty() && missing_ != name) {
            missing_ = std::string(name);
            world().log().write("audio: ", object().path(), " has no clip named \"", missing_, "\"");
        }
        return;
    }
    const StereoGain g = sys->gain_for(*this);
    // The voice id is not stored, so time() keeps following the main clip. The scale goes to the
    // mixer separately from the gains, so the per-frame gain updates do not erase it.
    VoiceId v = sys->mixer().start(*c, VoiceParams{g.left, g.right, std::clamp(pitch, 0.0f, 4.0f), false}, owner_,
                                   volume_scale);
    if (v) sounding = true;
}

void AudioSource::stop() {
    if (system_ && owner_) system_->mixer().stop_owner(owner_);
    voice_ = {};
    sounding = false;
}

bool AudioSource::is_playing() const {
    // Asks the mixer directly, because the sounding flag catches up with finished voices only at
    // the end of the frame.
    return system_ && owner_ && system_->mixer().owner_playing(owner_);
}

double AudioSource::time() const {
    return system_ && voice_ ? system_->mixer().clip_time(voice_) : 0.0;
}

float AudioSource::clip_length() {
    // Asking for the length can bind the source, which is why this method is not const.
    AudioSystem* sys = bind();
    const SoundClip* c = sys ? sys->find_clip(clip) : nullptr;
    return c ? static_cast<float>(c->duration()) : 0.0f;
}

void AudioSource::on_start() {
    if (play_on_start && !clip.empty()) play();
}

void AudioSource::on_enable() {
    // Covers re-enabling only; a source that has not started yet is left to on_start, so its clip
    // does not begin twice.
    if (started() && play_on_start && !clip.empty()) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { release(); }

void register_audio_components(ComponentRegistry& registry) {
    registry.add<AudioSource>();
    registry.add<AudioListener>();
}

} // namespace nt
