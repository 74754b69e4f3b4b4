#include "engine/ui/label.h"

#include "engine/core/describe.h"
#include "engine/ui/painter.h"

namespace nt {

NT_DESCRIBE(Label, Widget) {
    b.field("text", &Label::text);
    b.field("font_size", &Label::font_size);
    b.field("color", &Label::color);
    b.enumeration("alignment", &Label::alignment,
                  {"TopLeft", "TopCenter", "TopRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                   "BottomLeft", "BottomCenter", "BottomRight"});
    b.field("bold", &Label::bold);
    b.field("italic", &Label::italic);
    b.field("rich_text", &Label::rich_text);
    b.field("wrap", &Label::wrap);
    b.field("line_spacing", &Label::line_spacing);
    b.field("shadow", &Label::shadow);
    b.field("shadow_color", &Label::shadow_color);
}

std::string Label::plain_text() const { return rich_text ? strip_rich_text(text) : text; }

void Label::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    if (text.empty() || l.alpha <= 0) return;
    const Vec2 top_left = l.screen_min();
    const Vec2 box = l.screen_max() - top_left;
    Key key{font_size * l.scale, l.scale, line_spacing, box, alignment, wrap, bold, italic, rich_text, color};
    if (text != cached_text_ || !(key == key_)) {
        cached_text_ = text;
        key_ = key;
        TextStyle base;
        base.size = font_size;
        base.color = color;
        base.bold = bold;
        base.italic = italic;
        spans_ = parse_rich_text(text, base, rich_text);
        // Sizes are canvas units; the painter wants pixels.
        for (auto& s : spans_) s.style.size *= l.scale;
        lay_out_text(spans_, box.x, wrap, alignment, box, line_spacing,
                     [&](std::string_view t, float size, bool b) { return painter.measure_text(t, size, b); }, lines_);
    }
    for (const TextPiece& piece : lines_.pieces) {
        const TextSpan& span = spans_[piece.span];
        const std::string_view run = std::string_view(span.text).substr(piece.begin, piece.end - piece.begin);
        const Vec2 at = top_left + piece.offset;
        if (shadow) {
            Color sc = shadow_color;
            sc.a *= l.alpha * span.style.color.a;
            painter.text(at + Vec2(1.0f, 1.0f) * std::max(1.0f, l.scale), run, span.style.size, sc, span.style.bold);
        }
        Color c{span.style.color.r * l.tint.r, span.style.color.g * l.tint.g, span.style.color.b * l.tint.b,
                span.style.color.a * l.tint.a * l.alpha};
        painter.text(at, run, span.style.size, c, span.style.bold);
    }
}

} // namespace nt
