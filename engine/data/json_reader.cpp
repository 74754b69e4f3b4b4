#include "engine/data/json_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace nt {

namespace {
std::string quoted(const char* name) { return std::string("\"") + name + "\""; }
} // namespace

bool JsonReader::fail(const std::string& why) {
    error = where.empty() ? why : where + ": " + why;
    return false;
}

bool JsonReader::number(const nlohmann::json& j, const char* name, float& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_number()) return fail(quoted(name) + " must be a number");
    out = it->get<float>();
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

bool JsonReader::vec2(const nlohmann::json& j, const char* name, Vec2& out, bool number_too) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (number_too && it->is_number()) {
        out = Vec2(it->get<float>());
        return true;
    }
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fail(quoted(name) + " must be [x, y]" + (number_too ? " or a number" : ""));
    out = Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    return true;
}

bool JsonReader::vec3(const nlohmann::json& j, const char* name, Vec3& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
        return fail(quoted(name) + " must be [x, y, z]");
    out = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    return true;
}

bool JsonReader::color(const nlohmann::json& j, const char* name, Color& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4))
        return fail(quoted(name) + " must be [r, g, b] or [r, g, b, a]");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return fail(quoted(name) + " must hold numbers");
        c[i] = (*it)[i].get<float>();
    }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
}

bool JsonReader::only(const nlohmann::json& j, std::initializer_list<std::string_view> fields) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(fields.begin(), fields.end(), it.key()) == fields.end())
            return fail("unknown field \"" + it.key() + "\"");
    return true;
}

bool read_json_file(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    out = nlohmann::json::parse(ss.str(), nullptr, false);
    if (out.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    return true;
}

} // namespace nt
