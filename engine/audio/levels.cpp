/*
 * Turns a source's settings and the listener's pose into left and right gains, scaling by volume,
 * then distance, then balance.
 */
#include "engine/audio/levels.h"

#include <algorithm>
#include <cmath>

namespace nt {

float distance_attenuation(float distance, float min_distance, float max_distance) {
    // Kept above zero, or the ratio below would silence every distance beyond it.
    min_distance = std::max(min_distance, 0.01f);
    max_distance = std::max(max_distance, min_distance);
    if (distance <= min_distance) return 1.0f;
    if (distance >= max_distance) return 0.0f;
    float a = min_distance / distance;
    // With distances 1 and 50 the fade starts at 40.2; at 45 the factor is 1/45 times 4.9...
    // shortened by 5/9.8, about 0.011.
    const float fade_start = max_distance - 0.2f * (max_distance - min_distance);
    if (distance > fade_start) a *= (max_distance - distance) / (max_distance - fade_start);
    return a;
}

StereoGain source_gain(const SourceLevels& s, float listener_volume, const ListenerPose* listener) {
    float gain = std::max(0.0f, s.volume);
    if (!s.music) gain *= std::clamp(listener_volume, 0.0f, 1.0f);
    const float blend = std::clamp(s.spatial_blend, 0.0f, 1.0f);
    if (blend <= 0.0f || !listener) return {gain, gain};

    const Vec3 offset = s.position - listener->position;
    const float distance = glm::length(offset);
    const float att = distance_attenuation(distance, s.min_distance, s.max_distance);
    // Blends between no attenuation and full: blend 0.5 with att 0.5 gives 0.75.
    gain *= 1.0f + blend * (att - 1.0f);

    // Balance: a sound on the listener's right is quieter in the left ear, and the reverse.
    float pan = 0.0f;
    if (distance > 1e-4f) pan = std::clamp(glm::dot(offset / distance, listener->right), -1.0f, 1.0f);
    // Capped at 0.8, so a sound fully to the right still reaches the left ear at 0.2.
    pan *= blend * 0.8f;
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

} // namespace nt
