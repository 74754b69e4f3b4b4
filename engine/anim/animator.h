#pragma once
// The animator component: runs a controller on its object, poses the object's humanoid rig
// (or moves plain objects by the states' tracks), fires animation events as messages to the
// object's components, hands out root motion and runs the IK pass of each IK layer.
//
//   using namespace nt::literals;
//   a.set_float("AxisY"_id, v, 0.15f, dt);          // damped
//   if (a.current_state().is_tag("Evade"_id)) ...
//   if (a.current_state().is_name("Combo.hit1"_id) && a.current_state().normalized_time > 0.4f) ...
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ik.h"
#include "engine/anim/pose.h"
#include "engine/anim/state_behaviour.h"
#include "engine/anim/state_machine.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace nt {

class AnimSystem;
class HumanoidRig;

enum class IkGoal : std::uint8_t { LeftFoot, RightFoot, LeftHand, RightHand, Count };

class Animator : public Component {
    NT_COMPONENT(Animator)
public:
    // Scene fields.
    std::string controller;         // name in content/controllers/
    float speed = 1;                // 0 freezes the pose and the clock
    bool apply_root_motion = true;  // move the object when no component takes the motion
    bool animate_off_screen = true; // false: skip posing the bones while invisible

    // --- controller ---
    // Swaps to the named controller; false (and nothing changes) when it does not exist.
    bool set_controller(std::string_view name);
    bool set_controller(const ControllerAsset* asset);
    const ControllerAsset* controller_asset() const { return machine_.asset(); }
    bool has_controller() const { return machine_.asset() != nullptr; }

    // --- parameters ---
    void set_bool(NameId id, bool v) { machine_.set_bool(id, v); }
    void set_int(NameId id, int v) { machine_.set_int(id, v); }
    void set_float(NameId id, float v) { machine_.set_float(id, v); }
    void set_float(NameId id, float v, float damp_time, float dt) { machine_.set_float(id, v, damp_time, dt); }
    void set_trigger(NameId id) { machine_.set_trigger(id); }
    void reset_trigger(NameId id) { machine_.reset_trigger(id); }
    bool get_bool(NameId id) const { return machine_.get_bool(id); }
    int get_int(NameId id) const { return machine_.get_int(id); }
    float get_float(NameId id) const { return machine_.get_float(id); }
    bool has_parameter(NameId id) const { return machine_.has_param(id); }
    // By name, for code that runs rarely.
    void set_bool(std::string_view name, bool v) { set_bool(hash_name(name), v); }
    void set_int(std::string_view name, int v) { set_int(hash_name(name), v); }
    void set_float(std::string_view name, float v) { set_float(hash_name(name), v); }
    void set_trigger(std::string_view name) { set_trigger(hash_name(name)); }
    bool get_bool(std::string_view name) const { return get_bool(hash_name(name)); }

    // --- states ---
    AnimStateInfo current_state(int layer = 0) const { return machine_.current_state(layer); }
    AnimStateInfo next_state(int layer = 0) const { return machine_.next_state(layer); }
    bool in_transition(int layer = 0) const { return machine_.in_transition(layer); }
    bool play(NameId state, int layer = 0, float normalized_time = 0);
    bool play(std::string_view state, int layer = 0, float normalized_time = 0) {
        return play(hash_name(state), layer, normalized_time);
    }
    bool cross_fade(NameId state, float duration, int layer = 0, float normalized_time = 0);
    int layer_count() const { return machine_.layer_count(); }
    float layer_weight(int layer) const { return machine_.layer_weight(layer); }
    void set_layer_weight(int layer, float w) { machine_.set_layer_weight(layer, w); }
    const StateMachine& machine() const { return machine_; }

    // --- root motion of the last frame (world space) ---
    const Vec3& delta_position() const { return delta_position_; }
    const Quat& delta_rotation() const { return delta_rotation_; }
    Vec3 velocity() const { return last_dt_ > 0 ? delta_position_ / last_dt_ : Vec3(0.0f); }

    // --- IK, for the components' IK handlers ---
    void set_look_at_position(const Vec3& p) { look_target_ = p; }
    void set_look_at_weight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f) {
        look_ = {weight, body, head, eyes, clamp};
    }
    void set_ik_position(IkGoal g, const Vec3& p) { goals_[static_cast<int>(g)] = p; }
    void set_ik_position_weight(IkGoal g, float w) { goal_weights_[static_cast<int>(g)] = w; }
    Vec3 ik_position(IkGoal g) const { return goals_[static_cast<int>(g)]; }
    float ik_position_weight(IkGoal g) const { return goal_weights_[static_cast<int>(g)]; }
    // The hips in world space as posed this frame; setting moves the whole body.
    Vec3 body_position() const;
    void set_body_position(const Vec3& p);
    Transform* bone(Bone b) const;
    HumanoidRig* rig() const;

    // --- visibility (from the renderer) ---
    void on_visible() override { visible_ = true; }
    void on_invisible() override { visible_ = false; }
    bool visible() const { return visible_; }

    void on_create() override;
    void on_destroy() override;

    // One animation step of `delta` game seconds; the AnimSystem calls it in frame phase 6.
    void step(float delta);

private:
    friend class AnimSystem;
    struct Queued {
        enum Kind : std::uint8_t { Event, Enter, Update, Exit } kind;
        std::uint8_t layer;
        std::int16_t state;
        const EventDef* event;
    };
    struct Listener : AnimListener {
        Animator* owner = nullptr;
        void on_event(int layer, int state, const EventDef& e) override;
        void on_state_enter(int layer, int state) override;
        void on_state_update(int layer, int state) override;
        void on_state_exit(int layer, int state) override;
    };
    struct TrackTarget {
        Transform* transform = nullptr;
        ObjRef object;
        Vec3 rest_position{0.0f};
        Quat rest_rotation{1, 0, 0, 0};
        Vec3 rest_scale{1.0f};
    };

    void bind_asset(const ControllerAsset* asset);
    void dispatch();
    void apply_root_motion_now();
    void apply_tracks();
    void run_ik();
    void queue(Queued q);
    bool has_behaviours(int layer, int state) const;
    void refresh_dump();

    StateMachine machine_;
    Listener listener_;
    AnimSystem* system_ = nullptr;
    CompRef<HumanoidRig> rig_;
    bool rig_looked_up_ = false;
    Pose pose_;
    std::vector<Queued> queue_;
    // behaviours per (layer, state): offsets into behaviours_
    std::vector<int> behaviour_first_, behaviour_count_;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours_;
    std::vector<int> layer_state_base_;
    // object tracks per (layer, state)
    std::vector<TrackTarget> tracks_;
    std::vector<int> track_of_;                  // per (layer, state): index in tracks_ or -1
    std::vector<std::vector<int>> layer_targets_; // per layer: the tracks it animates
    bool has_tracks_ = false;

    Vec3 delta_position_{0.0f};
    Quat delta_rotation_{1, 0, 0, 0};
    float last_dt_ = 0;
    bool visible_ = true;

    LookAtWeights look_;
    Vec3 look_target_{0.0f};
    std::array<Vec3, 4> goals_{};
    std::array<float, 4> goal_weights_{};
    Vec3 body_offset_{0.0f};
    bool body_moved_ = false;

    // working state for the dump
    std::string state_name_;
    float state_time_ = 0;
    int dumped_state_ = -2;
};

} // namespace nt
