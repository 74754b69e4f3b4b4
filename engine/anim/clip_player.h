#pragma once
// The clip player: named clips with a wrap mode, speed, time and length, played one at a
// time or cross-faded. A clip poses the object's humanoid rig (by a pose of the library) or
// moves plain objects by a track, and may call methods by name at normalized times.
//
//   scene data: {"type": "ClipPlayer", "clips": [
//       {"name": "spin", "wrap": "loop", "length": 0.4, "track": {"spin": [0, 0, 360]}},
//       {"name": "open", "wrap": "hold", "length": 1.5, "track": {"target": "Hinge",
//        "keys": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [0, 100, 0]}]}}],
//     "default_clip": "spin"}
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/controller.h"
#include "engine/anim/pose.h"
#include "engine/anim/track.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {

class AnimSystem;
class HumanoidRig;
struct PoseDef;
class PoseLibrary;

enum class WrapMode : std::uint8_t { Loop, Once, Hold };

struct ClipDef {
    std::string name;
    WrapMode wrap = WrapMode::Loop;
    float length = 1;  // seconds
    float speed = 1;
    std::string pose;  // pose of the library; empty: the pose named like the clip, if any
    Track track;
    std::vector<EventDef> events;
};

// `poses` (may be null) checks the clip's pose and gives its length and wrap mode.
bool parse_clip(const nlohmann::json& j, const PoseLibrary* poses, ClipDef& out, std::string& error);
// As a field: read by parse_clip; written as name, wrap, length and speed.
template <> struct CustomField<ClipDef> { static const FieldCodec& codec(); };
bool parse_clip_list(const nlohmann::json& j, const PoseLibrary* poses, std::vector<ClipDef>& out,
                     std::string& error);

class ClipPlayer : public Component {
    NT_COMPONENT(ClipPlayer)
public:
    // Scene fields.
    std::vector<ClipDef> clips;
    std::string library;       // extra clips from content/controllers/<library>.json ({"clips": [...]})
    std::string default_clip;  // played at start when play_on_start is set
    bool play_on_start = true;

    // Plays a clip at full weight and stops the others; a clip already playing keeps its time.
    bool play(std::string_view name);
    bool play() { return default_clip.empty() ? false : play(default_clip); }
    // Fades the clip in and every other playing clip out over `fade` seconds.
    bool cross_fade(std::string_view name, float fade = 0.3f);
    void stop();
    void stop(std::string_view name);
    void rewind(std::string_view name);
    bool is_playing() const;
    bool is_playing(std::string_view name) const;
    // Switches one clip on at full weight (or off) without touching the others.
    void set_clip_enabled(std::string_view name, bool on);

    bool has_clip(std::string_view name) const { return find(name) >= 0; }
    float length(std::string_view name) const;
    float time(std::string_view name) const;
    void set_time(std::string_view name, float seconds);
    float normalized_time(std::string_view name) const;
    float speed(std::string_view name) const;
    void set_speed(std::string_view name, float speed);
    WrapMode wrap(std::string_view name) const;
    void set_wrap(std::string_view name, WrapMode mode);
    float weight(std::string_view name) const;
    // Adds (or replaces) a clip at run time.
    void add_clip(ClipDef def);
    std::size_t clip_count() const { return states_.size(); }
    const std::string& first_clip_name() const;

    void on_create() override;
    void on_start() override;
    void on_destroy() override;
    void on_visible() override { visible_ = true; }
    void on_invisible() override { visible_ = false; }

    // One step of `delta` game seconds; the AnimSystem calls it in frame phase 6.
    void step(float delta);

private:
    friend class AnimSystem;
    struct ClipState {
        ClipDef def;
        NameId id = 0;
        const PoseDef* pose = nullptr;
        int target = -1;   // index in targets_
        float time = 0;    // seconds
        float weight = 0;
        float goal = 0;
        float fade_rate = 0;
        bool playing = false;
        bool fresh = true;
    };
    struct Target {
        Transform* transform = nullptr;
        ObjRef object;
        Vec3 rest_position{0.0f};
        Quat rest_rotation{1, 0, 0, 0};
        Vec3 rest_scale{1.0f};
    };

    int find(std::string_view name) const;
    void rebuild();
    void resolve_target(ClipState& s);
    void start(ClipState& s);
    void halt(ClipState& s);
    void fire_events(ClipState& s, float from, float to);

    std::vector<ClipState> states_;
    std::vector<Target> targets_;
    std::vector<const EventDef*> fired_;
    AnimSystem* system_ = nullptr;
    CompRef<HumanoidRig> rig_;
    bool rig_looked_up_ = false;
    bool built_ = false;
    bool visible_ = true;
    Pose pose_;
    std::string playing_name_; // for the dump
};

} // namespace nt
