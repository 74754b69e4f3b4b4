#pragma once
// The window, the GL renderer and the widget context behind RenderSystem. Internal to
// engine/render: other modules use render_backend.h.
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/frame_data.h"
#include "engine/render/render_system.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace nt {

class Log;
class ParticleGl;

struct RenderSystem::Backend {
    // Opens the window and the GL context; null (with a log line) when that fails.
    static std::unique_ptr<Backend> open(const RenderConfig& config, Log& log);
    ~Backend();

    ScreenSize window_size() const;
    ScreenSize drawable_size() const;
    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void set_vsync(bool on);

    void ensure_mesh(std::uint32_t id, const MeshData& data, std::uint32_t version);
    void release_mesh(std::uint32_t id);
    void upload_batch(std::size_t index, const MeshData& data);
    // Makes the surface patterns again at `size` pixels a side.
    void set_texture_size(int size);

    void draw_scene(const FrameData& frame, const std::vector<RenderSystem::BatchState>& batches,
                    RenderStats& stats);
    void begin_widgets();
    void end_widgets();
    void present();
    bool read_frame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    bool has_frame() const { return frames_drawn_ > 0; }

    // Handles one window event (widget input, window close); true when the widgets use it.
    bool process_event(const SDL_Event& event);
    // Reads all pending events itself; returns false when the window was asked to close.
    bool pump_events();

    ImFont* font(float pixel_size, bool bold) const;

    SDL_Window* window = nullptr;
    void* gl_context = nullptr;
    ImGuiContext* imgui = nullptr;

    struct Gl;
    std::unique_ptr<Gl> gl;
    std::unique_ptr<ParticleGl> particles;

private:
    Backend() = default;
    void ensure_targets(int width, int height);

    RenderConfig config_;
    bool fullscreen_ = false;
    long long frames_drawn_ = 0;
    struct FontEntry {
        float size;
        bool bold;
        ImFont* font;
    };
    std::vector<FontEntry> fonts_;
};

} // namespace nt
