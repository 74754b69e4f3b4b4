#pragma once
// The drawing surface of widgets: screen pixels, origin top left, y down. The windowed game
// draws through the immediate-mode overlay; tests record the calls.
#include <string_view>

#include "engine/core/math.h"

namespace nt {

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fill_rect(Vec2 min, Vec2 max, Color color, float rounding) = 0;
    virtual void stroke_rect(Vec2 min, Vec2 max, Color color, float rounding, float thickness) = 0;
    virtual void fill_circle(Vec2 center, float radius, Color color) = 0;
    virtual void stroke_circle(Vec2 center, float radius, Color color, float thickness) = 0;
    // A convex polygon.
    virtual void fill_convex(const Vec2* points, int count, Color color) = 0;
    virtual void stroke_path(const Vec2* points, int count, Color color, float thickness, bool closed) = 0;
    // Text with its top left at `pos`; `size` in pixels.
    virtual void text(Vec2 pos, std::string_view text, float size, Color color, bool bold) = 0;
    virtual float measure_text(std::string_view text, float size, bool bold) = 0;
    virtual void push_clip(Vec2 min, Vec2 max) = 0;
    virtual void pop_clip() = 0;
};

} // namespace nt
