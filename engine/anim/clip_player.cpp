/*
 * Reads clips from JSON and plays them on one object, as a blend of humanoid poses, as track
 * offsets on plain transforms, or both. rebuild turns the scene's clips and those of the library
 * into runtime states through add_clip, and resolve_target ties each track to a target that
 * remembers its rest transform. play, cross_fade and stop only change the states. step does the
 * work: it advances times and fades, writes the rig, then the tracks, and sends the collected
 * events last. Clips are found by the hash of their name, and an unknown name changes nothing.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_system.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/pose_library.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/field_json.h"

namespace nt {

namespace {

// The words match those parse_clip accepts, so a dumped wrap mode can be read back.
const char* wrap_name(WrapMode m) {
    switch (m) {
    case WrapMode::Loop: return "loop";
    case WrapMode::Once: return "once";
    case WrapMode::Hold: return "hold";
    }
    return "loop";
}

} // namespace

// out is reset first, so after a failure it holds only what was read before the error. With null
// poses a pose name is taken unchecked.
bool parse_clip(const nlohmann::json& j, const PoseLibrary* poses, ClipDef& out, std::string& error) {
    out = ClipDef{};
    if (!j.is_object()) { error = "a clip must be an object"; return false; }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        error = "a clip needs a name";
        return false;
    }
    out.name = j["name"].get<std::string>();
    auto fail = [&](const std::string& what) {
        error = "clip " + out.name + ": " + what;
        return false;
    };
    if (auto it = j.find("wrap"); it != j.end()) {
        std::string w = it->is_string() ? it->get<std::string>() : "";
        if (w == "loop") out.wrap = WrapMode::Loop;
        else if (w == "once") out.wrap = WrapMode::Once;
        else if (w == "hold") out.wrap = WrapMode::Hold;
        else return fail("wrap must be \"loop\", \"once\" or \"hold\"");
    }
    if (auto it = j.find("pose"); it != j.end()) {
        if (!it->is_string()) return fail("pose must be text");
        out.pose = it->get<std::string>();
        if (poses && !poses->find(out.pose)) return fail("unknown pose \"" + out.pose + "\"");
    }
    // A clip without a pose key is tried under its own name. Finding nothing is no error then,
    // since the clip may only have a track.
    const PoseDef* pose = poses ? poses->find(out.pose.empty() ? out.name : out.pose) : nullptr;
    if (pose) out.length = pose->length;
    // The pose only gives defaults: a looping one means Loop, another Hold, and a wrap key wins.
    // The length key below overrides the pose's length in the same way.
    if (pose && !j.contains("wrap")) out.wrap = pose->loop ? WrapMode::Loop : WrapMode::Hold;
    if (auto it = j.find("length"); it != j.end()) {
        // Playback divides by the length, so 0 must not get through. The test is made on the
        // float, which also refuses a tiny number that rounds to 0.
        if (!it->is_number() || it->get<float>() <= 0) return fail("length must be a number above 0");
        out.length = it->get<float>();
    }
    if (auto it = j.find("speed"); it != j.end()) {
        if (!it->is_number()) return fail("speed must be a number");
        out.speed = it->get<float>();
    }
    if (auto it = j.find("track"); it != j.end()) {
        std::string e;
        if (!parse_track(*it, out.track, e)) return fail(e);
    }
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array()) return fail("events must be a list");
        for (const auto& ej : *it) {
            if (!ej.is_object() || !ej.contains("at") || !ej["at"].is_number() || !ej.contains("call") || !ej["call"].is_string())
                return fail("an event needs \"at\" and \"call\"");
            EventDef e;
            e.time = ej["at"].get<float>();
            e.method = ej["call"].get<std::string>();
            e.method_id = hash_name(e.method);
            if (auto a = ej.find("arg"); a != ej.end()) {
                // is_number is also true for integers, so the integer test comes first; otherwise
                // 3 would arrive as a float. An arg of another type, such as null or a list,
                // leaves e.arg at its default.
                if (a->is_boolean()) e.arg = a->get<bool>();
                else if (a->is_number_integer()) e.arg = a->get<int>();
                else if (a->is_number()) e.arg = a->get<float>();
                else if (a->is_string()) e.arg = a->get<std::string>();
            }
            out.events.push_back(std::move(e));
        }
        // fire_events walks this list in order, so sorting sends a clip's events by time. The
        // stable sort keeps file order among equal times.
        std::stable_sort(out.events.begin(), out.events.end(), [](const EventDef& a, const EventDef& b) { return a.time < b.time; });
    }
    return true;
}

// Parses into a local list and moves it over only when every clip is good, so out keeps its old
// content on failure.
bool parse_clip_list(const nlohmann::json& j, const PoseLibrary* poses, std::vector<ClipDef>& out, std::string& error) {
    if (!j.is_array()) { error = "clips must be a list"; return false; }
    std::vector<ClipDef> list(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!parse_clip(j[i], poses, list[i], error)) return false;
    out = std::move(list);
    return true;
}

namespace {

bool load_clip_field(ClipDef& v, const nlohmann::json& j, FieldLoadContext& ctx) {
    std::string e;
    // Poses of the world's animation subsystem give the clip's length and wrap.
    const AnimSystem* anims = ctx.world ? ctx.world->subsystem<AnimSystem>() : nullptr;
    if (!parse_clip(j, anims ? &anims->poses() : nullptr, v, e)) { ctx.error = e; return false; }
    return true;
}

void dump_clip_field(const ClipDef& v, nlohmann::json& out) {
    out = {{"name", v.name}, {"wrap", wrap_name(v.wrap)}, {"length", v.length}, {"speed", v.speed}};
}

} // namespace

const FieldCodec& CustomField<ClipDef>::codec() { return field_codec<ClipDef, load_clip_field, dump_clip_field>; }

NT_DESCRIBE(ClipPlayer, Component) {
    NT_FIELD(clips);
    NT_FIELD(library);
    NT_FIELD(default_clip);
    NT_FIELD(play_on_start);
    b.state("playing", &ClipPlayer::playing_name_);
}

void ClipPlayer::on_create() {
    // fire_events drops events once the capacity is reached instead of growing the list, so this
    // reserve sets how many one step can send.
    fired_.reserve(32);
    // system_ has to be set before rebuild, which takes the library clips and the poses from it.
    // Without a system the object's own clips are still built, but have no pose.
    system_ = world().subsystem<AnimSystem>();
    if (system_) system_->add(this);
    else world().log().write("ClipPlayer on ", object().path(), ": no animation system in this world");
    rebuild();
}

void ClipPlayer::on_start() {
    // A clip that was started before on_start goes on playing; the default does not replace it.
    if (play_on_start && !is_playing()) {
        if (!default_clip.empty()) play(default_clip);
    }
}

void ClipPlayer::on_destroy() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

// The object's own clip hides a library clip of the same name. targets_ is kept while states_ is
// rebuilt, so a known target keeps its first rest transform and does not take a new one from an
// object already moved by a clip.
void ClipPlayer::rebuild() {
    std::vector<ClipDef> all = clips;
    if (!library.empty() && system_) {
        if (const std::vector<ClipDef>* lib = system_->clip_library(world(), library))
            for (const ClipDef& c : *lib)
                if (std::none_of(all.begin(), all.end(), [&](const ClipDef& d) { return d.name == c.name; })) all.push_back(c);
    }
    states_.clear();
    for (ClipDef& d : all) add_clip(std::move(d));
    built_ = true;
}

void ClipPlayer::add_clip(ClipDef def) {
    ClipState s;
    s.id = hash_name(def.name);
    s.pose = system_ ? system_->poses().find(def.pose.empty() ? def.name : def.pose) : nullptr;
    s.def = std::move(def);
    for (ClipState& existing : states_)
        if (existing.id == s.id) {
            // The replacement goes on at the present weight, but its time restarts at 0 and a
            // running fade ends: a clip caught at weight 0.4 stays at 0.4, because goal is set to
            // match.
            bool playing = existing.playing;
            float w = existing.weight;
            existing = std::move(s);
            existing.playing = playing;
            existing.weight = existing.goal = w;
            resolve_target(existing);
            return;
        }
    states_.push_back(std::move(s));
    resolve_target(states_.back());
}

// Clips that move the same transform share one Target, so step can blend them against a single
// rest transform. An empty track or a missing object leaves target at -1, which step never
// matches.
void ClipPlayer::resolve_target(ClipState& s) {
    s.target = -1;
    if (s.def.track.empty()) return;
    Transform* t = s.def.track.target.empty() ? &transform() : transform().find(s.def.track.target);
    if (!t) {
        world().log().write("ClipPlayer on ", object().path(), ": clip ", s.def.name, " animates missing ", s.def.track.target);
        return;
    }
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].transform == t) { s.target = static_cast<int>(i); return; }
    Target tg;
    tg.transform = t;
    tg.object = &t->object();
    tg.rest_position = t->local_position();
    tg.rest_rotation = t->local_rotation();
    tg.rest_scale = t->local_scale();
    s.target = static_cast<int>(targets_.size());
    targets_.push_back(tg);
}

int ClipPlayer::find(std::string_view name) const {
    NameId id = hash_name(name);
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].id == id) return static_cast<int>(i);
    return -1;
}

// The static empty string gives the returned reference something lasting to point at when there
// are no clips.
const std::string& ClipPlayer::first_clip_name() const {
    static const std::string none;
    return states_.empty() ? none : states_.front().def.name;
}

// A clip already playing is left alone, so repeated play calls do not restart it. A negative speed
// begins at the end: length 1.5 and speed -1 start at 1.5. fresh lets an event at the exact start
// time fire.
void ClipPlayer::start(ClipState& s) {
    if (!s.playing) {
        s.playing = true;
        s.time = s.def.speed < 0 ? s.def.length : 0.0f;
        s.fresh = true;
    }
}

void ClipPlayer::halt(ClipState& s) {
    s.playing = false;
    s.weight = s.goal = 0;
    s.time = 0;
    s.fade_rate = 0;
}

bool ClipPlayer::play(std::string_view name) {
    int i = find(name);
    if (i < 0) return false;
    for (std::size_t k = 0; k < states_.size(); ++k)
        if (static_cast<int>(k) != i) halt(states_[k]);
    ClipState& s = states_[i];
    start(s);
    s.weight = s.goal = 1;
    s.fade_rate = 0;
    return true;
}

// Weights move from where they are by 1 / fade per second: a fade of 0.25 gives rate 4, so a step
// of 0.05 s changes a weight by 0.2. step makes the change and halts clips that reach 0.
bool ClipPlayer::cross_fade(std::string_view name, float fade) {
    if (fade <= 0) return play(name);
    int i = find(name);
    if (i < 0) return false;
    float rate = 1.0f / fade;
    for (std::size_t k = 0; k < states_.size(); ++k) {
        ClipState& s = states_[k];
        if (static_cast<int>(k) == i) {
            start(s);
            s.goal = 1;
            s.fade_rate = rate;
        } else if (s.playing) {
            s.goal = 0;
            s.fade_rate = rate;
        }
    }
    return true;
}

void ClipPlayer::stop() {
    for (ClipState& s : states_) halt(s);
}

void ClipPlayer::stop(std::string_view name) {
    if (int i = find(name); i >= 0) halt(states_[i]);
}

void ClipPlayer::rewind(std::string_view name) {
    if (int i = find(name); i >= 0) {
        states_[i].time = 0;
        states_[i].fresh = true;
    }
}

bool ClipPlayer::is_playing() const {
    return std::any_of(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
}

bool ClipPlayer::is_playing(std::string_view name) const {
    int i = find(name);
    return i >= 0 && states_[i].playing;
}

void ClipPlayer::set_clip_enabled(std::string_view name, bool on) {
    int i = find(name);
    if (i < 0) return;
    ClipState& s = states_[i];
    // Several clips can have weight 1 this way. step divides track offsets by the total weight, so
    // two of them give the average.
    if (on) {
        start(s);
        s.weight = s.goal = 1;
        s.fade_rate = 0;
    } else {
        halt(s);
    }
}

float ClipPlayer::length(std::string_view name) const {
    int i = find(name);
    return i >= 0 ? states_[i].def.length : 0.0f;
}
float ClipPlayer::time(std::string_view name) const {
    int i = find(name);
    return i >= 0 ? states_[i].time : 0.0f;
}
void ClipPlayer::set_time(std::string_view name, float seconds) {
    if (int i = find(name); i >= 0) states_[i].time = seconds;
}
float ClipPlayer::normalized_time(std::string_view name) const {
    int i = find(name);
    // The value is not wrapped: time keeps growing in a loop, so halfway through the third turn
    // gives 2.5.
    return i >= 0 ? states_[i].time / states_[i].def.length : 0.0f;
}
float ClipPlayer::speed(std::string_view name) const {
    int i = find(name);
    return i >= 0 ? states_[i].def.speed : 0.0f;
}
void ClipPlayer::set_speed(std::string_view name, float speed) {
    if (int i = find(name); i >= 0) states_[i].def.speed = speed;
}
WrapMode ClipPlayer::wrap(std::string_view name) const {
    int i = find(name);
    return i >= 0 ? states_[i].def.wrap : WrapMode::Loop;
}
void ClipPlayer::set_wrap(std::string_view name, WrapMode mode) {
    if (int i = find(name); i >= 0) states_[i].def.wrap = mode;
}
float ClipPlayer::weight(std::string_view name) const {
    int i = find(name);
    return i >= 0 ? states_[i].weight : 0.0f;
}

// Collects the events after from and up to to, both as shares of the length. Leaving out the start
// keeps an event on a step boundary from firing twice; a fresh clip includes it. Time that stands
// still or runs backwards fires nothing.
void ClipPlayer::fire_events(ClipState& s, float from, float to) {
    if (s.def.events.empty() || to <= from) return;
    float lo = from / s.def.length, hi = to / s.def.length;
    bool fresh = s.fresh;
    if (s.def.wrap == WrapMode::Loop) {
        // Turn k shifts the events by k. With length 2, going from 1.8 to 2.2 covers 0.9 to 1.1,
        // so k runs from 0 to 1: an event at 0.95 fires in turn 0 and one at 0.05 in turn 1, as
        // 1.05.
        int k0 = static_cast<int>(std::floor(lo)), k1 = static_cast<int>(std::floor(hi));
        // After a very long step only the last five turns are looked at, which bounds the work.
        if (k1 - k0 > 4) k0 = k1 - 4;
        for (int k = k0; k <= k1; ++k)
            for (const EventDef& e : s.def.events) {
                float x = static_cast<float>(k) + e.time;
                if ((fresh ? x >= lo : x > lo) && x <= hi && fired_.size() < fired_.capacity()) fired_.push_back(&e);
            }
    } else {
        for (const EventDef& e : s.def.events)
            if ((fresh ? e.time >= lo : e.time > lo) && e.time <= hi && fired_.size() < fired_.capacity()) fired_.push_back(&e);
    }
}

// A delta of 0 leaves times, fades and events alone but still writes the rig and the tracks.
void ClipPlayer::step(float delta) {
    if (!built_) rebuild();
    if (!rig_looked_up_) {
        rig_ = object().get<HumanoidRig>();
        rig_looked_up_ = true;
    }
    fired_.clear();
    bool any = false;
    for (ClipState& s : states_) {
        if (!s.playing) continue;
        if (delta > 0) {
            float before = s.time;
            s.time += delta * s.def.speed;
            // Comes before the halts below, so events passed in a clip's last step are still sent.
            fire_events(s, before, s.time);
            s.fresh = false;
            if (s.fade_rate > 0) {
                // min and max land exactly on the goal, which makes the equality test below
                // dependable.
                s.weight = s.goal > s.weight ? std::min(s.goal, s.weight + s.fade_rate * delta)
                                             : std::max(s.goal, s.weight - s.fade_rate * delta);
                if (s.weight == s.goal) s.fade_rate = 0;
            }
            if (s.goal <= 0 && s.weight <= 0) {
                halt(s);
                continue;
            }
            // Hold has no such end: its time runs on, and the clamp at sampling keeps it on the
            // last pose.
            if (s.def.wrap == WrapMode::Once && (s.time >= s.def.length || s.time < 0)) {
                halt(s);
                continue;
            }
        }
        any = true;
    }

    // pose: the weighted blend of the playing clips that have one
    HumanoidRig* rig = rig_.get();
    // While invisible only the rig is skipped; times, tracks and events go on.
    if (any && rig && rig->bound() && visible_) {
        PoseBlender blender;
        blender.reset();
        PoseSample sample;
        for (const ClipState& s : states_) {
            if (!s.playing || !s.pose || s.weight <= 0) continue;
            // A loop keeps the fraction, so 2.25 samples at 0.25, and floor also brings -0.25 to
            // 0.75 for backward play.
            float t = s.time / s.def.length;
            if (s.def.wrap == WrapMode::Loop) t -= std::floor(t);
            else t = std::clamp(t, 0.0f, 1.0f);
            sample_pose(*s.pose, t, sample);
            blender.add(sample.pose, s.weight);
        }
        if (blender.finish(pose_)) rig->apply(pose_);
    }
    // tracks: offsets from rest, weighted; a target no clip holds goes back to rest
    for (std::size_t ti = 0; ti < targets_.size(); ++ti) {
        Target& tg = targets_[ti];
        if (!tg.object) continue;
        Vec3 pos(0.0f), scale(0.0f);
        Quat rot(1, 0, 0, 0);
        float total = 0;
        bool held = false;
        for (const ClipState& s : states_) {
            if (s.target != static_cast<int>(ti)) continue;
            held = true;
            if (!s.playing || s.weight <= 0) continue;
            float t = s.time / s.def.length;
            if (s.def.wrap == WrapMode::Loop) t -= std::floor(t);
            else t = std::clamp(t, 0.0f, 1.0f);
            Vec3 p, sc;
            Quat r;
            s.def.track.sample(t, p, r, sc);
            float w = s.weight;
            pos += p * w;
            scale += sc * w;
            // Keeps a running weighted mean: with weights 0.25 and then 0.75, the first rotation
            // is turned 0.75 of the way to the second.
            rot = total <= 0 ? r : glm::slerp(rot, r, w / (total + w));
            total += w;
        }
        if (!held) continue;
        if (total <= 0) continue; // nothing plays on it: it stays where the clips left it
        // Below full weight the rest transform fills the remainder. At total 0.25 an offset of 4
        // moves by 1, a scale of 2 becomes 0.5 + 0.75 = 1.25, and the rotation goes a quarter of
        // its way. Above 1 the division below normalizes instead.
        if (total < 1) {
            scale += Vec3(1.0f) * (1 - total);
            rot = glm::slerp(Quat(1, 0, 0, 0), rot, total);
            total = 1;
        }
        tg.transform->set_local_position(tg.rest_position + pos / total);
        tg.transform->set_local_rotation(tg.rest_rotation * rot);
        tg.transform->set_local_scale(tg.rest_scale * (scale / total));
    }
    // events after the clips moved, so handlers see the new times and may play other clips
    for (const EventDef* e : fired_) object().send_message(e->method_id, e->arg);
    fired_.clear();

    const ClipState* top = nullptr;
    // The heaviest playing clip gives its name; on a tie the earlier one stays.
    for (const ClipState& s : states_)
        if (s.playing && (!top || s.weight > top->weight)) top = &s;
    if (!top) {
        if (!playing_name_.empty()) playing_name_.clear();
    } else if (playing_name_ != top->def.name) {
        playing_name_ = top->def.name;
    }
}

} // namespace nt
