#include "engine/ui/imgui_painter.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

namespace nt {

namespace {

ImU32 to_u32(Color c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

ImVec2 iv(Vec2 v) { return ImVec2(v.x, v.y); }

constexpr int kMaxPoints = 64;

} // namespace

ImGuiPainter::ImGuiPainter() {
    if (!ImGui::GetCurrentContext()) return;
    list_ = ImGui::GetBackgroundDrawList();
    ImGuiIO& io = ImGui::GetIO();
    regular_ = io.FontDefault ? io.FontDefault : ImGui::GetFont();
    // A second font in the atlas, when the renderer loaded one, is the bold face.
    if (io.Fonts && io.Fonts->Fonts.Size > 1) bold_ = io.Fonts->Fonts[1];
}

void ImGuiPainter::fill_rect(Vec2 min, Vec2 max, Color color, float rounding) {
    if (color.a <= 0) return;
    list_->AddRectFilled(iv(min), iv(max), to_u32(color), rounding);
}

void ImGuiPainter::stroke_rect(Vec2 min, Vec2 max, Color color, float rounding, float thickness) {
    if (color.a <= 0) return;
    list_->AddRect(iv(min), iv(max), to_u32(color), rounding, 0, thickness);
}

void ImGuiPainter::fill_circle(Vec2 center, float radius, Color color) {
    if (color.a <= 0 || radius <= 0) return;
    const int segments = std::clamp(static_cast<int>(radius * 0.9f), 16, 64);
    list_->AddCircleFilled(iv(center), radius, to_u32(color), segments);
}

void ImGuiPainter::stroke_circle(Vec2 center, float radius, Color color, float thickness) {
    if (color.a <= 0 || radius <= 0) return;
    const int segments = std::clamp(static_cast<int>(radius * 0.9f), 16, 64);
    list_->AddCircle(iv(center), radius, to_u32(color), segments, thickness);
}

void ImGuiPainter::fill_convex(const Vec2* points, int count, Color color) {
    if (color.a <= 0 || count < 3) return;
    ImVec2 pts[kMaxPoints];
    count = std::min(count, kMaxPoints);
    for (int i = 0; i < count; ++i) pts[i] = iv(points[i]);
    list_->AddConvexPolyFilled(pts, count, to_u32(color));
}

void ImGuiPainter::stroke_path(const Vec2* points, int count, Color color, float thickness, bool closed) {
    if (color.a <= 0 || count < 2) return;
    ImVec2 pts[kMaxPoints];
    count = std::min(count, kMaxPoints);
    for (int i = 0; i < count; ++i) pts[i] = iv(points[i]);
    list_->AddPolyline(pts, count, to_u32(color), closed ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
}

void ImGuiPainter::text(Vec2 pos, std::string_view text, float size, Color color, bool bold) {
    if (color.a <= 0 || text.empty() || !regular_) return;
    const char* b = text.data();
    const char* e = b + text.size();
    if (bold && bold_) {
        list_->AddText(bold_, size, iv(pos), to_u32(color), b, e);
    } else {
        list_->AddText(regular_, size, iv(pos), to_u32(color), b, e);
        // No bold face loaded: thicken by drawing once more a hair to the right.
        if (bold) list_->AddText(regular_, size, ImVec2(pos.x + std::max(1.0f, size * 0.04f), pos.y), to_u32(color), b, e);
    }
}

float ImGuiPainter::measure_text(std::string_view text, float size, bool bold) {
    ImFont* font = bold && bold_ ? bold_ : regular_;
    if (!font || text.empty()) return 0;
    const ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return s.x + (bold && !bold_ ? std::max(1.0f, size * 0.04f) : 0.0f);
}

void ImGuiPainter::push_clip(Vec2 min, Vec2 max) { list_->PushClipRect(iv(min), iv(max), true); }

void ImGuiPainter::pop_clip() { list_->PopClipRect(); }

} // namespace nt
