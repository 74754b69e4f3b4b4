/*
 * Reads optional fields out of a JSON object and turns problems into messages for whoever edits
 * the file. Each field reader looks its name up, returns true when it is absent, and otherwise
 * checks the kind before writing the result; failures go through fail, which adds the where
 * prefix. read_json_file supplies the parsed tree and checks size, nesting and syntax in that
 * order.
 */
#include "engine/data/json_reader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/data/field_json.h"
#include "engine/files/files.h"

namespace nt {

namespace {
std::string quoted(const char* name) { return std::string("\"") + name + "\""; }
} // namespace

// Returns false so that a reader can report and leave in one statement. error is overwritten, not
// appended, and a later success does not clear it.
bool JsonReader::fail(const std::string& why) {
    error = where.empty() ? why : where + ": " + why;
    return false;
}

bool JsonReader::number(const nlohmann::json& j, const char* name, float& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!json_float(*it, out)) return fail(quoted(name) + " must be a number");
    return true;
}

bool JsonReader::flag(const nlohmann::json& j, const char* name, bool& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return fail(quoted(name) + " must be true or false");
    out = it->get<bool>();
    return true;
}

bool JsonReader::text(const nlohmann::json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_string()) return fail(quoted(name) + " must be text");
    out = it->get<std::string>();
    return true;
}

// The locals keep out unchanged if the second entry is bad. A lone number that does not fit a
// float fails json_float, then fails the array test, and so gets the same message.
bool JsonReader::vec2(const nlohmann::json& j, const char* name, Vec2& out, bool number_too) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    float x = 0, y = 0;
    if (number_too && json_float(*it, x)) {
        out = Vec2(x);
        return true;
    }
    if (!it->is_array() || it->size() != 2 || !json_float((*it)[0], x) || !json_float((*it)[1], y))
        return fail(quoted(name) + " must be [x, y]" + (number_too ? " or a number" : ""));
    out = Vec2(x, y);
    return true;
}

bool JsonReader::vec3(const nlohmann::json& j, const char* name, Vec3& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    Vec3 v;
    if (!it->is_array() || it->size() != 3 || !json_float((*it)[0], v.x) || !json_float((*it)[1], v.y) ||
        !json_float((*it)[2], v.z))
        return fail(quoted(name) + " must be [x, y, z]");
    out = v;
    return true;
}

bool JsonReader::color(const nlohmann::json& j, const char* name, Color& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4))
        return fail(quoted(name) + " must be [r, g, b] or [r, g, b, a]");
    // Alpha stays 1 when three numbers are given. Unlike the colour fields of components, text
    // such as "#ff8000" is not accepted here.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!json_float((*it)[i], c[i])) return fail(quoted(name) + " must hold numbers");
    }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
}

// j must be an object or null, since asking for the key of an array entry or a plain value throws.
bool JsonReader::only(const nlohmann::json& j, std::initializer_list<std::string_view> fields) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(fields.begin(), fields.end(), it.key()) == fields.end())
            return fail("unknown field \"" + it.key() + "\"");
    return true;
}

bool read_json_file(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text;
    ReadOptions options;
    options.max_bytes = kMaxJsonFileBytes;
    if (read_file(path, text, error, options) != ReadStatus::Ok) {
        // Drops the leading "<path>: " from the message so the path is not repeated: for "a.json",
        // 6 + 2 = 8 characters go. The min keeps substr from throwing on a shorter message.
        error = path + ": cannot be read (" + error.substr(std::min(error.size(), path.size() + 2)) + ")";
        return false;
    }
    // Depth is measured on the raw text, before any tree is built; 512 levels pass and 513 are
    // refused.
    if (json_nesting_depth(text, kMaxJsonFileNesting + 1) > kMaxJsonFileNesting) {
        error = path + ": nested deeper than " + std::to_string(kMaxJsonFileNesting) + " levels";
        return false;
    }
    // With exceptions turned off, bad syntax yields a discarded value, which is left in out when
    // this fails.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    return true;
}

} // namespace nt
