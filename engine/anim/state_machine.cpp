/*
 * Turns parameter values and elapsed time into state changes, listener calls, root motion and a
 * blended pose for the layers of a bound controller. bind() fills the parameters and enters the
 * default states; after that advance() steps a layer's playing states, finishes or starts a fade,
 * then samples the result, with layer 0 alone supplying root motion. Parameters of every type
 * share one float array that conditions, speeds and blend weights read. Curves write to it after
 * the last layer, so stepping sees their values on the next advance. The asset is held by pointer
 * and must stay alive while bound.
 */
#include "engine/anim/state_machine.h"

#include <algorithm>
#include <cmath>

namespace nt {

namespace {

float frac(float x) { return x - std::floor(x); }
// Eases a linear fade so that it starts and ends with zero slope: 0.25 gives about 0.156, while
// 0.5 stays 0.5.
float smooth01(float x) {
    x = x < 0 ? 0 : (x > 1 ? 1 : x);
    return x * x * (3 - 2 * x);
}

} // namespace

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
    if (dt <= 0) return current;
    smooth_time = std::max(0.0001f, smooth_time);
    float omega = 2.0f / smooth_time;
    float x = omega * dt;
    // Approximates exp(-x) and stays stable for large steps. With smooth_time 0.2 and dt 0.1,
    // omega is 10, x is 1 and decay about 0.368; a value at rest on 0 with target 1 then moves to
    // about 0.263 with velocity 3.68.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // never overshoot the target
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

// The outgoing asset is read while parameters are matched, so it must still be alive during this
// call. Binding null drops the values, and a later bind then starts from defaults. No listener is
// told about the states left or entered here.
void StateMachine::bind(const ControllerAsset* asset) {
    const ControllerAsset* old = asset_;
    std::vector<float> old_values = std::move(values_);
    asset_ = asset;
    values_.clear();
    velocities_.clear();
    layers_ = {};
    root_delta_ = Vec3(0.0f);
    root_turn_ = 0;
    if (!asset_) return;
    values_.resize(asset_->params.size());
    velocities_.assign(asset_->params.size(), 0.0f);
    for (std::size_t i = 0; i < asset_->params.size(); ++i) {
        const ParamDef& p = asset_->params[i];
        values_[i] = p.default_value;
        if (old) {
            int j = old->find_param(p.id);
            if (j >= 0 && old->params[j].type == p.type && j < static_cast<int>(old_values.size())) values_[i] = old_values[j];
        }
    }
    for (int l = 0; l < layer_count() && l < kMaxLayers; ++l) {
        LayerRun& L = layers_[l];
        L.weight = asset_->layers[l].weight;
        // Entering a state computes its blend weights from values_, so the parameters have to be
        // in place before this loop.
        enter(l, L.cur, asset_->layers[l].default_state, 0);
    }
}

// ---------------------------------------------------------------- parameters

bool StateMachine::set_bool(NameId id, bool v) {
    int i = param_index(id);
    if (i < 0) return false;
    values_[i] = v ? 1.0f : 0.0f;
    return true;
}

bool StateMachine::set_int(NameId id, int v) {
    int i = param_index(id);
    if (i < 0) return false;
    values_[i] = static_cast<float>(v);
    return true;
}

bool StateMachine::set_float(NameId id, float v) {
    int i = param_index(id);
    if (i < 0) return false;
    values_[i] = v;
    velocities_[i] = 0;
    return true;
}

bool StateMachine::set_float(NameId id, float target, float damp_time, float dt) {
    int i = param_index(id);
    if (i < 0) return false;
    // The velocity is kept per parameter between calls, so call this once per frame with that
    // frame's dt. A dt of 0 leaves both value and velocity alone.
    values_[i] = smooth_damp(values_[i], target, velocities_[i], damp_time, dt);
    return true;
}

bool StateMachine::set_trigger(NameId id) {
    int i = param_index(id);
    if (i < 0) return false;
    values_[i] = 1;
    return true;
}

bool StateMachine::reset_trigger(NameId id) {
    int i = param_index(id);
    if (i < 0) return false;
    values_[i] = 0;
    return true;
}

bool StateMachine::get_bool(NameId id) const {
    int i = param_index(id);
    return i >= 0 && values_[i] != 0;
}

int StateMachine::get_int(NameId id) const {
    int i = param_index(id);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}

float StateMachine::get_float(NameId id) const {
    int i = param_index(id);
    return i >= 0 ? values_[i] : 0.0f;
}

// ---------------------------------------------------------------- layers

int StateMachine::layer_index(NameId id) const {
    for (int l = 0; l < layer_count(); ++l)
        if (asset_->layers[l].id == id) return l;
    return -1;
}

float StateMachine::layer_weight(int layer) const {
    return layer >= 0 && layer < layer_count() ? layers_[layer].weight : 0.0f;
}

void StateMachine::set_layer_weight(int layer, float w) {
    if (layer >= 0 && layer < layer_count()) layers_[layer].weight = std::clamp(w, 0.0f, 1.0f);
}

AnimStateInfo StateMachine::current_state(int layer) const {
    AnimStateInfo info;
    if (layer < 0 || layer >= layer_count()) return info;
    const Playing& p = layers_[layer].cur;
    if (p.state < 0) return info;
    const StateDef& s = state_def(layer, p.state);
    info.name = s.name_id;
    info.path = s.path_id;
    info.tag = s.tag_id;
    info.normalized_time = p.time;
    info.length = p.length;
    info.speed = effective_speed(s);
    info.loop = s.loop;
    info.state = p.state;
    return info;
}

AnimStateInfo StateMachine::next_state(int layer) const {
    AnimStateInfo info;
    // After a fade ends, next still holds its old data, so the transitioning flag decides here and
    // not the state index.
    if (!in_transition(layer)) return info;
    const Playing& p = layers_[layer].next;
    const StateDef& s = state_def(layer, p.state);
    info.name = s.name_id;
    info.path = s.path_id;
    info.tag = s.tag_id;
    info.normalized_time = p.time;
    info.length = p.length;
    info.speed = effective_speed(s);
    info.loop = s.loop;
    info.state = p.state;
    return info;
}

bool StateMachine::in_transition(int layer) const {
    return layer >= 0 && layer < layer_count() && layers_[layer].transitioning;
}

float StateMachine::transition_progress(int layer) const {
    if (!in_transition(layer)) return 0;
    const LayerRun& L = layers_[layer];
    return L.duration > 0 ? std::min(1.0f, L.elapsed / L.duration) : 1.0f;
}

float StateMachine::blend_weight(int layer, int child) const {
    if (layer < 0 || layer >= layer_count() || child < 0 || child >= 16) return 0;
    return layers_[layer].cur.weights[child];
}

StateMachine::LayerView StateMachine::layer_view(int layer) const {
    LayerView v;
    if (layer < 0 || layer >= layer_count()) return v;
    const LayerRun& L = layers_[layer];
    v.cur = L.cur.state;
    v.cur_time = L.cur.time;
    if (L.transitioning) {
        v.next = L.next.state;
        v.next_time = L.next.time;
        v.blend = smooth01(transition_progress(layer));
    }
    return v;
}

// Resets the whole slot. time and prev start equal and fresh is set, so the first forward step
// also fires events placed exactly at the offset. A negative state leaves the slot empty with zero
// weights.
void StateMachine::enter(int layer, Playing& p, int state, float offset) {
    p = Playing{};
    p.state = state;
    p.time = p.prev = std::max(0.0f, offset);
    p.fresh = true;
    if (state >= 0) compute_weights(state_def(layer, state), p);
}

bool StateMachine::play(NameId id, int layer, float normalized_time, AnimListener* listener) {
    if (layer < 0 || layer >= layer_count()) return false;
    int s = asset_->layers[layer].find_state(id);
    if (s < 0) return false;
    LayerRun& L = layers_[layer];
    if (listener) {
        // Exits are reported before anything changes, incoming side first. Playing the current
        // state again restarts it and gives both an exit and an enter.
        if (L.transitioning) listener->on_state_exit(layer, L.next.state);
        if (L.cur.state >= 0) listener->on_state_exit(layer, L.cur.state);
    }
    L.transitioning = false;
    enter(layer, L.cur, s, normalized_time);
    if (listener) listener->on_state_enter(layer, s);
    return true;
}

bool StateMachine::cross_fade(NameId id, float duration, int layer, float normalized_time, AnimListener* listener) {
    if (duration <= 0) return play(id, layer, normalized_time, listener);
    if (layer < 0 || layer >= layer_count()) return false;
    int s = asset_->layers[layer].find_state(id);
    if (s < 0) return false;
    TransitionDef t;
    t.to = s;
    t.duration = duration;
    t.offset = normalized_time;
    start_transition(layer, t, listener);
    return true;
}

// ---------------------------------------------------------------- stepping

float StateMachine::effective_speed(const StateDef& s) const {
    float v = s.speed;
    if (s.speed_param >= 0) v *= values_[s.speed_param];
    return v;
}

void StateMachine::compute_weights(const StateDef& s, Playing& p) const {
    p.weights.fill(0.0f);
    const Motion& m = s.motion;
    const std::size_t n = m.children.size();
    if (m.kind == MotionKind::Blend1D) {
        float x = values_[m.param_x];
        // The search needs children sorted by rising position. Outside their range the end child
        // takes all the weight. With children at 0, 2 and 6, a value of 3 lies between the last
        // two at t = 0.25, giving weights 0, 0.75 and 0.25.
        if (x <= m.children.front().position.x) {
            p.weights[0] = 1;
        } else if (x >= m.children.back().position.x) {
            p.weights[n - 1] = 1;
        } else {
            for (std::size_t i = 0; i + 1 < n; ++i) {
                float a = m.children[i].position.x, b = m.children[i + 1].position.x;
                if (x >= a && x < b) {
                    float t = b > a ? (x - a) / (b - a) : 0.0f;
                    p.weights[i] = 1 - t;
                    p.weights[i + 1] = t;
                    break;
                }
            }
        }
    } else if (m.kind == MotionKind::Blend2D) {
        // gradient-band interpolation over the children's positions
        Vec2 at(values_[m.param_x], values_[m.param_y]);
        float total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Vec2 pi = m.children[i].position;
            // h is 1 at the child's own position and drops to 0 level with another child, the
            // tightest limit winning. With children at (0,0) and (1,0) and the point at (0.25,0),
            // the two get 0.75 and 0.25.
            float h = 1;
            for (std::size_t j = 0; j < n && h > 0; ++j) {
                if (j == i) continue;
                Vec2 pij = m.children[j].position - pi;
                float len2 = glm::dot(pij, pij);
                if (len2 <= 1e-8f) continue;
                h = std::min(h, 1 - glm::dot(at - pi, pij) / len2);
            }
            h = std::max(0.0f, h);
            p.weights[i] = h;
            total += h;
        }
        // Bands of several children can overlap, so the weights are scaled to sum to 1. When no
        // band covers the point, the nearest child takes it all and a pose still comes out.
        if (total > 1e-6f) {
            for (std::size_t i = 0; i < n; ++i) p.weights[i] /= total;
        } else {
            std::size_t best = 0;
            float best_d = 1e30f;
            for (std::size_t i = 0; i < n; ++i) {
                Vec2 d = m.children[i].position - at;
                if (glm::dot(d, d) < best_d) { best_d = glm::dot(d, d); best = i; }
            }
            p.weights[best] = 1;
        }
    } else {
        p.weights[0] = 1;
    }
    if (m.kind == MotionKind::Blend1D || m.kind == MotionKind::Blend2D) {
        // A blended cycle lasts the weighted mean of the children's cycles: 1.0 s and 0.6 s at
        // half weight each give 0.8 s. The floors guard the division by child speed here and the
        // division by p.length in step_playing().
        float len = 0;
        for (std::size_t i = 0; i < n; ++i)
            len += p.weights[i] * m.children[i].length / std::max(0.01f, std::fabs(m.children[i].speed));
        p.length = std::max(0.01f, len);
    } else {
        p.length = s.length;
    }
}

void StateMachine::step_playing(int layer, Playing& p, float dt, AnimListener* listener) {
    const StateDef& s = state_def(layer, p.state);
    // Weights come first because they set p.length, which the time step divides by. As time is
    // normalized, a change of length alters the rate without making the phase jump.
    compute_weights(s, p);
    p.prev = p.time;
    p.time += dt * effective_speed(s) / p.length;
    if (listener && !s.events.empty() && p.time > p.prev) {
        float lo = p.prev, hi = p.time;
        if (s.loop) {
            // Pass k puts an event at k + e.time on the running clock. From 1.9 to 2.2, events at
            // 0.95 and 0.1 land on 1.95 and 2.1, so the one before the wrap fires first.
            int k0 = static_cast<int>(std::floor(lo));
            int k1 = static_cast<int>(std::floor(hi));
            if (k1 - k0 > 4) k0 = k1 - 4; // a huge step fires at most a few passes
            for (int k = k0; k <= k1; ++k)
                for (const EventDef& e : s.events) {
                    float x = static_cast<float>(k) + e.time;
                    // The window leaves out its start, because the previous step already took that
                    // point in as its end. A fresh state has no previous step, so it includes it.
                    if ((p.fresh ? x >= lo : x > lo) && x <= hi) listener->on_event(layer, p.state, e);
                }
        } else {
            for (const EventDef& e : s.events)
                if ((p.fresh ? e.time >= lo : e.time > lo) && e.time <= hi) listener->on_event(layer, p.state, e);
        }
    }
    p.fresh = false;
}

bool StateMachine::condition_holds(const Condition& c) const {
    float v = values_[c.param];
    switch (c.op) {
    case CondOp::IsSet: return v != 0;
    case CondOp::IsClear: return v == 0;
    case CondOp::Greater: return v > c.value;
    case CondOp::Less: return v < c.value;
    case CondOp::Equals: return asset_->params[c.param].type == ParamType::Int ? static_cast<int>(v) == static_cast<int>(c.value) : v == c.value;
    case CondOp::NotEquals: return asset_->params[c.param].type == ParamType::Int ? static_cast<int>(v) != static_cast<int>(c.value) : v != c.value;
    }
    return false;
}

void StateMachine::start_transition(int layer, const TransitionDef& t, AnimListener* listener) {
    // Triggers are used up before the listener is called, so one set again from a callback
    // survives. Layers share them: once a lower layer takes one, the layers stepped after it no
    // longer see it.
    for (const Condition& c : t.conditions)
        if (asset_->params[c.param].type == ParamType::Trigger) values_[c.param] = 0;
    LayerRun& L = layers_[layer];
    if (t.duration <= 0) {
        if (listener) {
            if (L.transitioning) listener->on_state_exit(layer, L.next.state);
            listener->on_state_exit(layer, L.cur.state);
        }
        L.transitioning = false;
        enter(layer, L.cur, t.to, t.offset);
        if (listener) listener->on_state_enter(layer, t.to);
        return;
    }
    if (L.transitioning) {
        // interrupted: keep whichever side shows more
        if (transition_progress(layer) > 0.5f) {
            if (listener) listener->on_state_exit(layer, L.cur.state);
            // Copied before enter() overwrites next. At 0.3 s of a 0.4 s fade the progress is
            // 0.75, so the incoming state becomes the one faded from and keeps its time and
            // weights.
            L.cur = L.next;
        } else if (listener) {
            listener->on_state_exit(layer, L.next.state);
        }
    }
    L.transitioning = true;
    L.elapsed = 0;
    L.duration = t.duration;
    enter(layer, L.next, t.to, t.offset);
    if (listener) listener->on_state_enter(layer, t.to);
}

bool StateMachine::try_transitions(int layer, AnimListener* listener) {
    const LayerDef& def = asset_->layers[layer];
    LayerRun& L = layers_[layer];
    auto exit_ok = [&](const TransitionDef& t) {
        if (!t.has_exit_time) return true;
        const Playing& p = L.cur;
        // Whole cycles count here: an exit time of 1.5 waits until one and a half cycles have
        // played.
        if (p.time < t.exit_time) return false;
        if (!state_def(layer, p.state).loop) return true;
        // on a loop the exit point comes round once per cycle
        return frac(p.time) >= frac(t.exit_time) || std::floor(p.time) > std::floor(p.prev);
    };
    auto conditions_ok = [&](const TransitionDef& t) {
        for (const Condition& c : t.conditions)
            if (!condition_holds(c)) return false;
        return true;
    };
    // During a fade the destination counts as playing; otherwise an any-state transition whose
    // conditions still hold would restart it on every step.
    int playing_to = L.transitioning ? L.next.state : L.cur.state;
    // List order is priority: the first transition that passes wins, and at most one starts per
    // layer and step. These may interrupt a fade, while the state's own transitions below wait for
    // it to end.
    for (int ti : def.any_transitions) {
        const TransitionDef& t = def.transitions[ti];
        if (t.to == playing_to && !t.to_self) continue;
        if (exit_ok(t) && conditions_ok(t)) {
            start_transition(layer, t, listener);
            return true;
        }
    }
    if (L.transitioning) return false;
    for (int ti : def.states[L.cur.state].transitions) {
        const TransitionDef& t = def.transitions[ti];
        if (exit_ok(t) && conditions_ok(t)) {
            start_transition(layer, t, listener);
            return true;
        }
    }
    return false;
}

void StateMachine::sample(int layer, const Playing& p, PoseSample& out, bool with_pose) {
    const StateDef& s = state_def(layer, p.state);
    // out is a reused scratch sample. A state without motion leaves out.pose as it was, so the
    // caller has to check the motion kind before using it.
    out.velocity = Vec3(0.0f);
    out.turn = 0;
    const Motion& m = s.motion;
    if (m.kind == MotionKind::Pose) {
        sample_pose(*m.pose, p.time, out);
    } else if (m.kind == MotionKind::Blend1D || m.kind == MotionKind::Blend2D) {
        PoseBlender blender;
        blender.reset();
        for (std::size_t i = 0; i < m.children.size(); ++i) {
            float w = p.weights[i];
            if (w <= 0.001f) continue;
            const BlendChild& c = m.children[i];
            // children share the phase; a child's own speed only changes its share of the length
            sample_pose(*c.pose, p.time, scratch_c_);
            if (with_pose) blender.add(scratch_c_.pose, w);
            // the child's stride plays stretched to the blended cycle: scale its travel to match
            float stretch = c.length / p.length;
            // A 1.0 s child moving 2 units per second, squeezed into a 0.5 s cycle, has to move at
            // 4 to cover the same ground per stride.
            out.velocity += scratch_c_.velocity * w * stretch;
            out.turn += scratch_c_.turn * w * stretch;
        }
        if (with_pose) blender.finish(out.pose);
    }
    if (s.root == RootRule::None) {
        out.velocity = Vec3(0.0f);
        out.turn = 0;
    } else if (s.root == RootRule::Fixed) {
        out.velocity = s.root_velocity;
        out.turn = s.root_turn;
    }
}

void StateMachine::advance(float dt, AnimListener* listener, Pose* pose) {
    root_delta_ = Vec3(0.0f);
    root_turn_ = 0;
    if (pose) *pose = Pose();
    if (!asset_) return;
    const int n = std::min(layer_count(), kMaxLayers);
    for (int l = 0; l < n; ++l) {
        LayerRun& L = layers_[l];
        if (dt > 0) {
            step_playing(l, L.cur, dt, listener);
            if (L.transitioning) {
                step_playing(l, L.next, dt, listener);
                L.elapsed += dt;
                // The fade ends before transitions are tried, so the state just reached can leave
                // in the same step. A timed fade started there has elapsed 0 and first shows on
                // the next advance.
                if (L.elapsed >= L.duration) {
                    if (listener) listener->on_state_exit(l, L.cur.state);
                    L.cur = L.next;
                    L.transitioning = false;
                }
            }
            try_transitions(l, listener);
            if (listener) {
                listener->on_state_update(l, L.cur.state);
                if (L.transitioning) listener->on_state_update(l, L.next.state);
            }
        }

        // A layer at weight 0 has still been stepped above, so its states stay in time and its
        // events fire; just the sampling is saved.
        bool want_pose = pose && (l == 0 || L.weight > 0);
        bool want_root = l == 0 && dt > 0;
        if (!want_pose && !want_root) continue;

        const StateDef& cs = state_def(l, L.cur.state);
        bool cur_moves = cs.motion.kind != MotionKind::None;
        float blend = L.transitioning ? smooth01(transition_progress(l)) : 0.0f;
        bool next_moves = L.transitioning && state_def(l, L.next.state).motion.kind != MotionKind::None;

        sample(l, L.cur, scratch_a_, want_pose);
        // Samples report travel at speed 1, so each side is scaled by its own state's speed before
        // the two are mixed.
        Vec3 vel = scratch_a_.velocity * effective_speed(cs);
        float turn = scratch_a_.turn * effective_speed(cs);
        if (L.transitioning) {
            const StateDef& ns = state_def(l, L.next.state);
            sample(l, L.next, scratch_b_, want_pose);
            vel = vel * (1 - blend) + scratch_b_.velocity * effective_speed(ns) * blend;
            turn = turn * (1 - blend) + scratch_b_.turn * effective_speed(ns) * blend;
        }
        if (want_root) {
            root_delta_ = vel * dt;
            root_turn_ = turn * dt;
        }
        if (!want_pose || (!cur_moves && !next_moves)) continue;

        // Layer 0 writes straight into the result. A higher layer is built apart and then laid
        // over what the lower ones left, so layer order matters.
        Pose& target = l == 0 ? *pose : layer_pose_;
        if (cur_moves && next_moves) blend_poses(scratch_a_.pose, scratch_b_.pose, blend, target);
        else target = cur_moves ? scratch_a_.pose : scratch_b_.pose;
        if (l > 0) blend_pose_over(*pose, layer_pose_, L.weight, asset_->layers[l].mask);
    }
    if (dt > 0 && !asset_->curve_params.empty()) apply_curves();
}

float StateMachine::curve_value(int layer, const Playing& p, int param) const {
    const StateDef& s = state_def(layer, p.state);
    for (const CurveDef& c : s.curves)
        if (c.param == param) return c.sample(s.loop ? p.time - std::floor(p.time) : std::clamp(p.time, 0.0f, 1.0f));
    // A state without the curve counts as holding the default, so a fade from a curve value of 1
    // to a default of 0 gives 0.5 halfway.
    return asset_->params[param].default_value;
}

// Curve-driven parameters follow the states their layers play; the last layer that has a
// curve for a parameter in its current or next state decides.
void StateMachine::apply_curves() {
    const int n = std::min(layer_count(), kMaxLayers);
    for (int param : asset_->curve_params) {
        // Searching from the top finds the deciding layer first. Layer weight plays no part, so a
        // layer at weight 0 can still drive the value.
        for (int l = n - 1; l >= 0; --l) {
            const LayerRun& L = layers_[l];
            if (L.cur.state < 0) continue;
            auto has = [&](int state) {
                if (state < 0) return false;
                for (const CurveDef& c : state_def(l, state).curves)
                    if (c.param == param) return true;
                return false;
            };
            if (!has(L.cur.state) && !(L.transitioning && has(L.next.state))) continue;
            float v = curve_value(l, L.cur, param);
            if (L.transitioning) {
                const float b = smooth01(transition_progress(l));
                v += (curve_value(l, L.next, param) - v) * b;
            }
            // Replaces whatever a setter stored. Once no layer plays a curve for the parameter,
            // its last value stays.
            values_[static_cast<std::size_t>(param)] = v;
            break;
        }
    }
}

} // namespace nt
