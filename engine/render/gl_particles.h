#pragma once
// Draws the frame's particles as instanced camera-facing quads into the scene target, after
// the see-through models: depth-tested, without depth writes, blended or added. Internal to
// engine/render; needs a current GL 3.3 context.
#include <cstddef>

#include <epoxy/gl.h>

#include "engine/render/frame_data.h"
#include "engine/render/render_system.h"

namespace nt {

class Log;

class ParticleGl {
public:
    explicit ParticleGl(Log& log);
    ~ParticleGl();
    ParticleGl(const ParticleGl&) = delete;
    ParticleGl& operator=(const ParticleGl&) = delete;

    // The particle runs of one camera.
    void draw(const FrameData& frame, const CameraFrame& camera, RenderStats& stats);

private:
    GLuint program_ = 0, vao_ = 0, quad_vbo_ = 0, instance_vbo_ = 0;
    GLint view_projection_ = -1, right_ = -1, up_ = -1, forward_ = -1;
    std::size_t capacity_ = 0;
};

} // namespace nt
