#pragma once
// Widget layout math: rectangles anchored in their parent, the screen scaler and text lines.
// Canvas coordinates have their origin at the bottom left of the canvas, y pointing up, in
// reference pixels (screen pixels divided by the canvas scale).
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

namespace nt {

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

// Where a widget sits in its parent: anchors are fractions of the parent rectangle; with equal
// anchors `size` is the widget's size, with spread anchors it is added to the anchored span.
// `position` moves the pivot away from the anchor point (the pivot lerped between the anchors).
struct Anchoring {
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
};

Rect place_in_parent(const Rect& parent, const Anchoring& a);

// Canvas scale for a screen: screen size over the reference resolution, the width and height
// ratios blended geometrically by `match` (0 = follow width, 1 = follow height).
float scale_for_screen(Vec2 screen, Vec2 reference, float match);

// --- text ---

enum class TextAlign {
    TopLeft, TopCenter, TopRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    BottomLeft, BottomCenter, BottomRight,
};

// Width of a run of text at a size; the drawing layer supplies the font's, headless runs an
// estimate.
using MeasureText = std::function<float(std::string_view text, float size, bool bold)>;
// A fixed-advance estimate (0.55 of the size per character), used when no font is loaded.
float estimate_text_width(std::string_view text, float size, bool bold);

struct TextPiece {
    std::size_t span = 0;     // index into the spans
    std::size_t begin = 0;    // byte range in that span's text
    std::size_t end = 0;
    Vec2 offset{0.0f};        // top left of the piece, relative to the top left of the rect, y down
    float width = 0;
};

struct TextLines {
    std::vector<TextPiece> pieces;
    Vec2 extent{0.0f};        // width of the widest line, total height
    int line_count = 0;
};

// Breaks spans into lines no wider than `width` (when `wrap`), at spaces where it can and inside
// a word only when the word alone is too wide, then aligns them inside a box of `box` size.
// Line height is the largest size on the line times `line_spacing`.
void lay_out_text(const std::vector<TextSpan>& spans, float width, bool wrap, TextAlign align, Vec2 box,
                  float line_spacing, const MeasureText& measure, TextLines& out);

} // namespace nt
