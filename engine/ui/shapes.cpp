/*
 * Draws the built-in shapes, keeps the table that finds shapes by hashed name, and offers helpers
 * for building icons. Icon drawings turn their box into an IconFrame, centred on the box and sized
 * by half its shorter side, and pass their points through it to the Painter. A built-in drawing
 * can be reached by enum value through a fixed table or by name through a ShapeSet, which can hold
 * added ones too. Screen y runs downward, so negative y is up in an unrotated icon.
 */
#include "engine/ui/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/painter.h"

namespace nt {

// Names, drawings and Shape values are matched by position, so a new shape needs the same place in
// all of them; the asserts check the counts, not the order.
const char* const kShapeNames[] = {
    "Rect", "RoundedRect", "Circle", "Ring", "Star", "Lock", "Arrow", "Check", "Cross", "Pause", "Next", "Look",
};
static_assert(sizeof(kShapeNames) / sizeof(kShapeNames[0]) == kShapeCount);

namespace {

constexpr float kPi = 3.14159265358979f;

float half_side(Vec2 min, Vec2 max) {
    const Vec2 size = max - min;
    // An inverted box gives 0 rather than a negative radius.
    return std::max(0.0f, std::min(size.x, size.y) * 0.5f);
}

// ---------------------------------------------------------------- the shapes of every set

void draw_rect(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) { p.fill_rect(min, max, s.color, 0); }

void draw_rounded_rect(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    // Capped at half the shorter side: rounding 20 on a box of 100 by 30 becomes 15.
    p.fill_rect(min, max, s.color, std::min(s.rounding, half_side(min, max)));
}

void draw_circle(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    p.fill_circle((min + max) * 0.5f, half_side(min, max), s.color);
}

void draw_ring(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    // The stroke is centred on its radius, so half the thickness comes off to keep it inside the
    // box: a 40 pixel square with thickness 4 gives radius 18 and an outer edge at 20.
    p.stroke_circle((min + max) * 0.5f, std::max(0.0f, half_side(min, max) - s.thickness * 0.5f), s.color, s.thickness);
}

void draw_star(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    // Starting at -90 degrees points the first tip up.
    icon_star(p, icon_frame(min, max, s.rotation), 5, 0.45f, -90, s.color);
}

void draw_lock(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = icon_frame(min, max, s.rotation);
    Vec2 arc[13];
    // Half an ellipse from right to left, topping out at y = -0.58. Its ends at -0.08 lie just
    // inside the body, which begins at -0.1 and is drawn later, so the joint is covered. The
    // keyhole in turn has to follow the body.
    for (int i = 0; i <= 12; ++i) {
        const float t = kPi * static_cast<float>(i) / 12.0f;
        arc[i] = Vec2(std::cos(t) * 0.4f, -0.08f - std::sin(t) * 0.5f);
    }
    icon_path(p, f, arc, 13, s.color, 0.17f);
    icon_rounded_box(p, f, -0.68f, -0.1f, 0.68f, 0.9f, 0.15f, s.color);
    p.fill_circle(f(0, 0.3f), f.len(0.13f), darker(s.color, 0.35f));
    icon_quad(p, f, -0.05f, 0.3f, 0.05f, 0.6f, darker(s.color, 0.35f));
}

void draw_arrow(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    icon_arrow(p, icon_frame(min, max, s.rotation), s.color);
}

void draw_check(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const Vec2 pts[3] = {{-0.7f, 0.05f}, {-0.2f, 0.55f}, {0.75f, -0.5f}};
    icon_path(p, icon_frame(min, max, s.rotation), pts, 3, s.color, 0.24f);
}

void draw_cross(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = icon_frame(min, max, s.rotation);
    icon_line(p, f, -0.65f, -0.65f, 0.65f, 0.65f, s.color, 0.24f);
    icon_line(p, f, -0.65f, 0.65f, 0.65f, -0.65f, s.color, 0.24f);
}

void draw_pause(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = icon_frame(min, max, s.rotation);
    icon_quad(p, f, -0.55f, -0.7f, -0.15f, 0.7f, s.color);
    icon_quad(p, f, 0.15f, -0.7f, 0.55f, 0.7f, s.color);
}

void draw_next(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    icon_triangle(p, icon_frame(min, max, s.rotation), -0.5f, -0.72f, 0.72f, 0.0f, -0.5f, 0.72f, s.color);
}

// An eye.
void draw_look(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = icon_frame(min, max, s.rotation);
    Vec2 lens[24];
    // Fills the array from both ends at once, the upper lid left to right and the lower lid back
    // again, so the 24 points form a single loop for the closed path.
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) / 11.0f;
        const float x = -0.9f + 1.8f * t;
        const float y = 0.55f * std::sin(kPi * t);
        lens[i] = Vec2(x, -y);
        lens[23 - i] = Vec2(x, y);
    }
    icon_path(p, f, lens, 24, s.color, 0.12f, true);
    p.fill_circle(f(0, 0), f.len(0.28f), s.color);
}

constexpr ShapeDrawing kShapeDrawings[] = {
    draw_rect, draw_rounded_rect, draw_circle, draw_ring, draw_star, draw_lock,
    draw_arrow, draw_check, draw_cross, draw_pause, draw_next, draw_look,
};
static_assert(sizeof(kShapeDrawings) / sizeof(kShapeDrawings[0]) == kShapeCount);

} // namespace

// ---------------------------------------------------------------- the set

ShapeSet::ShapeSet() {
    for (int i = 0; i < kShapeCount; ++i) add(kShapeNames[i], kShapeDrawings[i]);
}

bool ShapeSet::add(std::string_view name, ShapeDrawing drawing) {
    if (name.empty() || !drawing) return false;
    // The first drawing under a name wins, so the ones added by the constructor cannot be
    // replaced. names_ grows only after a successful insert, which keeps duplicates out.
    if (!drawings_.emplace(hash_name(name), drawing).second) return false;
    names_.emplace_back(name);
    return true;
}

ShapeDrawing ShapeSet::find(NameId name) const {
    auto it = drawings_.find(name);
    return it == drawings_.end() ? nullptr : it->second;
}

void draw_shape(Painter& painter, Shape shape, Vec2 min, Vec2 max, const ShapeStyle& style) {
    const int i = static_cast<int>(shape);
    if (style.color.a <= 0 || i < 0 || i >= kShapeCount) return;
    kShapeDrawings[i](painter, min, max, style);
}

bool draw_shape(Painter& painter, const ShapeSet& shapes, NameId name, Vec2 min, Vec2 max, const ShapeStyle& style) {
    const ShapeDrawing drawing = shapes.find(name);
    if (!drawing) return false;
    // A known but fully transparent shape still returns true, so false means only that the name is
    // not in the set.
    if (style.color.a > 0) drawing(painter, min, max, style);
    return true;
}

// ---------------------------------------------------------------- icon helpers

IconFrame icon_frame(Vec2 min, Vec2 max, float rotation_degrees) {
    const float a = rotation_degrees * kPi / 180.0f;
    return IconFrame{(min + max) * 0.5f, half_side(min, max), std::cos(a), std::sin(a)};
}

IconFrame IconFrame::turned(float degrees, float x, float y, float scale) const {
    const float b = degrees * kPi / 180.0f;
    const float cb = std::cos(b), sb = std::sin(b);
    // The angle sum formulas add the new turn to the frame's own: 30 and 60 degrees give cosine 0
    // and sine 1. The centre goes through the current frame, so nested parts follow their parent.
    return IconFrame{(*this)(x, y), radius * scale, cos_a * cb - sin_a * sb, sin_a * cb + cos_a * sb};
}

Color darker(Color c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

void icon_quad(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, Color c) {
    const Vec2 pts[4] = {f(x0, y0), f(x1, y0), f(x1, y1), f(x0, y1)};
    p.fill_convex(pts, 4, c);
}

void icon_line(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, Color c, float t) {
    const Vec2 pts[2] = {f(x0, y0), f(x1, y1)};
    p.stroke_path(pts, 2, c, f.len(t), false);
}

void icon_triangle(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, float x2, float y2, Color c) {
    const Vec2 pts[3] = {f(x0, y0), f(x1, y1), f(x2, y2)};
    p.fill_convex(pts, 3, c);
}

// Filled as triangles from the centre (a star is not convex).
void icon_star(Painter& p, const IconFrame& f, int points, float inner, float start_deg, Color c) {
    // The ring holds 16 corners, enough for eight points. With zero or fewer points n is 0 and
    // both loops are skipped, along with the division by points and the remainder by n.
    const int n = std::clamp(points * 2, 0, 16);
    Vec2 ring[16];
    for (int i = 0; i < n; ++i) {
        // Tips and inner corners alternate; a star of five points has a corner every 36 degrees.
        const float a = (start_deg + 180.0f * static_cast<float>(i) / points) * kPi / 180.0f;
        const float r = i % 2 == 0 ? 1.0f : inner;
        ring[i] = f(std::cos(a) * r, std::sin(a) * r);
    }
    const Vec2 c0 = f(0, 0);
    for (int i = 0; i < n; ++i) {
        const Vec2 tri[3] = {c0, ring[i], ring[(i + 1) % n]};
        p.fill_convex(tri, 3, c);
    }
}

void icon_arrow(Painter& p, const IconFrame& f, Color c) {
    // The shaft runs to 0.12 and the head starts at 0.1; the overlap leaves no gap between them.
    icon_quad(p, f, -0.8f, -0.22f, 0.12f, 0.22f, c);
    icon_triangle(p, f, 0.1f, -0.62f, 0.88f, 0.0f, 0.1f, 0.62f, c);
}

void icon_rounded_box(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, float rounding, Color c) {
    const Vec2 b0 = f(x0, y0), b1 = f(x1, y1);
    // The rectangle needs ordered corners, and a turned frame can swap them.
    p.fill_rect(glm::min(b0, b1), glm::max(b0, b1), c, f.len(rounding));
}

namespace {
constexpr int kMaxIconPoints = 32;
int to_screen(const IconFrame& f, const Vec2* points, int count, Vec2* out) {
    // Points past the 32nd are dropped to fit the callers' fixed arrays, and a negative count
    // becomes 0.
    const int n = std::clamp(count, 0, kMaxIconPoints);
    for (int i = 0; i < n; ++i) out[i] = f(points[i].x, points[i].y);
    return n;
}
} // namespace

void icon_polygon(Painter& p, const IconFrame& f, const Vec2* points, int count, Color c) {
    Vec2 pts[kMaxIconPoints];
    const int n = to_screen(f, points, count, pts);
    if (n >= 3) p.fill_convex(pts, n, c);
}

void icon_path(Painter& p, const IconFrame& f, const Vec2* points, int count, Color c, float thickness, bool closed) {
    Vec2 pts[kMaxIconPoints];
    const int n = to_screen(f, points, count, pts);
    if (n >= 2) p.stroke_path(pts, n, c, f.len(thickness), closed);
}

} // namespace nt
