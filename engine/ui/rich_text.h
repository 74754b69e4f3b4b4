#pragma once
// Rich-text markup of labels: <size=20>, <color=aqua>, <color=#ff8800>, <b>, <i> and their
// closing tags. A tag that is not understood, or a closing tag without its opening one, stays in
// the text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace nt {

struct TextStyle {
    float size = 14;
    Color color{};
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle&) const = default;
};

// A stretch of text in one style.
struct TextSpan {
    std::string text;
    TextStyle style;
};

// Splits marked-up text into styled spans; adjacent spans of the same style are merged.
// Without `rich`, the whole text is one span of the base style.
std::vector<TextSpan> parse_rich_text(std::string_view text, const TextStyle& base, bool rich = true);

// The text a reader sees: the markup removed.
std::string strip_rich_text(std::string_view text);

// "aqua", "red", "#f80", "#ff8800", "#ff8800cc" (case-insensitive names); nothing if unknown.
std::optional<Color> parse_color(std::string_view text);

} // namespace nt
