#pragma once
// Animator controllers as data (content/controllers/<name>.json): parameters, layers,
// states, blend trees, transitions, events and state behaviours. Loaded once, shared by
// every animator that runs them; all names are resolved to indices and ids at load.
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/pose.h"
#include "engine/anim/track.h"
#include "engine/core/arg.h"
#include "engine/core/name.h"

namespace nt {

struct PoseDef;
class PoseLibrary;

enum class ParamType : std::uint8_t { Bool, Int, Float, Trigger };

struct ParamDef {
    std::string name;
    NameId id = 0;
    ParamType type = ParamType::Float;
    float default_value = 0;
};

enum class CondOp : std::uint8_t { IsSet, IsClear, Greater, Less, Equals, NotEquals };

struct Condition {
    int param = -1;
    CondOp op = CondOp::IsSet;
    float value = 0;
};

struct BlendChild {
    const PoseDef* pose = nullptr;
    Vec2 position{0.0f}; // threshold (x only) for one-parameter trees
    float speed = 1;     // time scale of this child
    float length = 1;    // seconds of one cycle at speed 1
};

enum class MotionKind : std::uint8_t { None, Pose, Blend1D, Blend2D };

struct Motion {
    MotionKind kind = MotionKind::None;
    const PoseDef* pose = nullptr;
    int param_x = -1, param_y = -1;
    std::vector<BlendChild> children; // 1D trees sorted by threshold
};

enum class RootRule : std::uint8_t { Pose, None, Fixed };

struct EventDef {
    float time = 0; // normalized
    std::string method;
    NameId method_id = 0;
    Arg arg;
};

// A float parameter that follows a state: keys of (normalized time, value), eased linearly.
// While a layer plays the state, the parameter takes the curve's value (blended across
// transitions; a state without a curve for it stands for the parameter's default).
struct CurveDef {
    int param = -1;
    std::vector<Vec2> keys; // sorted by time
    float sample(float t) const;
};

struct StateDef {
    std::string name, path, tag; // path: "Machine.name", or the name outside a machine
    NameId name_id = 0, path_id = 0, tag_id = 0;
    float length = 1;    // seconds at speed 1
    float speed = 1;
    int speed_param = -1; // float parameter multiplying the speed
    bool loop = true;
    Motion motion;
    Track track;         // object animation; empty for characters
    RootRule root = RootRule::Pose;
    Vec3 root_velocity{0.0f}; // Fixed rule: units per second in the object's frame
    float root_turn = 0;      // Fixed rule: degrees per second
    std::vector<EventDef> events;      // sorted by time
    std::vector<CurveDef> curves;
    std::vector<std::string> behaviours;
    std::vector<int> transitions;      // indices into the layer's transitions, in order
};

struct TransitionDef {
    int from = -1; // -1: from whatever state is running
    int to = -1;
    std::vector<Condition> conditions;
    bool has_exit_time = false;
    float exit_time = 0;  // normalized time of the source
    float duration = 0;   // seconds
    float offset = 0;     // normalized start time of the destination
    bool to_self = false; // a from-any transition may restart its own destination
};

struct LayerDef {
    std::string name;
    NameId id = 0;
    float weight = 1;
    BoneMask mask = kAllBones;
    bool ik = false;
    int default_state = 0;
    std::vector<StateDef> states;
    std::vector<TransitionDef> transitions;
    std::vector<int> any_transitions; // from-any transitions, in order

    // By full path or by name; -1 if none.
    int find_state(NameId id) const;
};

struct ControllerAsset {
    std::string name;
    std::vector<ParamDef> params;
    std::vector<LayerDef> layers;
    std::unordered_map<NameId, int> param_index;
    std::vector<int> curve_params;     // float parameters some state's curve drives

    int find_param(NameId id) const {
        auto it = param_index.find(id);
        return it == param_index.end() ? -1 : it->second;
    }
};

// Reads a controller whose states name poses of `poses`; on failure returns false with a
// message naming the bad entry.
bool parse_controller(const nlohmann::json& j, const PoseLibrary& poses, ControllerAsset& out, std::string& error);
bool parse_controller_text(const std::string& text, const PoseLibrary& poses, ControllerAsset& out,
                           std::string& error);
bool load_controller_file(const std::string& path, const PoseLibrary& poses, ControllerAsset& out,
                          std::string& error);

// A controller or clip name that may be looked up under content/: no separators, no "..".
bool safe_content_name(std::string_view name);

} // namespace nt
