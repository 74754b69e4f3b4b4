/*
 * Draws eight icons from plain shapes and registers them by name. Each drawing function first
 * builds a frame from the target box and the style's rotation, then places its parts in frame
 * coordinates of roughly -1 to 1, with y growing downwards. Parts are painted in call order, so
 * details in a darker shade have to come after the body they lie on. The functions share one
 * signature, which lets a single table feed add_icons.
 */
#include "game/shared/icons.h"

#include "engine/ui/painter.h"
#include "engine/ui/shapes.h"

namespace game {

namespace {

using nt::Color;
using nt::IconFrame;
using nt::Painter;
using nt::ShapeStyle;
using nt::Vec2;

// Drawn pointing up, then leaned to the top right.
void sword(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame g = nt::icon_frame(min, max, s.rotation).turned(-45);
    const Color c = s.color;
    // From the tip down: the blade ends at y 0.36, where the guard begins, and the guard ends at
    // 0.48, where the grip begins. Moving one edge means moving its neighbour, or a gap opens.
    nt::icon_quad(p, g, -0.11f, -0.72f, 0.11f, 0.36f, c);
    nt::icon_triangle(p, g, -0.11f, -0.72f, 0.0f, -1.0f, 0.11f, -0.72f, c);
    nt::icon_quad(p, g, -0.42f, 0.36f, 0.42f, 0.48f, c);
    nt::icon_quad(p, g, -0.07f, 0.48f, 0.07f, 0.84f, nt::darker(c, 0.75f));
    p.fill_circle(g(0, 0.9f), g.len(0.1f), c);
}

void bow(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = nt::icon_frame(min, max, s.rotation);
    const Color c = s.color;
    // Thirteen points along a parabola from top to bottom. The middle one (i = 6) has t = 0 and x
    // = -0.5; the ends have t = -1 and 1 and x = 0, which is where the string is drawn. At i = 3,
    // y is -0.45 and x is -0.375.
    Vec2 limb[13];
    for (int i = 0; i <= 12; ++i) {
        const float y = -0.9f + 1.8f * static_cast<float>(i) / 12.0f;
        const float t = y / 0.9f;
        limb[i] = Vec2(-0.5f + 0.5f * t * t, y);
    }
    nt::icon_path(p, f, limb, 13, c, 0.15f);
    nt::icon_line(p, f, 0.0f, -0.9f, 0.0f, 0.9f, nt::darker(c, 0.8f), 0.05f);
    nt::icon_line(p, f, -0.75f, 0.0f, 0.7f, 0.0f, c, 0.07f);
    nt::icon_triangle(p, f, 0.68f, -0.16f, 0.98f, 0.0f, 0.68f, 0.16f, c);
}

void shuriken(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = nt::icon_frame(min, max, s.rotation);
    nt::icon_star(p, f, 4, 0.3f, -70, s.color);
    // Painted after the star, so the dark disc reads as the hole in the middle.
    p.fill_circle(f(0, 0), f.len(0.14f), nt::darker(s.color, 0.3f));
}

void fist(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = nt::icon_frame(min, max, s.rotation);
    nt::icon_rounded_box(p, f, -0.6f, -0.5f, 0.6f, 0.6f, 0.28f, s.color);
    // Three short dark lines split the top of the box into four fingers; the fourth line, lying
    // across, marks the thumb.
    const Color d = nt::darker(s.color, 0.55f);
    nt::icon_line(p, f, -0.3f, -0.5f, -0.3f, -0.12f, d, 0.06f);
    nt::icon_line(p, f, 0.0f, -0.5f, 0.0f, -0.12f, d, 0.06f);
    nt::icon_line(p, f, 0.3f, -0.5f, 0.3f, -0.12f, d, 0.06f);
    nt::icon_line(p, f, -0.55f, 0.12f, 0.2f, 0.12f, d, 0.07f);
}

// A leg kicking out to the right, with the strike's lines at the boot.
void kick(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = nt::icon_frame(min, max, s.rotation);
    const Color c = s.color;
    const Vec2 leg[3] = {{-0.78f, 0.75f}, {-0.35f, 0.05f}, {0.35f, -0.2f}};
    nt::icon_path(p, f, leg, 3, c, 0.3f);
    // A disc on the middle point of the path rounds off the knee.
    p.fill_circle(f(-0.35f, 0.05f), f.len(0.15f), c);
    const Vec2 boot[4] = {{0.22f, -0.42f}, {0.72f, -0.36f}, {0.72f, -0.04f}, {0.22f, 0.02f}};
    nt::icon_polygon(p, f, boot, 4, c);
    nt::icon_line(p, f, 0.88f, -0.62f, 0.98f, -0.78f, c, 0.08f);
    nt::icon_line(p, f, 0.9f, -0.2f, 1.0f, -0.2f, c, 0.08f);
    nt::icon_line(p, f, 0.88f, 0.22f, 0.98f, 0.38f, c, 0.08f);
}

// An arrow up off a line.
void jump(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = nt::icon_frame(min, max, s.rotation);
    // The arrow is shrunk and moved up to leave room for the ground line below it.
    nt::icon_arrow(p, f.turned(90, 0, -0.18f, 0.8f), s.color);
    nt::icon_quad(p, f, -0.75f, 0.7f, 0.75f, 0.86f, s.color);
}

void climb(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = nt::icon_frame(min, max, s.rotation);
    const Vec2 top[3] = {{-0.62f, 0.05f}, {0, -0.55f}, {0.62f, 0.05f}};
    // The same chevron as top, 0.57 lower.
    const Vec2 low[3] = {{-0.62f, 0.62f}, {0, 0.02f}, {0.62f, 0.62f}};
    nt::icon_path(p, f, top, 3, s.color, 0.2f);
    nt::icon_path(p, f, low, 3, s.color, 0.2f);
}

void hand(Painter& p, Vec2 min, Vec2 max, const ShapeStyle& s) {
    const IconFrame f = nt::icon_frame(min, max, s.rotation);
    const Color c = s.color;
    nt::icon_rounded_box(p, f, -0.48f, -0.12f, 0.48f, 0.82f, 0.22f, c);
    const float tops[4] = {-0.6f, -0.82f, -0.78f, -0.58f};
    for (int i = 0; i < 4; ++i) {
        // Fingers are 0.18 wide at steps of 0.24, so 0.06 stays open between them. The first spans
        // -0.45 to -0.27 and the last 0.27 to 0.45, inside the palm's 0.48. They reach down to 0
        // while the palm starts at -0.12, which hides their rounded lower ends.
        const float x = -0.45f + 0.24f * static_cast<float>(i);
        nt::icon_rounded_box(p, f, x, tops[i], x + 0.18f, 0.0f, 0.09f, c);
    }
    const Vec2 thumb[4] = {{-0.48f, 0.15f}, {-0.85f, -0.2f}, {-0.72f, -0.32f}, {-0.4f, 0.0f}};
    nt::icon_polygon(p, f, thumb, 4, c);
}

struct Icon {
    const char* name;
    nt::ShapeDrawing draw;
};

// A new icon needs a drawing function above and a row here; the name is what pictures and buttons
// ask for.
constexpr Icon kIcons[] = {
    {"Sword", sword}, {"Bow", bow}, {"Shuriken", shuriken}, {"Fist", fist},
    {"Kick", kick}, {"Jump", jump}, {"Climb", climb}, {"Hand", hand},
};

} // namespace

void add_icons(nt::ShapeSet& shapes) {
    for (const Icon& icon : kIcons) shapes.add(icon.name, icon.draw);
}

} // namespace game
