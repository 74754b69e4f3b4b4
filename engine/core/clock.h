#pragma once
// Game time. Scaled time drives frame handlers, timed calls, routines and physics steps.

namespace nt {

struct Clock {
    float time_scale = 1.0f;
    // Set while something covers the whole game (one owner at a time): game time stands still
    // whatever the time scale, and the time scale is left as the game set it.
    bool held = false;
    float fixed_step = 0.02f;     // seconds of game time per physics step
    float max_frame_time = 0.25f; // longest game time one frame may advance

    // Updated by the world each frame.
    double time = 0;              // game seconds since the world started
    double unscaled_time = 0;     // real seconds since the world started
    double fixed_time = 0;        // game time of the last physics step
    float delta = 0;              // game seconds of this frame (scaled)
    float unscaled_delta = 0;     // real seconds of this frame
    long long frame = 0;          // frames completed
    double scene_time = 0;        // game seconds since the running scene loaded
    bool in_physics_step = false;

    // Delta a handler should use: the fixed step inside physics, else the frame delta.
    float current_delta() const { return in_physics_step ? fixed_step : delta; }
};

} // namespace nt
