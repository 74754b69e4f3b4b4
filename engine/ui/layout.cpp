/*
 * Computes widget rectangles, the canvas scale and the placement of text. Text passes through
 * three steps: spans are cut into measured atoms, a LineFiller puts the atoms into lines with x
 * offsets, and stack_lines shifts the pieces for alignment and gives them their y. Alignment comes
 * last because it needs each line's final width and the total height. Pieces stay in line order,
 * so a line stores only the index of its first one.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace nt {

// With spread anchors the parent's size enters twice, through the span and through the anchor
// point. In a parent 800 wide with anchors 0 and 1, pivot 0.5, position 0 and size -20, the width
// is 780, the anchor point 400, and the result runs from 10 to 790.
Rect place_in_parent(const Rect& parent, const Anchoring& a) {
    const Vec2 psize = parent.size();
    const Vec2 span = (a.anchor_max - a.anchor_min) * psize;
    const Vec2 size = span + a.size;
    const Vec2 anchor_point = parent.min + psize * (a.anchor_min + (a.anchor_max - a.anchor_min) * a.pivot);
    const Vec2 pivot_point = anchor_point + a.position;
    Rect r;
    r.min = pivot_point - size * a.pivot;
    r.max = r.min + size;
    return r;
}

float scale_for_screen(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blending the logarithms gives a geometric mean: ratios 2 and 1 at match 0.5 give about 1.41,
    // not 1.5. The check above keeps zero and negative sizes out of the divisions and logarithms.
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * match);
}

namespace {

std::size_t codepoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the UTF-8 sequence starting at s[i].
std::size_t utf8_step(std::string_view s, std::size_t i) {
    // At least one byte is taken, so callers move forward even on malformed text.
    std::size_t j = i + 1;
    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    return j - i;
}

enum class AtomKind { Word, Space, Newline };
struct Atom {
    AtomKind kind;
    std::size_t span, begin, end;
    float width;
};

AtomKind kind_of(char c) {
    return c == '\n' ? AtomKind::Newline : (c == ' ' || c == '\t') ? AtomKind::Space : AtomKind::Word;
}

// Cuts the spans into words, runs of spaces and single line breaks, each measured.
void cut_into_atoms(const std::vector<TextSpan>& spans, const MeasureText& measure, std::vector<Atom>& atoms) {
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const std::string& t = spans[s].text;
        std::size_t i = 0;
        while (i < t.size()) {
            const AtomKind kind = kind_of(t[i]);
            std::size_t j = i + 1;
            if (kind != AtomKind::Newline)
                while (j < t.size() && kind_of(t[j]) == kind) ++j;
            const float w = kind == AtomKind::Newline ? 0.0f
                : measure(std::string_view(t).substr(i, j - i), spans[s].style.size, spans[s].style.bold);
            atoms.push_back(Atom{kind, s, i, j, w});
            i = j;
        }
    }
}

struct Line {
    std::size_t first_piece = 0;
    float width = 0;       // without trailing spaces
    float max_size = 0;
};

// Places atoms left to right into lines, starting a new line where a word would not fit.
struct LineFiller {
    const std::vector<TextSpan>& spans;
    const MeasureText& measure;
    const float width;
    const bool wrapping;
    TextLines& out;
    std::vector<Line> lines;
    float x = 0;
    bool line_has_word = false;

    void new_line() {
        lines.push_back(Line{out.pieces.size(), 0, 0});
        x = 0;
        line_has_word = false;
    }

    void place(std::size_t span, std::size_t b, std::size_t e, float w, bool is_space) {
        Line& line = lines.back();
        // Merge with the previous piece of the same span on this line.
        if (out.pieces.size() > line.first_piece && out.pieces.back().span == span && out.pieces.back().end == b) {
            // Only pieces of the current line qualify. A word split between characters continues
            // at the very next byte on a new line, and would otherwise be joined back to the line
            // above.
            out.pieces.back().end = e;
            out.pieces.back().width += w;
        } else {
            TextPiece p;
            p.span = span;
            p.begin = b;
            p.end = e;
            p.offset = Vec2(x, 0);
            p.width = w;
            out.pieces.push_back(p);
        }
        x += w;
        // x counts spaces but the line's width stops at its last word, so trailing spaces do not
        // shift centred or right-aligned text.
        if (!is_space) line.width = x;
        line.max_size = std::max(line.max_size, spans[span].style.size);
    }

    void line_break(const Atom& atom) {
        // The break's own font size counts, which gives an empty line its height.
        lines.back().max_size = std::max(lines.back().max_size, spans[atom.span].style.size);
        new_line();
    }

    // Leading spaces of a wrapped line are dropped.
    void space(const Atom& atom) {
        if (line_has_word || !wrapping) place(atom.span, atom.begin, atom.end, atom.width, true);
    }

    // A word too wide for any line, broken between characters.
    void word_by_characters(const Atom& w) {
        const std::string& t = spans[w.span].text;
        const TextStyle& st = spans[w.span].style;
        std::size_t i = w.begin;
        while (i < w.end) {
            const std::size_t step = utf8_step(t, i);
            const float cw = measure(std::string_view(t).substr(i, step), st.size, st.bold);
            // The first character of a line is placed even if it is wider than the line, which
            // avoids empty lines.
            if (line_has_word && x + cw > width) new_line();
            place(w.span, i, i + step, cw, false);
            line_has_word = true;
            i += step;
        }
    }

    // Word atoms [a, end) with no space between them ("<b>A</b>B"): one word to the wrapping.
    void word(const std::vector<Atom>& atoms, std::size_t a, std::size_t end, float group_width) {
        // The whole group moves to a fresh line first. At width 100 with x at 30, a group of two
        // atoms 60 wide starts a new line; the first then stays whole, and the second, which would
        // end at 120, is split by characters.
        if (wrapping && line_has_word && x + group_width > width) new_line();
        for (std::size_t g = a; g < end; ++g) {
            const Atom& w = atoms[g];
            if (!wrapping || x + w.width <= width || group_width <= width) {
                place(w.span, w.begin, w.end, w.width, false);
                line_has_word = true;
            } else {
                word_by_characters(w);
            }
        }
    }

    void fill(const std::vector<Atom>& atoms) {
        // Opens the first line, since place() and line_break() use lines.back().
        new_line();
        std::size_t a = 0;
        while (a < atoms.size()) {
            const Atom& atom = atoms[a];
            if (atom.kind != AtomKind::Word) {
                if (atom.kind == AtomKind::Newline) line_break(atom);
                else space(atom);
                ++a;
                continue;
            }
            std::size_t end = a;
            float group_width = 0;
            while (end < atoms.size() && atoms[end].kind == AtomKind::Word) group_width += atoms[end++].width;
            word(atoms, a, end, group_width);
            a = end;
        }
    }
};

// Stacks the lines and aligns them in the box.
void stack_lines(std::vector<Line>& lines, const std::vector<TextSpan>& spans, TextAlign align, Vec2 box,
                 float line_spacing, TextLines& out) {
    float total = 0;
    for (auto& line : lines) {
        // A line with nothing placed on it, such as the one after a final line break, takes the
        // first span's size.
        if (line.max_size <= 0) line.max_size = spans.front().style.size;
        total += line.max_size * line_spacing;
    }
    // Relies on TextAlign listing three columns per row: MiddleRight is 5, so column 2 and row 1.
    const int col = static_cast<int>(align) % 3;
    const int row = static_cast<int>(align) / 3;
    float y = row == 0 ? 0.0f : row == 1 ? (box.y - total) * 0.5f : box.y - total;
    float widest = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const std::size_t last = l + 1 < lines.size() ? lines[l + 1].first_piece : out.pieces.size();
        const float shift = col == 0 ? 0.0f : col == 1 ? (box.x - line.width) * 0.5f : box.x - line.width;
        const float height = line.max_size * line_spacing;
        for (std::size_t p = line.first_piece; p < last; ++p) {
            TextPiece& piece = out.pieces[p];
            // A run of size 10 on a line of size 20 moves down by 8. Extra height from line
            // spacing is split evenly above and below the line.
            const float size = spans[piece.span].style.size;
            // Smaller runs sit on the line's baseline.
            piece.offset = Vec2(piece.offset.x + shift, y + (line.max_size - size) * 0.8f + (height - line.max_size) * 0.5f);
        }
        widest = std::max(widest, line.width);
        y += height;
    }
    out.extent = Vec2(widest, total);
    out.line_count = static_cast<int>(lines.size());
}

} // namespace

float estimate_text_width(std::string_view text, float size, bool bold) {
    return static_cast<float>(codepoints(text)) * size * (bold ? 0.6f : 0.55f);
}

void lay_out_text(const std::vector<TextSpan>& spans, float width, bool wrap, TextAlign align, Vec2 box,
                  float line_spacing, const MeasureText& measure, TextLines& out) {
    // The output is reset before the early return, so an empty text leaves no old pieces behind.
    out.pieces.clear();
    out.extent = Vec2(0.0f);
    out.line_count = 0;
    if (spans.empty()) return;
    std::vector<Atom> atoms;
    cut_into_atoms(spans, measure, atoms);
    // A zero or negative width turns wrapping off instead of breaking after each character.
    LineFiller filler{spans, measure, width, wrap && width > 0, out, {}};
    filler.fill(atoms);
    stack_lines(filler.lines, spans, align, box, line_spacing, out);
}

} // namespace nt
