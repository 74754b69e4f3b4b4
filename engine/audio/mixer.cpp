/*
 * Plays clips through a fixed set of voice slots and sums them into an interleaved stereo buffer.
 * Each voice has two positions: advance() moves the elapsed time, which decides when a sound ends,
 * and mix() moves the sample cursor, which decides what is heard. A mutex guards the slots because
 * the two can run on different threads. Callers hold an index with a generation number, so an id
 * from an earlier use of a slot no longer matches.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace nt {

Mixer::Mixer(MixerConfig config) : config_(config) {
    if (config_.sample_rate <= 0) config_.sample_rate = 48000;
    if (config_.max_voices <= 0) config_.max_voices = 1;
    voices_.resize(static_cast<std::size_t>(config_.max_voices));
}

// Takes no lock itself; callers already hold mutex_. The generation check turns a stale id into
// null, even when its slot is playing something else.
Mixer::Voice* Mixer::find(VoiceId id) {
    if (!id || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.active && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    return const_cast<Mixer*>(this)->find(id);
}

void Mixer::end(Voice& v) {
    v.active = false;
    v.clip = nullptr;
    v.owner = 0;
    // Changing the generation invalidates ids already handed out; zero is skipped on wrapping.
    if (++v.generation == 0) v.generation = 1;
}

VoiceId Mixer::start(const SoundClip& clip, const VoiceParams& params, std::uint32_t owner,
                     float scale) {
    std::lock_guard lock(mutex_);
    Voice* slot = nullptr;
    for (auto& v : voices_)
        if (!v.active) { slot = &v; break; }
    // With every slot busy, the oldest non-looping voice gives way. Loops are not taken, so if all
    // slots loop the new sound is dropped and an empty id returned.
    if (!slot) {
        for (auto& v : voices_)
            if (!v.loop && (!slot || v.order < slot->order)) slot = &v;
        if (!slot) return {};
        end(*slot);
    }
    Voice& v = *slot;
    v.clip = &clip;
    v.owner = owner;
    // A clip with no frames or no valid rate never becomes active, so advance() and mix() can
    // count on a positive length.
    v.active = clip.frames() > 0 && clip.sample_rate > 0;
    if (!v.active) return {};
    v.loop = params.loop;
    v.pitch = std::max(0.0f, params.pitch);
    // Stored apart from the gains, so later gain updates keep a one-shot's own volume.
    v.scale = std::max(0.0f, scale);
    v.gain_left = params.gain_left;
    v.gain_right = params.gain_right;
    v.fresh = true;
    v.cursor = 0;
    v.elapsed = 0;
    v.order = next_order_++;
    // The slot count is fixed at construction, so the offset into the array stays a valid index.
    return VoiceId{static_cast<std::uint32_t>(&v - voices_.data()), v.generation};
}

void Mixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) end(*v);
}

void Mixer::stop_owner(std::uint32_t owner) {
    // Owner 0 marks voices without an owner, so it must not match them as a group.
    if (owner == 0) return;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.active && v.owner == owner) end(v);
}

void Mixer::stop_all() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.active) end(v);
}

void Mixer::set_params(VoiceId voice, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) {
        v->gain_left = params.gain_left;
        v->gain_right = params.gain_right;
        v->pitch = std::max(0.0f, params.pitch);
        v->loop = params.loop;
    }
}

void Mixer::set_owner_params(std::uint32_t owner, float gain_left, float gain_right, float pitch) {
    if (owner == 0) return;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.active && v.owner == owner) {
            v.gain_left = gain_left;
            v.gain_right = gain_right;
            v.pitch = std::max(0.0f, pitch);
        }
}

bool Mixer::playing(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return find(voice) != nullptr;
}

bool Mixer::owner_playing(std::uint32_t owner) const {
    if (owner == 0) return false;
    std::lock_guard lock(mutex_);
    for (const auto& v : voices_)
        if (v.active && v.owner == owner) return true;
    return false;
}

double Mixer::clip_time(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v ? v->elapsed : 0.0;
}

int Mixer::active_voices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& v : voices_) n += v.active ? 1 : 0;
    return n;
}

std::uint64_t Mixer::frames_mixed() const {
    std::lock_guard lock(mutex_);
    return frames_mixed_;
}

void Mixer::advance(double seconds) {
    if (seconds <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (!v.active) continue;
        const double length = v.clip->duration();
        // Pitch scales the time: a one-second clip at pitch 2 ends after half a second, and at
        // pitch 0 it stays where it is.
        v.elapsed += seconds * v.pitch;
        if (v.loop) {
            // The remainder handles a step longer than the clip: 2.5 seconds into a one-second
            // loop becomes 0.5.
            if (v.elapsed >= length) v.elapsed = std::fmod(v.elapsed, length);
        } else if (v.elapsed >= length - 1e-9) {
            end(v);
        }
    }
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    frames_mixed_ += static_cast<std::uint64_t>(frames);
    const float inv_frames = 1.0f / static_cast<float>(frames);
    for (auto& v : voices_) {
        if (!v.active) continue;
        const SoundClip& clip = *v.clip;
        const float* s = clip.samples.data();
        const std::size_t n = clip.frames();
        const double length = static_cast<double>(n);
        // Source samples per output frame: a 22050 Hz clip at pitch 1 in a 48000 Hz mix moves
        // 0.459375 each time.
        const double step = double(v.pitch) * clip.sample_rate / config_.sample_rate;
        const float target_l = v.gain_left * v.scale;
        const float target_r = v.gain_right * v.scale;
        // A new voice starts at its target gains instead of sliding from those the slot's last
        // sound left behind.
        if (v.fresh) {
            v.mix_left = target_l;
            v.mix_right = target_r;
            v.fresh = false;
        }
        // Gains move to their targets across the buffer, so changes do not click.
        const float dl = (target_l - v.mix_left) * inv_frames;
        const float dr = (target_r - v.mix_right) * inv_frames;
        float gl = v.mix_left, gr = v.mix_right;
        double cursor = v.cursor;
        for (int i = 0; i < frames; ++i) {
            if (cursor >= length) {
                // The samples have run out, but the slot stays active and silent until advance()
                // ends it.
                if (!v.loop) break;
                cursor = std::fmod(cursor, length);
            }
            const std::size_t i0 = static_cast<std::size_t>(cursor);
            const float frac = static_cast<float>(cursor - double(i0));
            std::size_t i1 = i0 + 1;
            float next = 0.0f;
            if (i1 < n) next = s[i1];
            else if (v.loop) next = s[0];
            // Linear interpolation: cursor 2.25 takes three quarters of sample 2 and one quarter
            // of sample 3. Past the last sample it blends towards silence, or towards the first
            // sample when looping.
            const float sample = s[i0] + (next - s[i0]) * frac;
            gl += dl;
            gr += dr;
            out[2 * i] += sample * gl;
            out[2 * i + 1] += sample * gr;
            cursor += step;
        }
        // Set to the exact targets, so rounding in the ramp does not build up from buffer to
        // buffer.
        v.mix_left = target_l;
        v.mix_right = target_r;
        v.cursor = cursor;
    }
    // Clamped only after all voices are summed, since several together can exceed the output
    // range.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace nt
