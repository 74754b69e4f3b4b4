#pragma once
// Procedural shapes and icons for pictures and on-screen controls (the game ships no images).
#include "engine/core/math.h"

namespace nt {

class Painter;

enum class Shape {
    Rect, RoundedRect, Circle, Ring, Star, Lock, Arrow, Check, Cross, Pause,
    Sword, Bow, Shuriken, Fist, Kick, Jump, Climb, Hand, Next, Look,
};
extern const char* const kShapeNames[];
constexpr int kShapeCount = 20;

struct ShapeStyle {
    Color color{};
    float rounding = 8;     // screen pixels, RoundedRect
    float thickness = 4;    // screen pixels, Ring and line icons
    float rotation = 0;     // degrees, counter-clockwise on screen (Arrow points right at 0)
};

// Draws a shape filling the box [min, max] (screen pixels, y down). Icons keep their aspect
// and centre in the box.
void draw_shape(Painter& painter, Shape shape, Vec2 min, Vec2 max, const ShapeStyle& style);

} // namespace nt
