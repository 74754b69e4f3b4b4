/*
 * Turns text with inline tags into spans of uniform style, and reads sizes and colours from tag
 * values. The parser goes from one '<' to the next, lets parse_tag judge the part up to '>', and
 * on success ends the text so far as a span in the style that held before the tag. Open bold and
 * italic tags are counted, while sizes and colours are stacked. A rejected tag causes no cut and
 * so reaches the output as plain text.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>

namespace nt {

namespace {

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Only a matching pair is removed, and the length check keeps a lone quote from being taken for
// both ends.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    unsigned char r, g, b;
};

constexpr NamedColor kNamedColors[] = {
    {"aqua", 0, 255, 255},      {"black", 0, 0, 0},          {"blue", 0, 0, 255},
    {"brown", 165, 42, 42},     {"cyan", 0, 255, 255},       {"darkblue", 0, 0, 160},
    {"fuchsia", 255, 0, 255},   {"green", 0, 128, 0},        {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},    {"lightblue", 173, 216, 230}, {"lime", 0, 255, 0},
    {"magenta", 255, 0, 255},   {"maroon", 128, 0, 0},       {"navy", 0, 0, 128},
    {"olive", 128, 128, 0},     {"orange", 255, 165, 0},     {"purple", 128, 0, 128},
    {"red", 255, 0, 0},         {"silver", 192, 192, 192},   {"teal", 0, 128, 128},
    {"white", 255, 255, 255},   {"yellow", 255, 255, 0},
};

// Percentages refer to the size in force at the tag, so they compound: 50% inside a stretch of
// size 20 gives 10, and another 50% within that gives 5.
std::optional<float> parse_size(std::string_view v, float current) {
    v = unquote(v);
    bool percent = false;
    if (!v.empty() && v.back() == '%') {
        percent = true;
        v.remove_suffix(1);
    }
    float value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The number must use up the whole value, so "20px" is refused, as are zero and negative
    // sizes.
    if (ec != std::errc() || end != v.data() + v.size() || v.empty() || value <= 0) return std::nullopt;
    return percent ? current * value / 100.0f : value;
}

// One markup tag found in the text.
enum class TagKind { Bold, Italic, Size, Color };
struct Tag {
    TagKind kind;
    bool closing = false;
    float size = 0;
    Color color{};
};

std::optional<Tag> parse_tag(std::string_view body, float current_size) {
    Tag tag{TagKind::Bold};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    if (auto eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
    }
    if (iequals(name, "b")) tag.kind = TagKind::Bold;
    else if (iequals(name, "i")) tag.kind = TagKind::Italic;
    else if (iequals(name, "size")) tag.kind = TagKind::Size;
    else if (iequals(name, "color") || iequals(name, "colour")) tag.kind = TagKind::Color;
    else return std::nullopt;

    const bool takes_value = tag.kind == TagKind::Size || tag.kind == TagKind::Color;
    if (tag.closing || !takes_value) {
        // A value on a tag that takes none, as in "b=1" or "/size=20", makes the tag plain text.
        if (body.find('=') != std::string_view::npos) return std::nullopt;
        return tag;
    }
    if (tag.kind == TagKind::Size) {
        auto s = parse_size(value, current_size);
        if (!s) return std::nullopt;
        tag.size = *s;
    } else {
        auto c = parse_color(unquote(value));
        if (!c) return std::nullopt;
        tag.color = *c;
    }
    return tag;
}

} // namespace

std::optional<Color> parse_color(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        std::string_view hex = text.substr(1);
        int digits[8];
        // The length is judged only by the switch below; stopping at eight keeps longer input
        // inside the array until it is refused there.
        for (std::size_t i = 0; i < hex.size() && i < 8; ++i)
            if ((digits[i] = hex_digit(hex[i])) < 0) return std::nullopt;
        // Short forms pass the same digit twice: 8 becomes 8 * 16 + 8 = 136, about 0.53.
        auto byte = [&](int hi, int lo) { return static_cast<float>(hi * 16 + lo) / 255.0f; };
        switch (hex.size()) {
        case 3:
        case 4: {
            Color c{byte(digits[0], digits[0]), byte(digits[1], digits[1]), byte(digits[2], digits[2]), 1};
            if (hex.size() == 4) c.a = byte(digits[3], digits[3]);
            return c;
        }
        case 6:
        case 8: {
            Color c{byte(digits[0], digits[1]), byte(digits[2], digits[3]), byte(digits[4], digits[5]), 1};
            if (hex.size() == 8) c.a = byte(digits[6], digits[7]);
            return c;
        }
        default:
            return std::nullopt;
        }
    }
    for (const auto& n : kNamedColors)
        if (iequals(text, n.name)) return Color{n.r / 255.0f, n.g / 255.0f, n.b / 255.0f, 1};
    return std::nullopt;
}

std::vector<TextSpan> parse_rich_text(std::string_view text, const TextStyle& base, bool rich) {
    std::vector<TextSpan> spans;
    auto emit = [&](std::string_view piece, const TextStyle& style) {
        // Skipping empty pieces lets "a<b></b>c" come out as one span, since no bold span
        // separates its halves. Empty text gives no spans at all.
        if (piece.empty()) return;
        if (!spans.empty() && spans.back().style == style) spans.back().text.append(piece);
        else spans.push_back(TextSpan{std::string(piece), style});
    };
    if (!rich) {
        emit(text, base);
        return spans;
    }

    // Each attribute keeps its own stack, so tags that close out of order still restore sanely.
    std::vector<float> sizes;
    std::vector<Color> colors;
    // Counts rather than flags, so text after the inner closing tag of a nested pair stays bold.
    int bold = 0, italic = 0;
    auto current = [&] {
        TextStyle s = base;
        if (!sizes.empty()) s.size = sizes.back();
        if (!colors.empty()) s.color = colors.back();
        // A closing tag cannot switch off a bold base; with no open tag to match, it stays in the
        // text.
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        return s;
    };

    std::size_t plain_start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '<') { ++i; continue; }
        const std::size_t close = text.find('>', i + 1);
        // No '>' remains, so the rest holds no tags and the final emit takes it as it is.
        if (close == std::string_view::npos) break;
        // A '<' inside the candidate starts a new candidate: "a < b <b>" keeps "a < b ".
        const std::size_t inner_open = text.find('<', i + 1);
        if (inner_open < close) { i = inner_open; continue; }

        // Taken before the counters and stacks change, because the text ahead of the tag still has
        // the old style.
        const TextStyle before = current();
        auto tag = parse_tag(text.substr(i + 1, close - i - 1), before.size);
        bool applied = false;
        if (tag) {
            switch (tag->kind) {
            case TagKind::Bold:
                if (!tag->closing) { ++bold; applied = true; }
                else if (bold > 0) { --bold; applied = true; }
                break;
            case TagKind::Italic:
                if (!tag->closing) { ++italic; applied = true; }
                else if (italic > 0) { --italic; applied = true; }
                break;
            case TagKind::Size:
                if (!tag->closing) { sizes.push_back(tag->size); applied = true; }
                else if (!sizes.empty()) { sizes.pop_back(); applied = true; }
                break;
            case TagKind::Color:
                if (!tag->closing) { colors.push_back(tag->color); applied = true; }
                else if (!colors.empty()) { colors.pop_back(); applied = true; }
                break;
            }
        }
        // plain_start moves only for accepted tags. In "x<q>y<b>z" the first tag leaves it at 0,
        // so the second emits "x<q>y" and the end of the text emits "z" in bold.
        if (applied) {
            emit(text.substr(plain_start, i - plain_start), before);
            plain_start = close + 1;
        }
        i = close + 1;
    }
    emit(text.substr(plain_start), current());
    return spans;
}

std::string strip_rich_text(std::string_view text) {
    std::string out;
    // The base style does not matter here, since whether a tag is accepted does not depend on the
    // current size.
    for (const auto& span : parse_rich_text(text, TextStyle{})) out += span.text;
    return out;
}

} // namespace nt
