/*
 * Drives one object from a controller: a step advances the state machine, delivers what happened,
 * moves the object, then writes bones, IK and object tracks. The machine reports through the
 * listener, which only queues; dispatch() runs the handlers once the machine has finished its
 * call. Binding a controller builds flat tables with one entry per state, and the other methods
 * index them by the layer's base plus the state number. Those tables and the bound asset must
 * change together, which is why code that calls handlers compares the asset afterwards.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/anim_system.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace nt {

// The last two entries expose copies that refresh_dump() keeps up to date, since the live values
// sit inside the state machine.
NT_DESCRIBE(Animator, Component) {
    NT_FIELD(controller);
    NT_FIELD(speed);
    NT_FIELD(apply_root_motion);
    NT_FIELD(animate_off_screen);
    b.state("state", &Animator::state_name_);
    b.state("normalized_time", &Animator::state_time_);
}

void Animator::on_create() {
    // The owner comes before any binding, because bind_asset() already reports state changes
    // through the listener.
    listener_.owner = this;
    // The reserved capacity is also the limit that queue() enforces.
    queue_.reserve(64);
    state_name_.reserve(64);
    system_ = world().subsystem<AnimSystem>();
    if (system_) {
        system_->add(this);
    } else {
        world().log().write("Animator on ", object().path(), ": no animation system in this world");
    }
    // A controller that is already bound wins over the name in the scene field.
    if (!machine_.asset() && !controller.empty()) {
        if (!set_controller(std::string_view(controller)))
            world().log().write("Animator on ", object().path(), ": controller \"", controller, "\" not found");
    }
}

// system_ is already null here when the system was destroyed first.
void Animator::on_destroy() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

// The asset is looked up before anything is touched, so an unknown name leaves the current
// controller running and the field as it was. The system is fetched here too, for calls that come
// before on_create() has set it.
bool Animator::set_controller(std::string_view name) {
    if (!system_) system_ = world().subsystem<AnimSystem>();
    if (!system_) return false;
    const ControllerAsset* asset = system_->controller(world(), name);
    if (!asset) return false;
    if (controller != name) controller = std::string(name);
    bind_asset(asset);
    return true;
}

// Only the pointer is kept, so the asset must outlive the binding. Assets from AnimSystem do, even
// after being replaced by name.
bool Animator::set_controller(const ControllerAsset* asset) {
    if (!asset) return false;
    controller = asset->name;
    bind_asset(asset);
    return true;
}

// Filled by the first step() that has a controller. Until then this is null, bone() returns null,
// and body_position() falls back to the object's own position.
HumanoidRig* Animator::rig() const {
    if (HumanoidRig* r = rig_.get()) return r;
    return nullptr;
}

Transform* Animator::bone(Bone b) const {
    HumanoidRig* r = rig();
    return r ? r->bone(b) : nullptr;
}

Vec3 Animator::body_position() const {
    Transform* hips = bone(Bone::Hips);
    return hips ? hips->position() : transform().position();
}

void Animator::set_body_position(const Vec3& p) {
    if (Transform* hips = bone(Bone::Hips)) hips->set_position(p);
}

// The machine's reports are queued while it switches and delivered by dispatch(), so behaviours
// have been told of the change by the time this returns.
bool Animator::play(NameId state, int layer, float normalized_time) {
    bool ok = machine_.play(state, layer, normalized_time, &listener_);
    dispatch();
    return ok;
}

bool Animator::cross_fade(NameId state, float duration, int layer, float normalized_time) {
    bool ok = machine_.cross_fade(state, duration, layer, normalized_time, &listener_);
    dispatch();
    return ok;
}

void Animator::bind_asset(const ControllerAsset* asset) {
    // the old states end with the old controller
    if (machine_.asset()) {
        // This must come before the machine and the tables change: the exits are filtered and
        // delivered through the old controller's indices and behaviour instances. During a
        // transition both the current and the next state get one.
        for (int l = 0; l < machine_.layer_count(); ++l) {
            AnimStateInfo cur = machine_.current_state(l);
            if (cur.valid()) listener_.on_state_exit(l, cur.state);
            AnimStateInfo next = machine_.next_state(l);
            if (next.valid()) listener_.on_state_exit(l, next.state);
        }
        dispatch();
    }
    // tracked objects go back to rest before the new controller takes them
    for (TrackTarget& t : tracks_)
        if (t.transform && t.object) {
            t.transform->set_local_position(t.rest_position);
            t.transform->set_local_rotation(t.rest_rotation);
            t.transform->set_local_scale(t.rest_scale);
        }
    machine_.bind(asset);
    behaviours_.clear();
    behaviour_first_.clear();
    behaviour_count_.clear();
    layer_state_base_.clear();
    tracks_.clear();
    track_of_.clear();
    layer_targets_.clear();
    has_tracks_ = false;
    int base = 0;
    for (const LayerDef& layer : asset->layers) {
        // Index of the layer's first state in the flat tables. With layers of 3 and 2 states the
        // bases are 0 and 3, so state 1 of layer 1 is entry 3 + 1 = 4.
        layer_state_base_.push_back(base);
        for (const StateDef& s : layer.states) {
            behaviour_first_.push_back(static_cast<int>(behaviours_.size()));
            // Counts the instances really made, not the names listed. For three names of which the
            // second is unknown, the count is 2 and the two instances lie side by side from
            // behaviour_first_.
            int made = 0;
            for (const std::string& name : s.behaviours) {
                std::unique_ptr<StateBehaviour> b = system_ ? system_->make_behaviour(name) : nullptr;
                if (!b) {
                    world().log().write("Animator on ", object().path(), ": state ", s.path, " names unknown behaviour ", name);
                    continue;
                }
                behaviours_.push_back(std::move(b));
                ++made;
            }
            behaviour_count_.push_back(made);
            int track = -1;
            if (!s.track.empty()) {
                // An empty target name means the animator's own object.
                Transform* target = s.track.target.empty() ? &transform() : transform().find(s.track.target);
                if (!target) {
                    world().log().write("Animator on ", object().path(), ": state ", s.path, " animates missing ", s.track.target);
                } else {
                    // States that move the same transform share one entry, so its rest pose is
                    // recorded once. The reset above has already put targets of the previous
                    // controller back, so the values read here are not a half-played animation.
                    for (std::size_t i = 0; i < tracks_.size(); ++i)
                        if (tracks_[i].transform == target) track = static_cast<int>(i);
                    if (track < 0) {
                        TrackTarget t;
                        t.transform = target;
                        t.object = &target->object();
                        t.rest_position = target->local_position();
                        t.rest_rotation = target->local_rotation();
                        t.rest_scale = target->local_scale();
                        track = static_cast<int>(tracks_.size());
                        tracks_.push_back(t);
                    }
                    has_tracks_ = true;
                }
            }
            // Pushed for every state, with -1 for no track, to keep this table in step with
            // behaviour_count_.
            track_of_.push_back(track);
            ++base;
        }
    }
    // Collects, without repeats, the targets that any state of the layer moves. apply_tracks()
    // needs the whole set, because a target must return to rest when the playing state has no
    // track for it.
    layer_targets_.resize(asset->layers.size());
    for (std::size_t l = 0; l < asset->layers.size(); ++l)
        for (std::size_t s = 0; s < asset->layers[l].states.size(); ++s) {
            int t = track_of_[layer_state_base_[l] + s];
            if (t >= 0 && std::find(layer_targets_[l].begin(), layer_targets_[l].end(), t) == layer_targets_[l].end())
                layer_targets_[l].push_back(t);
        }
    for (int l = 0; l < machine_.layer_count(); ++l) {
        AnimStateInfo cur = machine_.current_state(l);
        if (cur.valid()) listener_.on_state_enter(l, cur.state);
    }
    dispatch();
    // No state has index -2, so refresh_dump() rewrites the name even when the new controller
    // starts in the same state number as the old one.
    dumped_state_ = -2;
    refresh_dump();
}

// Lets the listener leave out states without behaviours, so they take no room in the queue. Layers
// outside the table give false.
bool Animator::has_behaviours(int layer, int state) const {
    if (layer < 0 || layer >= static_cast<int>(layer_state_base_.size())) return false;
    int i = layer_state_base_[layer] + state;
    return i >= 0 && i < static_cast<int>(behaviour_count_.size()) && behaviour_count_[i] > 0;
}

// Entries beyond the reserved capacity are dropped, so the vector never reallocates here.
void Animator::queue(Queued q) {
    if (queue_.size() < queue_.capacity()) queue_.push_back(q);
}

// Not filtered by has_behaviours(), because events go to the whole object as messages. Only the
// address of the event is stored, so it has to stay valid until dispatch() has sent it.
void Animator::Listener::on_event(int layer, int state, const EventDef& e) {
    owner->queue({Queued::Event, static_cast<std::uint8_t>(layer), static_cast<std::int16_t>(state), &e});
}
void Animator::Listener::on_state_enter(int layer, int state) {
    if (owner->has_behaviours(layer, state))
        owner->queue({Queued::Enter, static_cast<std::uint8_t>(layer), static_cast<std::int16_t>(state), nullptr});
}
void Animator::Listener::on_state_update(int layer, int state) {
    if (owner->has_behaviours(layer, state))
        owner->queue({Queued::Update, static_cast<std::uint8_t>(layer), static_cast<std::int16_t>(state), nullptr});
}
void Animator::Listener::on_state_exit(int layer, int state) {
    if (owner->has_behaviours(layer, state))
        owner->queue({Queued::Exit, static_cast<std::uint8_t>(layer), static_cast<std::int16_t>(state), nullptr});
}

void Animator::dispatch() {
    // handlers may play states or swap controllers: they only ever append to the queue
    const ControllerAsset* asset = machine_.asset();
    for (std::size_t i = 0; i < queue_.size() && i < 256; ++i) {
        Queued q = queue_[i];
        if (q.kind == Queued::Event) {
            object().send_message(q.event->method_id, q.event->arg);
            if (machine_.asset() != asset) break; // the controller changed under us
            continue;
        }
        int index = layer_state_base_[q.layer] + q.state;
        AnimStateInfo info;
        AnimStateInfo cur = machine_.current_state(q.layer), next = machine_.next_state(q.layer);
        // A state still playing or blending in gets its live info. One that has already been left
        // is described from its definition, so its normalized_time keeps the default value.
        if (cur.state == q.state) info = cur;
        else if (next.state == q.state) info = next;
        else {
            const StateDef& s = asset->layers[q.layer].states[q.state];
            info.name = s.name_id;
            info.path = s.path_id;
            info.tag = s.tag_id;
            info.length = s.length;
            info.loop = s.loop;
            info.state = q.state;
        }
        for (int b = 0; b < behaviour_count_[index]; ++b) {
            StateBehaviour& beh = *behaviours_[behaviour_first_[index] + b];
            if (q.kind == Queued::Enter) beh.on_state_enter(*this, info, q.layer);
            else if (q.kind == Queued::Update) beh.on_state_update(*this, info, q.layer);
            else beh.on_state_exit(*this, info, q.layer);
            // Leaves the behaviour loop; the same test below then leaves the queue loop.
            if (machine_.asset() != asset) break;
        }
        if (machine_.asset() != asset) break;
    }
    // clear() keeps the capacity, which queue() relies on as its limit.
    queue_.clear();
}

// Offers the motion to every enabled component that takes it, not just the first. If at least one
// did, the object is not moved here, as the motion would otherwise be applied twice.
void Animator::apply_root_motion_now() {
    bool taken = false;
    const auto& comps = object().components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c != this && c->active_and_enabled() && c->takes_root_motion()) {
            c->on_root_motion(*this);
            taken = true;
        }
    }
    if (taken || !apply_root_motion) return;
    if (delta_position_ == Vec3(0.0f) && delta_rotation_ == Quat(1, 0, 0, 0)) return;
    Transform& t = transform();
    // The position delta is already in world space and is simply added. The turn is multiplied on
    // the right, so it acts about the object's own axis, and normalizing stops rounding errors
    // from building up over many frames.
    t.set_position_and_rotation(t.position() + delta_position_, glm::normalize(t.rotation() * delta_rotation_));
}

// Writes rest pose plus track offset for each target of each layer. Every write starts from the
// rest pose, so nothing accumulates between frames, and a target used by several layers ends with
// the value of the last one.
void Animator::apply_tracks() {
    for (int l = 0; l < machine_.layer_count(); ++l) {
        StateMachine::LayerView v = machine_.layer_view(l);
        const LayerDef& layer = machine_.asset()->layers[l];
        int base = layer_state_base_[l];
        int cur_track = v.cur >= 0 ? track_of_[base + v.cur] : -1;
        int next_track = v.next >= 0 ? track_of_[base + v.next] : -1;
        for (int ti : layer_targets_[l]) {
            TrackTarget& target = tracks_[ti];
            // The transform is a plain pointer, so it is used only while the object handle is set.
            if (!target.object) continue;
            Vec3 pos(0.0f), scale(1.0f);
            Quat rot(1, 0, 0, 0);
            auto sample = [&](int state, float time, Vec3& p, Quat& r, Vec3& sc) {
                const StateDef& s = layer.states[state];
                // Looping time keeps its fraction, so 2.25 samples at 0.25; other states hold
                // their last frame, so 1.3 samples at 1.
                float t = s.loop ? time - std::floor(time) : std::clamp(time, 0.0f, 1.0f);
                s.track.sample(t, p, r, sc);
            };
            if (cur_track == ti) sample(v.cur, v.cur_time, pos, rot, scale);
            // A side without a track for this target counts as rest, that is offset 0 and scale 1.
            // Fading from an offset of 2 to such a state gives 2 + (0 - 2) * 0.25 = 1.5 at blend
            // 0.25.
            if (v.next >= 0) {
                Vec3 p2(0.0f), s2(1.0f);
                Quat r2(1, 0, 0, 0);
                if (next_track == ti) sample(v.next, v.next_time, p2, r2, s2);
                pos = pos + (p2 - pos) * v.blend;
                scale = scale + (s2 - scale) * v.blend;
                rot = glm::slerp(rot, r2, v.blend);
            }
            target.transform->set_local_position(target.rest_position + pos);
            target.transform->set_local_rotation(target.rest_rotation * rot);
            target.transform->set_local_scale(target.rest_scale * scale);
        }
    }
}

// Runs after the pose is on the bones, since the solvers adjust the bones as posed.
void Animator::run_ik() {
    const ControllerAsset* asset = machine_.asset();
    HumanoidRig* r = rig();
    if (!asset || !r || !r->bound()) return;
    for (int l = 0; l < machine_.layer_count(); ++l) {
        if (!asset->layers[l].ik) continue;
        // Weights are cleared for each IK layer, so a goal counts only if a handler sets its
        // weight again during that layer's on_ik(). Goal and look positions are kept.
        look_ = {};
        goal_weights_.fill(0.0f);
        const auto& comps = object().components();
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c != this && c->active_and_enabled()) c->on_ik(*this, l);
        }
        Vec3 fwd = transform().forward();
        // Rows follow the order of IkGoal, because g indexes both this table and the goals. The
        // first two are legs and pass the object's forward direction to the solver; the arms pass
        // the opposite.
        const Bone limbs[4][3] = {{Bone::ThighL, Bone::ShinL, Bone::FootL},
                                  {Bone::ThighR, Bone::ShinR, Bone::FootR},
                                  {Bone::UpperArmL, Bone::ForearmL, Bone::HandL},
                                  {Bone::UpperArmR, Bone::ForearmR, Bone::HandR}};
        for (int g = 0; g < 4; ++g) {
            if (goal_weights_[g] <= 0) continue;
            Transform* a = r->bone(limbs[g][0]);
            Transform* m = r->bone(limbs[g][1]);
            Transform* e = r->bone(limbs[g][2]);
            if (a && m && e) solve_two_bone(*a, *m, *e, goals_[g], g < 2 ? fwd : -fwd, goal_weights_[g]);
        }
        if (look_.weight > 0)
            solve_look_at(r->bone(Bone::Spine), r->bone(Bone::Chest), r->bone(Bone::Head), look_target_, fwd, look_);
    }
}

// Follows layer 0 only. The time is refreshed on each call, but the path string is copied only
// when the state number changes.
void Animator::refresh_dump() {
    AnimStateInfo cur = machine_.current_state(0);
    state_time_ = cur.normalized_time;
    if (cur.state == dumped_state_) return;
    dumped_state_ = cur.state;
    if (cur.valid()) state_name_ = machine_.asset()->layers[0].states[cur.state].path;
    else state_name_.clear();
}

// Without a controller this does nothing, not even the rig lookup. The lookup happens once, so a
// rig added after it is not found.
void Animator::step(float delta) {
    if (!machine_.asset()) return;
    if (!rig_looked_up_) {
        rig_ = object().get<HumanoidRig>();
        rig_looked_up_ = true;
    }
    HumanoidRig* r = rig();
    // A negative speed counts as 0, so the controller is never run backwards.
    float dt = delta * std::max(0.0f, speed);
    // The unscaled delta is kept, so velocity() is per game second whatever the speed: 0.1 units
    // moved in a step of 0.02 gives 5.
    last_dt_ = delta;
    bool pose_bones = r && r->bound() && (visible_ || animate_off_screen);
    // A null pose means the bones are not written this step; events are still dispatched and root
    // motion is still read.
    machine_.advance(dt, &listener_, pose_bones ? &pose_ : nullptr);
    dispatch();
    if (!machine_.asset()) return;

    float scale = r ? r->scale() : 1.0f;
    // Turns the motion from the object's space into world space and sizes it to the rig. For a rig
    // scale of 2 and an object turned half way round the y axis, (0, 0, 1) becomes (0, 0, -2).
    delta_position_ = transform().rotation() * (machine_.root_delta() * scale);
    float turn = machine_.root_turn_delta();
    delta_rotation_ = turn != 0 ? glm::angleAxis(glm::radians(turn), kUp) : Quat(1, 0, 0, 0);
    // A step of zero time moves nothing and calls no root motion handler. Moving comes before the
    // IK pass, so world space goals are solved from the place where the object ends up.
    if (delta > 0) apply_root_motion_now();

    if (pose_bones) {
        r->apply(pose_);
        run_ik();
    }
    // Outside the bone test, so plain objects keep moving while bone posing is skipped.
    if (has_tracks_) apply_tracks();
    refresh_dump();
}

} // namespace nt
