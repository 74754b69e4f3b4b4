/*
 * Draws shapes and text by appending to ImGui's background draw list, which is rendered behind
 * ImGui's windows. Later calls cover earlier ones, and clip rectangles nest. Drawing and measuring
 * text both choose their font through pick(), so a measured width matches what is drawn. Invisible
 * colours and degenerate shapes are skipped before they reach the list.
 */
#include "engine/ui/imgui_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <imgui.h>

namespace nt {

namespace {

ImU32 to_u32(Color c) {
    // Clamping keeps a channel within its byte of the packed colour; adding 0.5 rounds to nearest,
    // so 0.5 gives 128.
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

ImVec2 iv(Vec2 v) { return ImVec2(v.x, v.y); }

constexpr int kMaxPoints = 64;

} // namespace

ImGuiPainter::ImGuiPainter() {
    // ImGui's draw list can't be requested without a current context.
    if (!ImGui::GetCurrentContext()) return;
    list_ = ImGui::GetBackgroundDrawList();
}

ImFont* ImGuiPainter::pick(float size, bool bold, bool* is_bold) const {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFont* best = nullptr;
    float best_score = 1e30f;
    bool best_bold = false;
    for (int i = 0; atlas && i < atlas->Fonts.Size; ++i) {
        ImFont* f = atlas->Fonts[i];
        const char* name = f->GetDebugName();
        const bool face_bold = name && std::strstr(name, "Bold");
        // The logarithm compares sizes by ratio, so half and double are equally far off. The wrong
        // weight costs 10, more than any usual size gap: for bold 24, a bold face of 12 scores
        // 0.69 and a regular one of 24 scores 10, so the bold face wins. Sizes below 1 count as 1
        // to keep the logarithm finite.
        const float score = std::fabs(std::log(std::max(size, 1.0f) / std::max(f->FontSize, 1.0f))) +
                            (face_bold == bold ? 0.0f : 10.0f);
        if (score < best_score) {
            best_score = score;
            best = f;
            best_bold = face_bold;
        }
    }
    if (is_bold) *is_bold = best_bold;
    // With no fonts in the atlas the current ImGui font is used and reported as not bold, so bold
    // text is thickened.
    return best ? best : ImGui::GetFont();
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
    // Bigger circles get more segments: radius 10 uses 16, 40 uses 36, 100 uses 64.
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
    // The stack array holds kMaxPoints, so points past the 64th are left out.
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
    if (color.a <= 0 || text.empty()) return;
    bool face_bold = false;
    ImFont* font = pick(size, bold, &face_bold);
    if (!font) return;
    const char* b = text.data();
    const char* e = b + text.size();
    list_->AddText(font, size, iv(pos), to_u32(color), b, e);
    // No bold face loaded: thicken by drawing once more a hair to the right.
    if (bold && !face_bold)
        list_->AddText(font, size, ImVec2(pos.x + std::max(1.0f, size * 0.04f), pos.y), to_u32(color), b, e);
}

float ImGuiPainter::measure_text(std::string_view text, float size, bool bold) {
    bool face_bold = false;
    ImFont* font = pick(size, bold, &face_bold);
    if (!font || text.empty()) return 0;
    const ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    // Adds the same offset that text() gives its second copy: 1 up to size 25, 2 at size 50.
    return s.x + (bold && !face_bold ? std::max(1.0f, size * 0.04f) : 0.0f);
}

// The true intersects this rectangle with the current clip, so an inner clip can't draw outside
// its outer one. Each push needs its own pop_clip().
void ImGuiPainter::push_clip(Vec2 min, Vec2 max) { list_->PushClipRect(iv(min), iv(max), true); }

void ImGuiPainter::pop_clip() { list_->PopClipRect(); }

} // namespace nt
