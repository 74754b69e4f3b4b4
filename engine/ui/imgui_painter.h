#pragma once
// Paints widgets into the immediate-mode overlay's background draw list (below developer
// windows). Only usable inside the renderer's widget frame. Engine-internal.
#include "engine/ui/painter.h"

struct ImDrawList;
struct ImFont;

namespace nt {

class ImGuiPainter : public Painter {
public:
    ImGuiPainter();
    // False outside a widget frame.
    bool ready() const { return list_ != nullptr; }

    void fill_rect(Vec2 min, Vec2 max, Color color, float rounding) override;
    void stroke_rect(Vec2 min, Vec2 max, Color color, float rounding, float thickness) override;
    void fill_circle(Vec2 center, float radius, Color color) override;
    void stroke_circle(Vec2 center, float radius, Color color, float thickness) override;
    void fill_convex(const Vec2* points, int count, Color color) override;
    void stroke_path(const Vec2* points, int count, Color color, float thickness, bool closed) override;
    void text(Vec2 pos, std::string_view text, float size, Color color, bool bold) override;
    float measure_text(std::string_view text, float size, bool bold) override;
    void push_clip(Vec2 min, Vec2 max) override;
    void pop_clip() override;

private:
    // The loaded face nearest in size, bold or regular as asked when both exist.
    ImFont* pick(float size, bool bold, bool* is_bold) const;
    ImDrawList* list_ = nullptr;
};

} // namespace nt
