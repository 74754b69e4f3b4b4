#pragma once
// Procedural shapes and icons for pictures and on-screen controls (the game ships no images).
// A shape set holds drawings by name: the plain shapes and glyphs below come with every set,
// and a game adds its own icons, drawn with the icon helpers in a unit box.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/name.h"

namespace nt {

class Painter;

// The shapes every set has.
enum class Shape { Rect, RoundedRect, Circle, Ring, Star, Lock, Arrow, Check, Cross, Pause, Next, Look };
extern const char* const kShapeNames[];
constexpr int kShapeCount = 12;

struct ShapeStyle {
    Color color{};
    float rounding = 8;     // screen pixels, RoundedRect
    float thickness = 4;    // screen pixels, Ring and line icons
    float rotation = 0;     // degrees, counter-clockwise on screen (Arrow points right at 0)
};

// Draws into the box [min, max] (screen pixels, y down).
using ShapeDrawing = void (*)(Painter& painter, Vec2 min, Vec2 max, const ShapeStyle& style);

class ShapeSet {
public:
    ShapeSet(); // the plain shapes and glyphs

    // Adds a drawing under a new name; false (and nothing changes) when the name is taken or
    // empty, or the drawing is null.
    bool add(std::string_view name, ShapeDrawing drawing);
    ShapeDrawing find(NameId name) const;
    ShapeDrawing find(std::string_view name) const { return find(hash_name(name)); }
    // Names in the order they were added.
    const std::vector<std::string>& names() const { return names_; }

private:
    std::unordered_map<NameId, ShapeDrawing> drawings_;
    std::vector<std::string> names_;
};

// Draws one of the shapes every set has.
void draw_shape(Painter& painter, Shape shape, Vec2 min, Vec2 max, const ShapeStyle& style);
// Draws the named shape of a set; false when the set has none of that name.
bool draw_shape(Painter& painter, const ShapeSet& shapes, NameId name, Vec2 min, Vec2 max,
                const ShapeStyle& style);

// Icon space: a unit box [-1, 1] around the centre of the drawing box, y down, turned by the
// style's rotation. Icons keep their aspect and centre in the box.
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
    // The same frame turned by a further `degrees`, with its centre at (x, y) and `scale` times
    // the size.
    IconFrame turned(float degrees, float x = 0, float y = 0, float scale = 1) const;
};
IconFrame icon_frame(Vec2 min, Vec2 max, float rotation_degrees);

// Icon helpers, in icon space.
Color darker(Color c, float factor);
void icon_quad(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, Color c);
void icon_line(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, Color c, float thickness);
void icon_triangle(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, float x2, float y2,
                   Color c);
// A star of `points` tips; `inner` is the radius between the tips.
void icon_star(Painter& p, const IconFrame& f, int points, float inner, float start_degrees, Color c);
// An arrow pointing to +x.
void icon_arrow(Painter& p, const IconFrame& f, Color c);
// A box with round corners between two icon-space corners.
void icon_rounded_box(Painter& p, const IconFrame& f, float x0, float y0, float x1, float y1, float rounding,
                      Color c);
// The convex polygon or the open path through `count` icon-space points (at most 32).
void icon_polygon(Painter& p, const IconFrame& f, const Vec2* points, int count, Color c);
void icon_path(Painter& p, const IconFrame& f, const Vec2* points, int count, Color c, float thickness,
               bool closed = false);

} // namespace nt
