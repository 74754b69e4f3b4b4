#pragma once
// How loud a source plays in each ear: its volume, the listener volume (which music
// ignores) and, for spatial sources, distance attenuation and left-right balance.
#include "engine/core/math.h"

namespace nt {

struct ListenerPose {
    Vec3 position{0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
};

struct SourceLevels {
    float volume = 1.0f;
    bool music = false;           // music ignores the listener volume
    float spatial_blend = 0.0f;   // 0: plain stereo, 1: fully placed in the world
    float min_distance = 1.0f;    // full volume up to here
    float max_distance = 50.0f;   // silent from here on
    Vec3 position{0.0f};
};

struct StereoGain {
    float left = 1.0f;
    float right = 1.0f;
};

// Distance factor: 1 up to min_distance, then min_distance / distance, fading to 0 over
// the last fifth of the way to max_distance.
float distance_attenuation(float distance, float min_distance, float max_distance);

// Gains for one source. Without a listener, spatial sources play as plain stereo.
StereoGain source_gain(const SourceLevels& source, float listener_volume, const ListenerPose* listener);

} // namespace nt
