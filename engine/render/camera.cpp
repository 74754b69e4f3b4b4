/*
 * Turns a camera's settings and its object's transform into matrices, viewport and window
 * coordinates, and rays. The matrix work is done by the free functions of camera_math; the methods
 * here supply the window size and the camera's viewport rectangle. The camera attaches to the
 * render system when created and detaches when destroyed, and without one it falls back to a 1280
 * by 720 window.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nt {

NT_DESCRIBE(Camera, Component) {
    NT_FIELD(field_of_view);
    NT_FIELD(near_clip);
    NT_FIELD(far_clip);
    NT_FIELD(orthographic);
    NT_FIELD(orthographic_size);
    NT_FIELD(depth);
    NT_ENUM(clear, {"Sky", "Color", "Depth", "Nothing"});
    NT_FIELD(background);
    NT_FIELD(viewport_position);
    NT_FIELD(viewport_size);
}

ScreenSize Camera::pixel_size() const {
    ScreenSize screen{1280, 720};
    if (system_) screen = system_->window_size();
    else if (auto* r = world().subsystem<RenderSystem>()) screen = r->window_size();
    const float w = std::clamp(viewport_size.x, 0.0f, 1.0f) * static_cast<float>(screen.width);
    const float h = std::clamp(viewport_size.y, 0.0f, 1.0f) * static_cast<float>(screen.height);
    // Rounded to the nearest pixel and at least 1, so aspect() never divides by zero: half the
    // width of 1280 by 720 gives 640 by 720.
    return {std::max(1, static_cast<int>(w + 0.5f)), std::max(1, static_cast<int>(h + 0.5f))};
}

float Camera::aspect() const {
    const ScreenSize s = pixel_size();
    return static_cast<float>(s.width) / static_cast<float>(s.height);
}

Mat4 Camera::view_matrix() const {
    return nt::view_matrix(transform().position(), transform().rotation());
}

Mat4 Camera::projection_matrix() const { return nt::projection_matrix(lens(), aspect()); }

Vec3 Camera::world_to_viewport(const Vec3& world) const {
    return nt::world_to_viewport(view_matrix(), projection_matrix(), world);
}

Vec3 Camera::world_to_screen(const Vec3& world) const {
    ScreenSize screen{1280, 720};
    if (system_) screen = system_->window_size();
    const Vec3 v = world_to_viewport(world);
    const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
    const float x = (viewport_position.x + v.x * viewport_size.x) * sw;
    // Viewport y runs up and window y down, hence the flip. In the right half of 1280 by 720
    // (position 0.5, 0; size 0.5, 1), the viewport's centre lands at 960, 360.
    const float y = (1.0f - (viewport_position.y + v.y * viewport_size.y)) * sh;
    return {x, y, v.z};
}

Ray Camera::viewport_ray(const Vec2& viewport) const {
    return nt::viewport_ray(view_matrix(), projection_matrix(), viewport);
}

Ray Camera::screen_ray(const Vec2& pixels) const {
    ScreenSize screen{1280, 720};
    if (system_) screen = system_->window_size();
    const float sx = pixels.x / static_cast<float>(std::max(screen.width, 1));
    const float sy = 1.0f - pixels.y / static_cast<float>(std::max(screen.height, 1));
    // Undoes world_to_screen's mapping: in that right half, 960 becomes 0.75 of the window, then
    // 0.5 of the viewport.
    const Vec2 vp((sx - viewport_position.x) / std::max(viewport_size.x, 1e-4f),
                  (sy - viewport_position.y) / std::max(viewport_size.y, 1e-4f));
    return viewport_ray(vp);
}

Camera* Camera::main(World& world) {
    auto* r = world.subsystem<RenderSystem>();
    return r ? r->main_camera() : nullptr;
}

void Camera::on_create() {
    // A second call must not attach twice.
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void Camera::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

} // namespace nt
