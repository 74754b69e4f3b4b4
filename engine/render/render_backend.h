#pragma once
// Access to the window and the widget context for the input and widget modules. Not for
// game code: it exposes SDL and Dear ImGui types.
#include "engine/render/render_system.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace nt::render_backend {

// Null when no window is open (headless, or it could not be opened).
SDL_Window* window(RenderSystem& render);
ImGuiContext* widget_context(RenderSystem& render);

// Hands one SDL event to the renderer (widget input). Returns true when the developer
// overlay wants it (the mouse is over one of its windows, or it has keyboard focus).
bool process_event(RenderSystem& render, const SDL_Event& event);

// DejaVu Sans at the loaded size nearest `pixel_size` (regular 14, 18, 24, 32, 48; bold 18,
// 24, 32, 48). Null without a window. Use inside an overlay drawer; the font atlas covers
// Latin with the Czech letters.
ImFont* font(RenderSystem& render, float pixel_size, bool bold = false);

} // namespace nt::render_backend
