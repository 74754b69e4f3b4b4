/*
 * Reads keyframe tracks from JSON and evaluates them into position, rotation and scale offsets.
 * Parsing checks each value, records which channels the track uses and leaves the keys ordered by
 * time. Sampling relies on that order: it finds the two keys around the requested time, blends
 * them linearly and adds the spin last.
 */
#include "engine/anim/track.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace nt {

namespace {

// Elements are written as they are checked, so a bad third number leaves the first two already
// stored in out.
bool read_vec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

} // namespace

void Track::sample(float t, Vec3& position, Quat& rotation, Vec3& scale) const {
    position = Vec3(0.0f);
    scale = Vec3(1.0f);
    Vec3 euler(0.0f);
    if (!keys.empty()) {
        if (t <= keys.front().t || keys.size() == 1) {
            const TrackKey& k = keys.front();
            position = k.position; euler = k.rotation; scale = k.scale;
        } else if (t >= keys.back().t) {
            const TrackKey& k = keys.back();
            position = k.position; euler = k.rotation; scale = k.scale;
        } else {
            // Here t lies strictly between the first and last key times, so the search stops
            // inside the list with a.t < t <= b.t.
            std::size_t i = 1;
            while (i < keys.size() && keys[i].t < t) ++i;
            const TrackKey& a = keys[i - 1];
            const TrackKey& b = keys[i];
            float s = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0f;
            position = a.position + (b.position - a.position) * s;
            // Blending degrees rather than quaternions keeps whole turns: keys of 0 and 720 at
            // times 0 and 1 give 180 at t = 0.25.
            euler = a.rotation + (b.rotation - a.rotation) * s;
            scale = a.scale + (b.scale - a.scale) * s;
        }
    }
    // Spin applies even without keys: 360 about an axis adds 90 degrees at t = 0.25.
    euler += spin * t;
    rotation = euler_degrees(euler);
}

bool parse_track(const nlohmann::json& j, Track& out, std::string& error) {
    out = Track{};
    if (!j.is_object()) { error = "track must be an object"; return false; }
    if (auto it = j.find("target"); it != j.end()) {
        if (!it->is_string()) { error = "track target must be text"; return false; }
        out.target = it->get<std::string>();
    }
    if (auto it = j.find("spin"); it != j.end()) {
        if (!read_vec3(*it, out.spin)) { error = "track spin must be three numbers"; return false; }
        if (out.spin != Vec3(0.0f)) out.turns = true;
    }
    if (auto it = j.find("keys"); it != j.end()) {
        if (!it->is_array()) { error = "track keys must be a list"; return false; }
        for (const auto& kj : *it) {
            // A channel the key leaves out keeps its neutral default, not the previous key's
            // value, so sampling blends towards no offset.
            TrackKey k;
            if (!kj.is_object() || !kj.contains("t") || !kj["t"].is_number()) {
                error = "track key needs a number t";
                return false;
            }
            k.t = kj["t"].get<float>();
            if (kj.contains("position")) {
                if (!read_vec3(kj["position"], k.position)) { error = "key position must be three numbers"; return false; }
                out.moves = true;
            }
            if (kj.contains("rotation")) {
                if (!read_vec3(kj["rotation"], k.rotation)) { error = "key rotation must be three numbers"; return false; }
                out.turns = true;
            }
            if (kj.contains("scale")) {
                if (!read_vec3(kj["scale"], k.scale)) { error = "key scale must be three numbers"; return false; }
                out.scales = true;
            }
            out.keys.push_back(k);
        }
        // Stable, so keys sharing a time keep their file order and make a jump there: the first
        // ends the blend before it, the last starts the one after.
        std::stable_sort(out.keys.begin(), out.keys.end(), [](const TrackKey& a, const TrackKey& b) { return a.t < b.t; });
    }
    return true;
}

} // namespace nt
