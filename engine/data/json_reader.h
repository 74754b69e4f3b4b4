#pragma once
// Reading hand-edited JSON files field by field, with messages that say where a problem is:
//
//   JsonReader r;
//   r.where = "controls[2]";
//   if (!r.vec2(j, "size", size, true) || !r.flag(j, "shown", shown)) log(r.error);
//   // "controls[2]: \"size\" must be [x, y] or a number"
//
// A field that is absent leaves its value as it is; every reader returns false on a field of
// the wrong kind, with the message in `error`.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace nt {

class JsonReader {
public:
    std::string where; // put before each message
    std::string error;

    bool fail(const std::string& why);
    bool number(const nlohmann::json& j, const char* name, float& out);
    bool flag(const nlohmann::json& j, const char* name, bool& out);
    bool text(const nlohmann::json& j, const char* name, std::string& out);
    // [x, y]; with `number_too` a single number stands for both.
    bool vec2(const nlohmann::json& j, const char* name, Vec2& out, bool number_too = false);
    bool vec3(const nlohmann::json& j, const char* name, Vec3& out);
    // [r, g, b] or [r, g, b, a].
    bool color(const nlohmann::json& j, const char* name, Color& out);
    // False for the first field of `j` not in the list (catches misspelt names).
    bool only(const nlohmann::json& j, std::initializer_list<std::string_view> fields);
};

// Reads and parses a JSON file of at most kMaxJsonFileBytes, a regular file; false with
// "<path>: cannot be read (<why>)", "<path>: nested deeper than ..." or "<path>: not valid JSON".
inline constexpr std::size_t kMaxJsonFileBytes = std::size_t{16} << 20;
inline constexpr int kMaxJsonFileNesting = 512;
bool read_json_file(const std::string& path, nlohmann::json& out, std::string& error);

} // namespace nt
