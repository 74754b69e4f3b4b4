/*
 * Draws particles as camera-facing quads with instanced rendering. The constructor builds the
 * shader program, a static quad and a vertex array; draw() then uploads one camera's span of
 * particles in a single copy and issues an instanced call per non-empty run, switching the blend
 * mode between runs. The vertex array ties the two together: it keeps the quad layout and instance
 * divisors from construction, while draw() sets the instance pointers. Construction, drawing and
 * destruction need the same GL context to be current.
 */
#include "engine/render/gl_particles.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/log.h"

namespace nt {

namespace {

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_position_size;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_velocity_stretch;
uniform mat4 u_view_projection;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec3 ax = u_right;
    vec3 ay = u_up;
    float half_w = a_position_size.w * 0.5;
    float half_h = half_w;
    vec3 centre = a_position_size.xyz;
    if (a_velocity_stretch.w > 0.0) {
        vec3 v = a_velocity_stretch.xyz;
        vec3 across = v - dot(v, u_forward) * u_forward;
        float l = length(across);
        if (l > 1e-4) {
            ax = across / l;
            ay = normalize(cross(u_forward, ax));
            float extra = l * a_velocity_stretch.w;
            half_w += extra * 0.5;
            centre -= ax * extra * 0.5; // the head leads, the tail trails
        }
    }
    vec3 p = centre + ax * (a_corner.x * half_w) + ay * (a_corner.y * half_h);
    gl_Position = u_view_projection * vec4(p, 1.0);
    v_uv = a_corner;
    v_color = a_color;
}
)";

// Cuts the quad to a soft disc, or an ellipse when stretched. Halfway out, r2 is 0.25, so alpha is
// scaled by 0.75 squared, about 0.56.
const char* const kParticleFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    float r2 = dot(v_uv, v_uv);
    if (r2 >= 1.0) discard;
    float a = 1.0 - r2;
    o_color = vec4(v_color.rgb, v_color.a * a * a);
}
)";

// Returns the shader name even when compiling fails; the error is logged here and the link check
// in the constructor then reports too.
GLuint compile(GLenum type, const char* source, Log& log) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048];
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        log.error("Particle shader does not compile: ", text);
    }
    return s;
}

} // namespace

ParticleGl::ParticleGl(Log& log) {
    program_ = glCreateProgram();
    const GLuint v = compile(GL_VERTEX_SHADER, kParticleVertex, log);
    const GLuint f = compile(GL_FRAGMENT_SHADER, kParticleFragment, log);
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) log.error("Particle shader program does not link");
    // Attached shaders are only marked for deletion, and go when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    view_projection_ = glGetUniformLocation(program_, "u_view_projection");
    right_ = glGetUniformLocation(program_, "u_right");
    up_ = glGetUniformLocation(program_, "u_up");
    forward_ = glGetUniformLocation(program_, "u_forward");

    static const float kCorners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quad_vbo_);
    glGenBuffers(1, &instance_vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // A divisor of 1 advances these attributes once per particle instead of once per corner. Their
    // pointers depend on the run, so draw() sets them.
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribDivisor(1 + i, 1);
    }
    glBindVertexArray(0);
}

ParticleGl::~ParticleGl() {
    glDeleteBuffers(1, &quad_vbo_);
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// The runs of a camera must lie in ascending order in f.particles, because the upload span is
// taken from the first and last run alone. Runs starting at 10 with 4 particles and at 14 with 6
// give 14 + 6 - 10 = 10 particles.
void ParticleGl::draw(const FrameData& f, const CameraFrame& c, RenderStats& stats) {
    if (c.particle_end <= c.particle_begin) return;
    const std::uint32_t first = f.particle_runs[c.particle_begin].first;
    const ParticleRun& last = f.particle_runs[c.particle_end - 1];
    const std::uint32_t count = last.first + last.count - first;
    if (count == 0) return;

    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(ParticleVertex);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // Growing by half again spares a resize for each small increase: 100000 bytes reserve 150000,
    // while 1000 reserve the 65536 minimum.
    if (bytes > capacity_) capacity_ = std::max<std::size_t>(bytes * 3 / 2, 64 * 1024);
    // Passing null asks for new storage, so the driver need not wait for earlier draws still
    // reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.particles.data() + first);

    glUseProgram(program_);
    const Mat4 vp = c.projection * c.view;
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, &vp[0][0]);
    // The rows of the view rotation are the camera's axes in the world.
    const Mat4& v = c.view;
    glUniform3f(right_, v[0][0], v[1][0], v[2][0]);
    glUniform3f(up_, v[0][1], v[1][1], v[2][1]);
    glUniform3f(forward_, v[0][2], v[1][2], v[2][2]);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    for (std::uint32_t r = c.particle_begin; r < c.particle_end; ++r) {
        const ParticleRun& run = f.particle_runs[r];
        if (run.count == 0) continue;
        // A byte offset into the bound instance buffer, not an address. Subtracting first matches
        // the upload, which put that particle at offset zero.
        const std::uintptr_t base = static_cast<std::uintptr_t>(run.first - first) * sizeof(ParticleVertex);
        constexpr GLsizei stride = sizeof(ParticleVertex);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 16));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 32));
        if (run.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(run.count));
        ++stats.draw_calls;
        stats.instances += static_cast<int>(run.count);
    }
    // The last run may have been additive, so plain alpha blending is put back for later drawing.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

} // namespace nt
