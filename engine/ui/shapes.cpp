#include "engine/ui/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/painter.h"

namespace nt {

const char* const kShapeNames[] = {
    "Rect", "RoundedRect", "Circle", "Ring", "Star", "Lock", "Arrow", "Check", "Cross", "Pause",
    "Sword", "Bow", "Shuriken", "Fist", "Kick", "Jump", "Climb", "Hand", "Next", "Look",
};
static_assert(sizeof(kShapeNames) / sizeof(kShapeNames[0]) == kShapeCount);

namespace {

constexpr float kPi = 3.14159265358979f;

// Icon space: a unit box [-1, 1] around the centre, y down, turned by the style's rotation.
struct IconFrame {
    Vec2 center;
    float radius;
    float cos_a, sin_a;
    Vec2 operator()(float x, float y) const {
        // Counter-clockwise on a y-down screen.
        const float rx = x * cos_a + y * sin_a;
        const float ry = -x * sin_a + y * cos_a;
        return center + Vec2(rx, ry) * radius;
    }
    float len(float l) const { return l * radius; }
};

Color darker(Color c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

void quad(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, Color c) {
    const Vec2 pts[4] = {f(x0, y0), f(x1, y0), f(x1, y1), f(x0, y1)};
    p.fill_convex(pts, 4, c);
}

void line(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, Color c, float t) {
    const Vec2 pts[2] = {f(x0, y0), f(x1, y1)};
    p.stroke_path(pts, 2, c, f.len(t), false);
}

void triangle(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, float x2, float y2, Color c) {
    const Vec2 pts[3] = {f(x0, y0), f(x1, y1), f(x2, y2)};
    p.fill_convex(pts, 3, c);
}

// A star of `points` tips, filled as triangles from the centre (it is not convex).
void star(Painter& p, const IconFrame& f, int points, float inner, float start_deg, Color c) {
    const int n = points * 2;
    Vec2 ring[16];
    for (int i = 0; i < n && i < 16; ++i) {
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

void arrow(Painter& p, const IconFrame& f, Color c) {
    quad(p, f, -0.8f, -0.22f, 0.12f, 0.22f, c);
    triangle(p, f, 0.1f, -0.62f, 0.88f, 0.0f, 0.1f, 0.62f, c);
}

} // namespace

void draw_shape(Painter& p, Shape shape, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const Color c = s.color;
    if (c.a <= 0) return;
    const Vec2 size = max - min;
    const Vec2 center = (min + max) * 0.5f;
    const float half = std::max(0.0f, std::min(size.x, size.y) * 0.5f);
    const float a = s.rotation * kPi / 180.0f;
    const IconFrame f{center, half, std::cos(a), std::sin(a)};

    switch (shape) {
    case Shape::Rect:
        p.fill_rect(min, max, c, 0);
        break;
    case Shape::RoundedRect:
        p.fill_rect(min, max, c, std::min(s.rounding, half));
        break;
    case Shape::Circle:
        p.fill_circle(center, half, c);
        break;
    case Shape::Ring:
        p.stroke_circle(center, std::max(0.0f, half - s.thickness * 0.5f), c, s.thickness);
        break;
    case Shape::Star:
        star(p, f, 5, 0.45f, -90, c);
        break;
    case Shape::Lock: {
        Vec2 arc[13];
        for (int i = 0; i <= 12; ++i) {
            const float t = kPi * static_cast<float>(i) / 12.0f;
            arc[i] = f(std::cos(t) * 0.4f, -0.08f - std::sin(t) * 0.5f);
        }
        p.stroke_path(arc, 13, c, f.len(0.17f), false);
        const Vec2 b0 = f(-0.68f, -0.1f), b1 = f(0.68f, 0.9f);
        p.fill_rect(glm::min(b0, b1), glm::max(b0, b1), c, f.len(0.15f));
        p.fill_circle(f(0, 0.3f), f.len(0.13f), darker(c, 0.35f));
        quad(p, f, -0.05f, 0.3f, 0.05f, 0.6f, darker(c, 0.35f));
        break;
    }
    case Shape::Arrow:
        arrow(p, f, c);
        break;
    case Shape::Check: {
        const Vec2 pts[3] = {f(-0.7f, 0.05f), f(-0.2f, 0.55f), f(0.75f, -0.5f)};
        p.stroke_path(pts, 3, c, f.len(0.24f), false);
        break;
    }
    case Shape::Cross:
        line(p, f, -0.65f, -0.65f, 0.65f, 0.65f, c, 0.24f);
        line(p, f, -0.65f, 0.65f, 0.65f, -0.65f, c, 0.24f);
        break;
    case Shape::Pause:
        quad(p, f, -0.55f, -0.7f, -0.15f, 0.7f, c);
        quad(p, f, 0.15f, -0.7f, 0.55f, 0.7f, c);
        break;
    case Shape::Sword: {
        // Drawn pointing up, then leaned to the top right.
        const float lean = -45.0f * kPi / 180.0f + a;
        const IconFrame g{center, half, std::cos(lean), std::sin(lean)};
        quad(p, g, -0.11f, -0.72f, 0.11f, 0.36f, c);
        triangle(p, g, -0.11f, -0.72f, 0.0f, -1.0f, 0.11f, -0.72f, c);
        quad(p, g, -0.42f, 0.36f, 0.42f, 0.48f, c);
        quad(p, g, -0.07f, 0.48f, 0.07f, 0.84f, darker(c, 0.75f));
        p.fill_circle(g(0, 0.9f), g.len(0.1f), c);
        break;
    }
    case Shape::Bow: {
        Vec2 limb[13];
        for (int i = 0; i <= 12; ++i) {
            const float y = -0.9f + 1.8f * static_cast<float>(i) / 12.0f;
            const float t = y / 0.9f;
            limb[i] = f(-0.5f + 0.5f * t * t, y);
        }
        p.stroke_path(limb, 13, c, f.len(0.15f), false);
        line(p, f, 0.0f, -0.9f, 0.0f, 0.9f, darker(c, 0.8f), 0.05f);
        line(p, f, -0.75f, 0.0f, 0.7f, 0.0f, c, 0.07f);
        triangle(p, f, 0.68f, -0.16f, 0.98f, 0.0f, 0.68f, 0.16f, c);
        break;
    }
    case Shape::Shuriken:
        star(p, f, 4, 0.3f, -70, c);
        p.fill_circle(f(0, 0), f.len(0.14f), darker(c, 0.3f));
        break;
    case Shape::Fist: {
        const Vec2 b0 = f(-0.6f, -0.5f), b1 = f(0.6f, 0.6f);
        p.fill_rect(glm::min(b0, b1), glm::max(b0, b1), c, f.len(0.28f));
        const Color d = darker(c, 0.55f);
        line(p, f, -0.3f, -0.5f, -0.3f, -0.12f, d, 0.06f);
        line(p, f, 0.0f, -0.5f, 0.0f, -0.12f, d, 0.06f);
        line(p, f, 0.3f, -0.5f, 0.3f, -0.12f, d, 0.06f);
        line(p, f, -0.55f, 0.12f, 0.2f, 0.12f, d, 0.07f);
        break;
    }
    case Shape::Kick: {
        // A leg kicking out to the right, with the strike's lines at the boot.
        const Vec2 leg[3] = {f(-0.78f, 0.75f), f(-0.35f, 0.05f), f(0.35f, -0.2f)};
        p.stroke_path(leg, 3, c, f.len(0.3f), false);
        p.fill_circle(f(-0.35f, 0.05f), f.len(0.15f), c);
        const Vec2 boot[4] = {f(0.22f, -0.42f), f(0.72f, -0.36f), f(0.72f, -0.04f), f(0.22f, 0.02f)};
        p.fill_convex(boot, 4, c);
        line(p, f, 0.88f, -0.62f, 0.98f, -0.78f, c, 0.08f);
        line(p, f, 0.9f, -0.2f, 1.0f, -0.2f, c, 0.08f);
        line(p, f, 0.88f, 0.22f, 0.98f, 0.38f, c, 0.08f);
        break;
    }
    case Shape::Jump: {
        const IconFrame up{f(0, -0.18f), half * 0.8f, std::cos(a + kPi / 2), std::sin(a + kPi / 2)};
        arrow(p, up, c);
        quad(p, f, -0.75f, 0.7f, 0.75f, 0.86f, c);
        break;
    }
    case Shape::Climb: {
        const Vec2 top[3] = {f(-0.62f, 0.05f), f(0, -0.55f), f(0.62f, 0.05f)};
        const Vec2 low[3] = {f(-0.62f, 0.62f), f(0, 0.02f), f(0.62f, 0.62f)};
        p.stroke_path(top, 3, c, f.len(0.2f), false);
        p.stroke_path(low, 3, c, f.len(0.2f), false);
        break;
    }
    case Shape::Hand: {
        const Vec2 b0 = f(-0.48f, -0.12f), b1 = f(0.48f, 0.82f);
        p.fill_rect(glm::min(b0, b1), glm::max(b0, b1), c, f.len(0.22f));
        const float tops[4] = {-0.6f, -0.82f, -0.78f, -0.58f};
        for (int i = 0; i < 4; ++i) {
            const float x = -0.45f + 0.24f * static_cast<float>(i);
            const Vec2 f0 = f(x, tops[i]), f1 = f(x + 0.18f, 0.0f);
            p.fill_rect(glm::min(f0, f1), glm::max(f0, f1), c, f.len(0.09f));
        }
        const Vec2 thumb[4] = {f(-0.48f, 0.15f), f(-0.85f, -0.2f), f(-0.72f, -0.32f), f(-0.4f, 0.0f)};
        p.fill_convex(thumb, 4, c);
        break;
    }
    case Shape::Next:
        triangle(p, f, -0.5f, -0.72f, 0.72f, 0.0f, -0.5f, 0.72f, c);
        break;
    case Shape::Look: {
        Vec2 lens[24];
        for (int i = 0; i < 12; ++i) {
            const float t = static_cast<float>(i) / 11.0f;
            const float x = -0.9f + 1.8f * t;
            const float y = 0.55f * std::sin(kPi * t);
            lens[i] = f(x, -y);
            lens[23 - i] = f(x, y);
        }
        p.stroke_path(lens, 24, c, f.len(0.12f), true);
        p.fill_circle(f(0, 0), f.len(0.28f), c);
        break;
    }
    }
}

} // namespace nt
