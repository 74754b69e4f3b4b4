/*
 * Builds a ControllerAsset from JSON, checking as it goes and stopping at the first error.
 * parse_controller reads the parameters first, because conditions, curves, blends and speed
 * parameters in the layers refer to them by index. Within a layer the states come next and the
 * transitions last, since a transition may name a state listed further down. A shared Ctx carries
 * the asset, the poses, the error text and the place being read, and the parsing functions report
 * failure by returning false. CurveDef::sample relies on the key order that parsing sets up.
 */
#include "engine/anim/controller.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/anim/pose_library.h"
#include "engine/data/json_reader.h"
#include "engine/files/files.h"

namespace nt {

using nlohmann::json;

// Full paths win over bare names: with the states Air.Run and Run in that order, the id of Run
// finds the second, whose path is exactly that. Among states sharing a bare name the first listed
// is found. -1 means no match.
int LayerDef::find_state(NameId id) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].path_id == id) return static_cast<int>(i);
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name_id == id) return static_cast<int>(i);
    return -1;
}

// Linear between keys and flat outside them. The keys must be sorted by x, which parse_curves sees
// to. With keys (0, 60) and (1, 45), t = 0.4 gives 60 - 15 * 0.4 = 54.
float CurveDef::sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    // The first key beyond t ends the segment, so two keys at the same time make a step: past that
    // time the later one counts.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t < keys[i].x) {
            const Vec2& a = keys[i - 1];
            const Vec2& b = keys[i];
            return a.y + (b.y - a.y) * (t - a.x) / std::max(1e-6f, b.x - a.x);
        }
    return keys.back().y;
}

// Accepts a bare name of 1 to 200 bytes, without path separators, double dots or control
// characters: walk.fast passes, ../walk does not.
bool safe_content_name(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    // char may be signed. Without the cast, the bytes of non-ASCII UTF-8 letters would be negative
    // there and count as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32) return false;
    return true;
}

namespace {

// Holds references, so the asset, the pose library and the error string must outlive it. One Ctx
// serves a whole parse_controller call.
struct Ctx {
    ControllerAsset& asset;
    const PoseLibrary& poses;
    std::string& error;
    // The place named in messages. It is set before the checks it describes and cleared when the
    // parameters or a layer are done.
    std::string where;

    // The result is false in every case, so callers can write return c.fail(...). A message reads
    // like "controller door, layer Base, state Open: length must be above 0".
    bool fail(const std::string& what) {
        error = (asset.name.empty() ? std::string("controller") : "controller " + asset.name) +
                (where.empty() ? "" : ", " + where) + ": " + what;
        return false;
    }
};

// A missing key is a success that leaves out untouched, so callers put the default there first. A
// key of the wrong type, null included, is an error. read_bool and read_text keep the same rule.
bool read_float(const json& j, const char* key, float& out, Ctx& c) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return c.fail(std::string(key) + " must be a number");
    out = it->get<float>();
    return true;
}

bool read_bool(const json& j, const char* key, bool& out, Ctx& c) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return c.fail(std::string(key) + " must be true or false");
    out = it->get<bool>();
    return true;
}

bool read_text(const json& j, const char* key, std::string& out, Ctx& c) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return c.fail(std::string(key) + " must be text");
    out = it->get<std::string>();
    return true;
}

bool parse_type(const std::string& s, ParamType& t) {
    if (s == "bool") t = ParamType::Bool;
    else if (s == "int") t = ParamType::Int;
    else if (s == "float") t = ParamType::Float;
    else if (s == "trigger") t = ParamType::Trigger;
    else return false;
    return true;
}

// Each value is a type name or an object with a type and perhaps a default. nlohmann::json keeps
// object keys sorted, so parameter indexes follow the sorted names and not the order in the file.
bool parse_params(const json& j, Ctx& c) {
    if (!j.is_object()) return c.fail("parameters must be an object of name: type");
    for (auto it = j.begin(); it != j.end(); ++it) {
        ParamDef p;
        p.name = it.key();
        p.id = hash_name(p.name);
        c.where = "parameter " + p.name;
        const json& v = it.value();
        std::string type;
        if (v.is_string()) {
            type = v.get<std::string>();
        } else if (v.is_object() && v.contains("type") && v["type"].is_string()) {
            type = v["type"].get<std::string>();
        } else {
            return c.fail("needs a type");
        }
        if (!parse_type(type, p.type)) return c.fail("unknown type \"" + type + "\"");
        if (v.is_object() && v.contains("default")) {
            const json& d = v["default"];
            // Defaults of all types are stored as floats. The lines below bring them into the
            // type's range: an int is cut toward zero, 2.7 to 2, and for a bool or trigger any
            // number but 0 becomes 1.
            if (d.is_boolean()) p.default_value = d.get<bool>() ? 1.0f : 0.0f;
            else if (d.is_number()) p.default_value = d.get<float>();
            else return c.fail("default must be a number or true/false");
            if (p.type == ParamType::Int) p.default_value = static_cast<float>(static_cast<int>(p.default_value));
            if (p.type == ParamType::Bool || p.type == ParamType::Trigger) p.default_value = p.default_value != 0 ? 1.0f : 0.0f;
        }
        // The keys of a JSON object are unique, so this catches two different names with the same
        // hash, which a lookup by id could not tell apart.
        if (c.asset.param_index.count(p.id)) return c.fail("declared twice");
        // Taken before push_back, so the size is the slot the parameter is about to fill. The map
        // and the list must grow together.
        c.asset.param_index[p.id] = static_cast<int>(c.asset.params.size());
        c.asset.params.push_back(std::move(p));
    }
    c.where.clear();
    return true;
}

std::string trim(std::string s) {
    // isspace is undefined for negative values other than EOF, hence the unsigned char parameter.
    auto not_space = [](unsigned char ch) { return !std::isspace(ch); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
    s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
    return s;
}

// "Name", "!Name", "Name > 0.5", "Name < 2", "Name == 1", "Name != 0"
bool parse_condition(const std::string& text, Condition& out, Ctx& c) {
    // Tried in this order, whatever their position in the text. There is no >= or <=: "Speed >= 1"
    // splits at > and then fails, because "= 1" is not a number.
    static const char* ops[] = {"==", "!=", ">", "<"};
    std::string name, rhs;
    CondOp op = CondOp::IsSet;
    bool comparison = false;
    for (const char* o : ops) {
        auto pos = text.find(o);
        if (pos != std::string::npos) {
            name = trim(text.substr(0, pos));
            rhs = trim(text.substr(pos + std::char_traits<char>::length(o)));
            op = o[0] == '=' ? CondOp::Equals : o[0] == '!' ? CondOp::NotEquals : o[0] == '>' ? CondOp::Greater : CondOp::Less;
            comparison = true;
            break;
        }
    }
    if (!comparison) {
        name = trim(text);
        // Reached only when no operator was found, so this ! is a leading "not" and never part of
        // a !=.
        if (!name.empty() && name[0] == '!') {
            op = CondOp::IsClear;
            name = trim(name.substr(1));
        }
    }
    // The condition stores an index into params, so all parameters have to be declared by now.
    int p = c.asset.find_param(hash_name(name));
    if (p < 0) return c.fail("condition \"" + text + "\" names no parameter");
    ParamType type = c.asset.params[p].type;
    out.param = p;
    out.op = op;
    if (comparison) {
        if (type == ParamType::Bool || type == ParamType::Trigger) {
            // Comparisons with true or false are rewritten as IsSet or IsClear: "Open != true"
            // becomes IsClear, and "Open == false" does too. No number is stored for them.
            if (rhs == "true" || rhs == "false") {
                bool want = rhs == "true";
                if (op == CondOp::Equals) out.op = want ? CondOp::IsSet : CondOp::IsClear;
                else if (op == CondOp::NotEquals) out.op = want ? CondOp::IsClear : CondOp::IsSet;
                else return c.fail("condition \"" + text + "\" compares a bool by size");
                return true;
            }
            return c.fail("condition \"" + text + "\" compares a bool with a number");
        }
        try {
            std::size_t used = 0;
            out.value = std::stof(rhs, &used);
            // stof stops at the first character it cannot use, so "0.5s" yields 0.5 with 3 of 4
            // characters used. Throwing sends this to the handler that also takes empty and
            // out-of-range numbers.
            if (used != rhs.size()) throw std::invalid_argument(rhs);
        } catch (const std::exception&) {
            return c.fail("condition \"" + text + "\" has no number to compare with");
        }
    } else if (type == ParamType::Float || type == ParamType::Int) {
        return c.fail("condition \"" + text + "\" needs a comparison for a number parameter");
    } else if (op == CondOp::IsClear && type == ParamType::Trigger) {
        return c.fail("condition \"" + text + "\" cannot wait for a trigger to be clear");
    }
    return true;
}

// Takes the same entries as the events of a clip, but is stricter about arg: a list or an object
// is an error, while null counts as no argument.
bool parse_events(const json& j, StateDef& s, Ctx& c) {
    if (!j.is_array()) return c.fail("events must be a list");
    for (const auto& ej : j) {
        EventDef e;
        if (!ej.is_object()) return c.fail("an event must be an object");
        if (!ej.contains("at") || !ej["at"].is_number()) return c.fail("an event needs a number \"at\"");
        if (!ej.contains("call") || !ej["call"].is_string()) return c.fail("an event needs a method name \"call\"");
        e.time = ej["at"].get<float>();
        e.method = ej["call"].get<std::string>();
        e.method_id = hash_name(e.method);
        if (auto it = ej.find("arg"); it != ej.end()) {
            if (it->is_boolean()) e.arg = it->get<bool>();
            else if (it->is_number_integer()) e.arg = it->get<int>();
            else if (it->is_number()) e.arg = it->get<float>();
            else if (it->is_string()) e.arg = it->get<std::string>();
            else if (!it->is_null()) return c.fail("event " + e.method + ": arg must be a number, text or bool");
        }
        s.events.push_back(std::move(e));
    }
    // Leaves the events in time order, with file order kept among equal times.
    std::stable_sort(s.events.begin(), s.events.end(), [](const EventDef& a, const EventDef& b) { return a.time < b.time; });
    return true;
}

// {"FieldOfView": 45} or {"FieldOfView": [[0, 60], [1, 45]]}
bool parse_curves(const json& j, StateDef& s, Ctx& c) {
    if (!j.is_object()) return c.fail("curves must be an object of parameter names");
    for (auto it = j.begin(); it != j.end(); ++it) {
        CurveDef curve;
        curve.param = c.asset.find_param(hash_name(it.key()));
        // Only float parameters can be driven by a curve. The index check has to come first, since
        // -1 must not reach params.
        if (curve.param < 0 || c.asset.params[curve.param].type != ParamType::Float)
            return c.fail("curve \"" + it.key() + "\" is not a float parameter");
        const json& v = it.value();
        if (v.is_number()) {
            // A plain number becomes a single key, for which sample returns the same value at any
            // t. An empty list is refused below, so a parsed curve has at least one key.
            curve.keys.emplace_back(0.0f, v.get<float>());
        } else if (v.is_array() && !v.empty()) {
            for (const auto& k : v) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
                    return c.fail("curve \"" + it.key() + "\": keys are [time, value] pairs");
                curve.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
            }
            std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
        } else {
            return c.fail("curve \"" + it.key() + "\" needs a number or a list of keys");
        }
        // Lists each parameter that some state's curve drives once for the whole asset, however
        // many states drive it.
        if (std::find(c.asset.curve_params.begin(), c.asset.curve_params.end(), curve.param) == c.asset.curve_params.end())
            c.asset.curve_params.push_back(curve.param);
        s.curves.push_back(std::move(curve));
    }
    return true;
}

// x alone makes a 1D blend, x with y a 2D one, and that decides whether a child's "at" is a number
// or a pair. The state's loop and length set at the end are defaults that parse_state lets its own
// keys replace.
bool parse_blend(const json& j, StateDef& s, Ctx& c) {
    if (!j.is_object()) return c.fail("blend must be an object");
    std::string px, py;
    if (!read_text(j, "x", px, c) || !read_text(j, "y", py, c)) return false;
    if (px.empty()) return c.fail("blend needs a parameter \"x\"");
    Motion& m = s.motion;
    m.param_x = c.asset.find_param(hash_name(px));
    if (m.param_x < 0 || c.asset.params[m.param_x].type != ParamType::Float)
        return c.fail("blend parameter \"" + px + "\" is not a float parameter");
    if (!py.empty()) {
        m.param_y = c.asset.find_param(hash_name(py));
        if (m.param_y < 0 || c.asset.params[m.param_y].type != ParamType::Float)
            return c.fail("blend parameter \"" + py + "\" is not a float parameter");
    }
    m.kind = py.empty() ? MotionKind::Blend1D : MotionKind::Blend2D;
    auto it = j.find("children");
    if (it == j.end() || !it->is_array() || it->empty()) return c.fail("blend needs children");
    if (it->size() > 16) return c.fail("blend has more than 16 children");
    for (const auto& cj : *it) {
        BlendChild ch;
        std::string pose;
        if (!cj.is_object()) return c.fail("a blend child must be an object");
        if (!read_text(cj, "pose", pose, c)) return false;
        ch.pose = c.poses.find(pose);
        if (!ch.pose) return c.fail("blend child names unknown pose \"" + pose + "\"");
        // The pose's length is the default, which the child's length key may replace; the check
        // below covers both sources.
        ch.length = ch.pose->length;
        if (!read_float(cj, "speed", ch.speed, c) || !read_float(cj, "length", ch.length, c)) return false;
        if (ch.length <= 0) return c.fail("blend child length must be above 0");
        auto at = cj.find("at");
        if (at == cj.end()) return c.fail("blend child needs \"at\"");
        if (m.kind == MotionKind::Blend1D) {
            if (!at->is_number()) return c.fail("blend child \"at\" must be a number");
            ch.position = Vec2(at->get<float>(), 0);
        } else {
            if (!at->is_array() || at->size() != 2 || !(*at)[0].is_number() || !(*at)[1].is_number())
                return c.fail("blend child \"at\" must be [x, y]");
            ch.position = Vec2((*at)[0].get<float>(), (*at)[1].get<float>());
        }
        m.children.push_back(ch);
    }
    // Puts children that are neighbours on the axis next to each other, keeping file order at
    // equal positions. It also decides which child is at the front and gives the state's first
    // length below.
    if (m.kind == MotionKind::Blend1D)
        std::stable_sort(m.children.begin(), m.children.end(),
                         [](const BlendChild& a, const BlendChild& b) { return a.position.x < b.position.x; });
    // the state's length is the blend of its children's; loop if every child loops
    s.loop = std::all_of(m.children.begin(), m.children.end(), [](const BlendChild& ch) { return ch.pose->loop; });
    s.length = m.children.front().length;
    return true;
}

bool parse_root(const json& j, StateDef& s, Ctx& c) {
    if (j.is_string()) {
        std::string r = j.get<std::string>();
        if (r == "pose") s.root = RootRule::Pose;
        else if (r == "none") s.root = RootRule::None;
        else return c.fail("root_motion must be \"pose\", \"none\" or {\"velocity\": [x, y, z]}");
        return true;
    }
    if (!j.is_object()) return c.fail("root_motion must be text or an object");
    // An object selects Fixed whatever it contains. velocity and turn are each optional and keep
    // their StateDef defaults when absent.
    s.root = RootRule::Fixed;
    if (auto it = j.find("velocity"); it != j.end()) {
        if (!it->is_array() || it->size() != 3) return c.fail("root velocity must be three numbers");
        for (int i = 0; i < 3; ++i) {
            if (!(*it)[i].is_number()) return c.fail("root velocity must be three numbers");
            s.root_velocity[i] = (*it)[i].get<float>();
        }
    }
    return read_float(j, "turn", s.root_turn, c);
}

// Transitions wait here until all states of the layer exist, because "to" may name a later one.
// from is otherwise the index of the state the entry was listed under. The entry is held as a copy
// of its JSON.
struct PendingTransition {
    json j;
    int from; // -2: read "from" from the entry
};

// The state joins the layer only at the end, so one that fails to parse is never added.
bool parse_state(const json& j, LayerDef& layer, std::vector<PendingTransition>& pending, Ctx& c) {
    StateDef s;
    if (!j.is_object()) return c.fail("a state must be an object");
    if (!read_text(j, "name", s.name, c)) return false;
    if (s.name.empty()) return c.fail("a state needs a name");
    std::string machine;
    if (!read_text(j, "machine", machine, c) || !read_text(j, "tag", s.tag, c)) return false;
    // Machine Air and name Run give the path Air.Run. Only paths must be unique, so different
    // machines can use the same state name.
    s.path = machine.empty() ? s.name : machine + "." + s.name;
    c.where = "layer " + layer.name + ", state " + s.path;
    s.name_id = hash_name(s.name);
    s.path_id = hash_name(s.path);
    // A state without a tag gets id 0 instead of the hash of an empty string.
    s.tag_id = s.tag.empty() ? 0 : hash_name(s.tag);
    for (const StateDef& other : layer.states)
        if (other.path_id == s.path_id) return c.fail("declared twice");

    std::string pose;
    if (!read_text(j, "pose", pose, c)) return false;
    if (!pose.empty() && j.contains("blend")) return c.fail("has both a pose and a blend");
    if (!pose.empty()) {
        s.motion.kind = MotionKind::Pose;
        s.motion.pose = c.poses.find(pose);
        if (!s.motion.pose) return c.fail("unknown pose \"" + pose + "\"");
        s.length = s.motion.pose->length;
        s.loop = s.motion.pose->loop;
    } else if (j.contains("blend")) {
        if (!parse_blend(j["blend"], s, c)) return false;
    }
    // parse_track writes its message straight into c.error. fail builds the whole new text before
    // it assigns, so it can be handed the very string it overwrites.
    if (j.contains("track") && !parse_track(j["track"], s.track, c.error)) return c.fail(c.error);
    // Has to follow the pose and blend, which have set length and loop: explicit keys win, and
    // missing ones keep those values.
    if (!read_float(j, "length", s.length, c) || !read_float(j, "speed", s.speed, c) || !read_bool(j, "loop", s.loop, c))
        return false;
    if (s.length <= 0) return c.fail("length must be above 0");
    std::string speed_param;
    if (!read_text(j, "speed_param", speed_param, c)) return false;
    if (!speed_param.empty()) {
        s.speed_param = c.asset.find_param(hash_name(speed_param));
        if (s.speed_param < 0 || c.asset.params[s.speed_param].type != ParamType::Float)
            return c.fail("speed_param \"" + speed_param + "\" is not a float parameter");
    }
    if (j.contains("root_motion") && !parse_root(j["root_motion"], s, c)) return false;
    if (j.contains("events") && !parse_events(j["events"], s, c)) return false;
    if (j.contains("curves") && !parse_curves(j["curves"], s, c)) return false;
    if (auto it = j.find("behaviours"); it != j.end()) {
        if (!it->is_array()) return c.fail("behaviours must be a list of names");
        for (const auto& b : *it) {
            if (!b.is_string()) return c.fail("behaviours must be a list of names");
            // Behaviours are kept as plain names, and nothing is looked up for them here.
            s.behaviours.push_back(b.get<std::string>());
        }
    }
    // The state is not in the list yet, so the present size is the index it will get. Its
    // transitions carry that index as their origin.
    int index = static_cast<int>(layer.states.size());
    if (auto it = j.find("transitions"); it != j.end()) {
        if (!it->is_array()) return c.fail("transitions must be a list");
        for (const auto& tj : *it) pending.push_back({tj, index});
    }
    layer.states.push_back(std::move(s));
    return true;
}

// Takes a path such as Air.Run or a bare name, with the preference for paths that find_state has.
int resolve_state(const LayerDef& layer, const std::string& name) {
    return layer.find_state(hash_name(name));
}

bool parse_transition(const PendingTransition& p, LayerDef& layer, Ctx& c) {
    const json& j = p.j;
    TransitionDef t;
    if (!j.is_object()) return c.fail("a transition must be an object");
    std::string from, to;
    if (!read_text(j, "to", to, c)) return false;
    t.from = p.from;
    // An entry from the layer's own list must name its origin. Afterwards t.from is a state index,
    // or -1 for any state.
    if (p.from == -2) {
        if (!read_text(j, "from", from, c)) return false;
        if (from.empty()) return c.fail("transition to " + to + " needs \"from\" (a state or \"*\")");
        if (from == "*") {
            t.from = -1;
        } else {
            t.from = resolve_state(layer, from);
            if (t.from < 0) return c.fail("transition from unknown state \"" + from + "\"");
        }
    }
    std::string label = (t.from < 0 ? std::string("*") : layer.states[t.from].path) + " -> " + to;
    // A missing "to" leaves the name empty and is reported here too, as an unknown destination.
    t.to = resolve_state(layer, to);
    if (t.to < 0) return c.fail("transition " + label + ": unknown destination");
    c.where = "layer " + layer.name + ", transition " + label;
    // A single text and a list end up in the same condition list. Without the key the list stays
    // empty.
    if (auto it = j.find("when"); it != j.end()) {
        if (it->is_string()) {
            Condition cond;
            if (!parse_condition(it->get<std::string>(), cond, c)) return false;
            t.conditions.push_back(cond);
        } else if (it->is_array()) {
            for (const auto& cj : *it) {
                if (!cj.is_string()) return c.fail("conditions must be text");
                Condition cond;
                if (!parse_condition(cj.get<std::string>(), cond, c)) return false;
                t.conditions.push_back(cond);
            }
        } else {
            return c.fail("\"when\" must be a condition or a list of them");
        }
    }
    // null counts as absent. The separate flag keeps an exit time of 0 apart from having none.
    if (auto it = j.find("exit_time"); it != j.end() && !it->is_null()) {
        if (!it->is_number()) return c.fail("exit_time must be a number");
        t.has_exit_time = true;
        t.exit_time = it->get<float>();
    }
    if (!read_float(j, "duration", t.duration, c) || !read_float(j, "offset", t.offset, c) ||
        !read_bool(j, "self", t.to_self, c))
        return false;
    if (t.duration < 0) return c.fail("duration must not be negative");
    // With neither an exit time nor a condition, nothing would hold such a transition back,
    // whichever state is active. From a named state the same entry is accepted.
    if (t.from < 0 && !t.has_exit_time && t.conditions.empty())
        return c.fail("a transition from any state needs a condition");
    // States and any_transitions hold indexes into layer.transitions. Entries listed under states
    // were queued first, so a state's own transitions stand before those the layer's list adds to
    // it.
    int index = static_cast<int>(layer.transitions.size());
    if (t.from < 0) layer.any_transitions.push_back(index);
    else layer.states[t.from].transitions.push_back(index);
    layer.transitions.push_back(std::move(t));
    return true;
}

// Works on a local layer that is moved into the asset at the end, so a layer that fails is never
// added.
bool parse_layer(const json& j, Ctx& c) {
    LayerDef layer;
    if (!j.is_object()) return c.fail("a layer must be an object");
    if (!read_text(j, "name", layer.name, c)) return false;
    // An unnamed layer is numbered by its position, so the first becomes Layer0.
    if (layer.name.empty()) layer.name = "Layer" + std::to_string(c.asset.layers.size());
    layer.id = hash_name(layer.name);
    c.where = "layer " + layer.name;
    // The first layer has full weight unless the JSON says otherwise. This must precede
    // read_float, which leaves the value alone when the key is missing.
    if (c.asset.layers.empty()) layer.weight = 1;
    if (!read_float(j, "weight", layer.weight, c) || !read_bool(j, "ik", layer.ik, c)) return false;
    std::string mask;
    if (!read_text(j, "mask", mask, c)) return false;
    if (!bone_mask_from_name(mask, layer.mask)) return c.fail("unknown mask \"" + mask + "\"");
    auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty()) return c.fail("needs a list of states");
    std::vector<PendingTransition> pending;
    for (const auto& sj : *states)
        if (!parse_state(sj, layer, pending, c)) return false;
    c.where = "layer " + layer.name;
    if (auto it = j.find("transitions"); it != j.end()) {
        if (!it->is_array()) return c.fail("transitions must be a list");
        for (const auto& tj : *it) pending.push_back({tj, -2});
    }
    // By now every state has its final index, which the transitions store.
    for (const auto& p : pending)
        if (!parse_transition(p, layer, c)) return false;
    c.where = "layer " + layer.name;
    std::string def;
    if (!read_text(j, "default", def, c)) return false;
    // Without this key default_state keeps the value LayerDef gives it.
    if (!def.empty()) {
        layer.default_state = resolve_state(layer, def);
        if (layer.default_state < 0) return c.fail("default state \"" + def + "\" does not exist");
    }
    c.asset.layers.push_back(std::move(layer));
    c.where.clear();
    return true;
}

} // namespace

bool parse_controller(const json& j, const PoseLibrary& poses, ControllerAsset& out, std::string& error) {
    // The name in out is an input: it survives the reset, appears in messages and wins over a name
    // in the JSON, which only fills an empty one. After a failure out may hold the parameters and
    // layers read so far.
    std::string name = out.name;
    out = ControllerAsset{};
    out.name = name;
    Ctx c{out, poses, error, {}};
    if (!j.is_object()) return c.fail("must be a JSON object");
    if (j.contains("name") && j["name"].is_string() && out.name.empty()) out.name = j["name"].get<std::string>();
    if (j.contains("parameters") && !parse_params(j["parameters"], c)) return false;
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) return c.fail("needs a list of layers");
    if (layers->size() > 8) return c.fail("has more than 8 layers");
    for (const auto& lj : *layers)
        if (!parse_layer(lj, c)) return false;
    return true;
}

bool parse_controller_text(const std::string& text, const PoseLibrary& poses, ControllerAsset& out,
                           std::string& error) {
    // The false turns exceptions off, so malformed text gives a discarded value to test instead of
    // a throw.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "controller " + out.name + ": not valid JSON";
        return false;
    }
    return parse_controller(j, poses, out, error);
}

bool load_controller_file(const std::string& path, const PoseLibrary& poses, ControllerAsset& out,
                          std::string& error) {
    std::string text;
    // When the file cannot be read, or below when its text is not valid JSON, out has not been
    // touched and keeps its old content.
    if (read_file(path, text, error, {kMaxJsonFileBytes, false}) != ReadStatus::Ok) {
        error = "cannot read " + error;
        return false;
    }
    return parse_controller_text(text, poses, out, error);
}

} // namespace nt
