#pragma once
// A camera on a scene object. Enabled cameras draw in order of depth; the deepest draws last,
// on top. It looks along its object's forward (+Z).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/camera_math.h"
#include "engine/render/render_system.h"

namespace nt {

class Camera : public Component {
    NT_COMPONENT(Camera)
public:
    // What the camera clears before drawing: the sky, a plain colour, only the depth, nothing.
    enum class Clear : std::uint8_t { Sky, Color, Depth, Nothing };

    float field_of_view = 60;      // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    bool orthographic = false;
    float orthographic_size = 5;   // half the view height
    float depth = 0;
    Clear clear = Clear::Sky;
    Color background{0.19f, 0.30f, 0.47f, 1};
    Vec2 viewport_position{0.0f};  // normalised, from the bottom left
    Vec2 viewport_size{1.0f};

    CameraLens lens() const { return {field_of_view, near_clip, far_clip, orthographic, orthographic_size}; }
    // Pixel size of this camera's part of the screen (headless: of the configured window).
    ScreenSize pixel_size() const;
    float aspect() const;
    Mat4 view_matrix() const;
    Mat4 projection_matrix() const;

    // Viewport point (x, y in [0, 1] from the bottom left, z = distance along the forward).
    Vec3 world_to_viewport(const Vec3& world) const;
    // Window pixels from the top left (as pointers report them), z as above.
    Vec3 world_to_screen(const Vec3& world) const;
    Ray viewport_ray(const Vec2& viewport) const;
    Ray screen_ray(const Vec2& pixels) const;

    // The enabled camera tagged "MainCamera" (see RenderSystem::main_camera); null without
    // one or without a renderer.
    static Camera* main(World& world);

    void on_create() override;
    void on_destroy() override;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

} // namespace nt
