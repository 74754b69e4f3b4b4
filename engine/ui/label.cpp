/*
 * Draws a text label, reparsing the markup and laying out lines only when the text or an input to
 * the layout has changed. paint() compares the current inputs with the stored key, rebuilds spans
 * and lines if they differ, then draws one run for each placed piece. Pieces refer to spans by
 * index, so the two must be rebuilt together. Tint, fade and shadow are applied while drawing and
 * never force a new layout.
 */
#include "engine/ui/label.h"

#include "engine/core/describe.h"
#include "engine/ui/painter.h"

namespace nt {

NT_DESCRIBE(Label, Widget) {
    NT_FIELD(text);
    NT_FIELD(font_size);
    NT_FIELD(color);
    NT_ENUM(alignment, {"TopLeft", "TopCenter", "TopRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "BottomLeft", "BottomCenter", "BottomRight"});
    NT_FIELD(bold);
    NT_FIELD(italic);
    NT_FIELD(rich_text);
    NT_FIELD(wrap);
    NT_FIELD(line_spacing);
    NT_FIELD(shadow);
    NT_FIELD(shadow_color);
}

std::string Label::plain_text() const { return rich_text ? strip_rich_text(text) : text; }

void Label::paint(Painter& painter) {
    const WidgetLayout& l = layout();
    if (text.empty() || l.alpha <= 0) return;
    const Vec2 top_left = l.screen_min();
    const Vec2 box = l.screen_max() - top_left;
    // Whatever the spans and lines depend on besides the text belongs in the key; an input left
    // out would keep the old result on screen after it changed.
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
            // The offset grows with the canvas but stays at least one pixel: scale 2 gives 2,
            // scale 0.5 gives 1.
            painter.text(at + Vec2(1.0f, 1.0f) * std::max(1.0f, l.scale), run, span.style.size, sc, span.style.bold);
        }
        Color c{span.style.color.r * l.tint.r, span.style.color.g * l.tint.g, span.style.color.b * l.tint.b,
                span.style.color.a * l.tint.a * l.alpha};
        painter.text(at, run, span.style.size, c, span.style.bold);
    }
}

} // namespace nt
