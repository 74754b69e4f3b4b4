#pragma once
// Runs one controller: parameter values, the state of each layer, transitions, events,
// behaviour notifications, root motion and the blended pose. Knows nothing of scene
// objects; the animator component feeds it time and applies what it produces.
#include <array>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/pose_library.h"

namespace nt {

// What a layer is playing, as code reads it back.
struct AnimStateInfo {
    NameId name = 0, path = 0, tag = 0;
    float normalized_time = 0; // counts past 1: whole cycles done + the fraction
    float length = 0;          // seconds of one cycle at the state's own speed
    float speed = 1;
    bool loop = false;
    int state = -1;            // index in the layer, -1 when nothing plays

    // Matches the short name or the full path ("hit1" or "Combo.hit1").
    bool is_name(NameId id) const { return id != 0 && (id == name || id == path); }
    bool is_tag(NameId id) const { return id != 0 && id == tag; }
    bool valid() const { return state >= 0; }
};

// Receives what happened during an advance, in order.
class AnimListener {
public:
    virtual ~AnimListener() = default;
    virtual void on_event(int /*layer*/, int /*state*/, const EventDef&) {}
    virtual void on_state_enter(int /*layer*/, int /*state*/) {}
    virtual void on_state_update(int /*layer*/, int /*state*/) {}
    virtual void on_state_exit(int /*layer*/, int /*state*/) {}
};

class StateMachine {
public:
    static constexpr int kMaxLayers = 8;

    // Starts every layer in its default state. Parameters with the same name and type keep
    // their values across a change of controller; the others start at their defaults.
    void bind(const ControllerAsset* asset);
    const ControllerAsset* asset() const { return asset_; }

    // --- parameters (ids are hash_name of the parameter name) ---
    int param_index(NameId id) const { return asset_ ? asset_->find_param(id) : -1; }
    bool has_param(NameId id) const { return param_index(id) >= 0; }
    bool set_bool(NameId id, bool v);
    bool set_int(NameId id, int v);
    bool set_float(NameId id, float v);
    // Moves the value towards `target` as a critically damped spring with `damp_time`.
    bool set_float(NameId id, float target, float damp_time, float dt);
    bool set_trigger(NameId id);
    bool reset_trigger(NameId id);
    bool get_bool(NameId id) const;
    int get_int(NameId id) const;
    float get_float(NameId id) const;
    float value_at(int index) const { return values_[index]; }

    // --- layers and states ---
    int layer_count() const { return asset_ ? static_cast<int>(asset_->layers.size()) : 0; }
    int layer_index(NameId id) const;
    float layer_weight(int layer) const;
    void set_layer_weight(int layer, float w);
    AnimStateInfo current_state(int layer) const;
    AnimStateInfo next_state(int layer) const; // invalid unless in transition
    bool in_transition(int layer) const;
    // Progress of the running transition, 0..1.
    float transition_progress(int layer) const;
    // Switches at once; normalized_time < 0 keeps nothing and starts at 0. False if no such state.
    bool play(NameId state, int layer = 0, float normalized_time = 0, AnimListener* listener = nullptr);
    bool cross_fade(NameId state, float duration, int layer = 0, float normalized_time = 0,
                    AnimListener* listener = nullptr);

    // --- the step ---
    // Advances by dt seconds already scaled by the animator speed. With dt = 0 nothing moves,
    // no event fires and no transition starts. Writes the layer poses when `pose` is set.
    void advance(float dt, AnimListener* listener, Pose* pose);

    // Root motion of the last advance, in the object's own frame (layer 0 only).
    const Vec3& root_delta() const { return root_delta_; }
    float root_turn_delta() const { return root_turn_; } // degrees about the up axis
    // Blend weight of the child `i` of layer `layer`'s current state (for tests and tools).
    float blend_weight(int layer, int child) const;

    // What a layer plays now, for object tracks: states, normalized times and the share of
    // the destination (0 outside a transition).
    struct LayerView {
        int cur = -1, next = -1;
        float cur_time = 0, next_time = 0, blend = 0;
    };
    LayerView layer_view(int layer) const;

private:
    struct Playing {
        int state = -1;
        float time = 0;       // normalized
        float prev = 0;
        bool fresh = true;    // events at the very start time still fire
        std::array<float, 16> weights{};
        float length = 1;     // blended length of the current frame
    };
    struct LayerRun {
        Playing cur, next;
        bool transitioning = false;
        float elapsed = 0, duration = 0;
        float weight = 1;
    };

    const StateDef& state_def(int layer, int s) const { return asset_->layers[layer].states[s]; }
    void compute_weights(const StateDef& s, Playing& p) const;
    float effective_speed(const StateDef& s) const;
    void step_playing(int layer, Playing& p, float dt, AnimListener* listener);
    bool condition_holds(const Condition& c) const;
    void start_transition(int layer, const TransitionDef& t, AnimListener* listener);
    void enter(int layer, Playing& p, int state, float offset);
    void sample(int layer, const Playing& p, PoseSample& out, bool with_pose);
    bool try_transitions(int layer, AnimListener* listener);
    float curve_value(int layer, const Playing& p, int param) const;
    void apply_curves();

    const ControllerAsset* asset_ = nullptr;
    std::vector<float> values_;
    std::vector<float> velocities_; // damped floats
    std::array<LayerRun, kMaxLayers> layers_{};
    Vec3 root_delta_{0.0f};
    float root_turn_ = 0;
    PoseSample scratch_a_, scratch_b_, scratch_c_;
    Pose layer_pose_;
};

// Critically damped approach of `current` to `target`; `velocity` carries between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt);

} // namespace nt
