/*
 * Owns the window, its OpenGL context, the widget context and the GPU resources, and turns a
 * FrameData into a picture on screen. open() builds all of this; meshes and batches must then be
 * uploaded before draw_scene(), which skips those it lacks. draw_scene() uploads the instances,
 * fills the shadow map and takes each camera through an HDR target into one 8-bit picture.
 * begin_widgets() and end_widgets() draw the widgets over that picture, present() copies it to the
 * window and read_frame() reads it back. The handles live in the shared Gl struct, and its calls
 * need the context to be current.
 */
#include "engine/render/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/log.h"
#include "engine/render/gl_particles.h"
#include "engine/render/procedural_texture.h"
#include "engine/render/shaders.h"

namespace nt {

namespace {

constexpr GLuint kInstanceStride = sizeof(InstanceData);
// Sizes the bloom arrays and also enters the intensity scale in composite(), so changing it alters
// both the blur's reach and the cost.
constexpr int kBloomLevels = 6;
constexpr int kSurfaceLayers = kSurfaceLayerCount;
// Texture unit of the surfaces as the water shader reads them.
constexpr int kWaterSurfacesUnit = 5;

// Plain handles without a destructor, so the vectors holding them can grow and copy freely; the GL
// objects go away through release(). A zero `vao` means nothing has been uploaded.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    std::uint32_t version = 0;
};

struct Program {
    GLuint id = 0;
    // Gives -1 for a name the linked program does not use. The glUniform calls ignore that
    // location, so callers can set such uniforms without checking.
    GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// Joins the source parts in the order given and compiles them as one shader. A failure is logged
// with up to 4095 characters of the driver's text, and the shader is returned all the same, so
// link() then fails and logs as well.
GLuint compile(GLenum type, const std::vector<const char*>& parts, Log& log) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[4096];
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        log.error("Shader does not compile: ", text);
    }
    return s;
}

Program link(const std::vector<const char*>& vs, const std::vector<const char*>& fs, Log& log) {
    Program p;
    p.id = glCreateProgram();
    const GLuint v = compile(GL_VERTEX_SHADER, vs, log), f = compile(GL_FRAGMENT_SHADER, fs, log);
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[4096];
        glGetProgramInfoLog(p.id, sizeof text, nullptr, text);
        log.error("Shader program does not link: ", text);
    }
    // The shaders are still attached, so this only marks them for deletion; they disappear
    // together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

void set_vec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void set_vec4(GLint loc, const Vec4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }
// glm stores matrices column by column, as GL expects, hence no transpose.
void set_mat4(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }

// Allocates a texture without contents or mipmaps and leaves it bound on the active unit. One
// filter serves both directions, so it must be GL_NEAREST or GL_LINEAR: the mipmap filters are not
// valid for magnification.
GLuint make_texture_2d(int w, int h, GLenum internal, GLenum format, GLenum type, GLenum filter, GLenum wrap) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    return t;
}

// Locations of the uniforms shared by the scene shaders.
struct SceneUniforms {
    GLint camera_position, sun_direction, sun_color, ambient_sky, ambient_ground, fog_mode, fog_color, fog_params,
        sky_top, sky_horizon, sky_ground, cloud_cover, time, view_projection, base_map_distance;
    GLint shadow_map, shadow_matrix, shadow_on, shadow_params;
    GLint point_count, point_position, point_color, surfaces, variation;
    // One list serves the lit, sky and water programs. Uniforms that a program lacks get -1 and
    // are then ignored when set.
    void find(const Program& p) {
        camera_position = p.loc("u_camera_position");
        base_map_distance = p.loc("u_base_map_distance");
        sun_direction = p.loc("u_sun_direction");
        sun_color = p.loc("u_sun_color");
        ambient_sky = p.loc("u_ambient_sky");
        ambient_ground = p.loc("u_ambient_ground");
        fog_mode = p.loc("u_fog_mode");
        fog_color = p.loc("u_fog_color");
        fog_params = p.loc("u_fog_params");
        sky_top = p.loc("u_sky_top");
        sky_horizon = p.loc("u_sky_horizon");
        sky_ground = p.loc("u_sky_ground");
        cloud_cover = p.loc("u_cloud_cover");
        time = p.loc("u_time");
        view_projection = p.loc("u_view_projection");
        shadow_map = p.loc("u_shadow_map");
        shadow_matrix = p.loc("u_shadow_matrix");
        shadow_on = p.loc("u_shadow_on");
        shadow_params = p.loc("u_shadow_params");
        point_count = p.loc("u_point_count");
        point_position = p.loc("u_point_position");
        point_color = p.loc("u_point_color");
        surfaces = p.loc("u_surfaces");
        variation = p.loc("u_variation");
    }
};

} // namespace

// The GL side of the backend: object names, uniform locations and target sizes. It does not free
// anything by itself; the Backend destructor does so while the context still exists.
struct RenderSystem::Backend::Gl {
    Log* log = nullptr;
    std::vector<GpuMesh> meshes;
    std::vector<GpuMesh> batches;
    GpuMesh water_mesh;
    // Shared by the runs and batches of the frame and refilled by ScenePasses::upload_instances().
    // It must exist before the first instanced upload(), which records it in the mesh's VAO.
    GLuint instance_vbo = 0;
    // In bytes. It grows when a frame needs more and is not reduced again.
    std::size_t instance_capacity = 0;
    // The core profile refuses to draw without a bound VAO, even for full-screen passes that read
    // no vertex attributes.
    GLuint empty_vao = 0;

    Program lit, shadow, sky, water, bright, down, up, composite;
    SceneUniforms lit_u{}, sky_u{}, water_u{};
    GLint sky_inverse = -1, sky_clouds = -1;
    GLint water_model = -1, water_color = -1, water_params = -1, water_layer = -1;
    GLint shadow_vp = -1;
    GLint bright_source = -1, bright_texel = -1, bright_threshold = -1;
    GLint down_source = -1, down_texel = -1, up_source = -1, up_texel = -1;
    GLint comp_hdr = -1, comp_bloom = -1, comp_size = -1, comp_bloom_on = -1, comp_bloom_intensity = -1,
          comp_exposure = -1, comp_desat = -1, comp_tint = -1;

    GLuint surfaces = 0, clouds = 0;
    GLuint water_sampler = 0;
    GLuint shadow_fbo = 0, shadow_tex = 0;
    int shadow_size = 0;

    // The size and sample count the targets were last built with. ensure_targets() compares the
    // size; `samples` is 0 when the scene is drawn straight into the HDR target.
    int width = 0, height = 0, samples = 0;
    GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    // The linear picture of the scene. The depth buffer beside it is used when there is no
    // multisampling.
    GLuint hdr_fbo = 0, hdr_tex = 0, hdr_depth = 0;
    GLuint bloom_fbo[kBloomLevels] = {}, bloom_tex[kBloomLevels] = {};
    int bloom_w[kBloomLevels] = {}, bloom_h[kBloomLevels] = {};
    // The finished 8-bit picture: cameras are composited into it, widgets are drawn on top, and
    // present() and read_frame() take it from here.
    GLuint ldr_fbo = 0, ldr_tex = 0;

    // Creates the GL objects on first use and refills them afterwards, so a changed mesh keeps its
    // names. Locations 0, 1, 2, 10 and 11 carry the vertex data; 3 to 9 are left for the instance
    // data.
    void upload(GpuMesh& g, const MeshData& data, bool instanced) {
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Empty meshes are allowed: the buffers get size zero and index_count becomes 0.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.empty() ? nullptr : data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, tint)));
        glEnableVertexAttribArray(11);
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, surface)));
        // The index buffer binding is stored in the VAO, so it has to be made while the VAO is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.empty() ? nullptr : data.indices.data(), GL_STATIC_DRAW);
        // InstanceData is 112 bytes, which is seven vec4 values: four matrix columns, colour,
        // emission and params. They go to locations 3 to 9, and divisor 1 advances them once per
        // instance instead of once per vertex.
        if (instanced) {
            glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
            for (GLuint i = 0; i < 7; ++i) {
                glEnableVertexAttribArray(3 + i);
                glVertexAttribDivisor(3 + i, 1);
                glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i) * 16));
            }
        }
        glBindVertexArray(0);
        g.index_count = static_cast<GLsizei>(data.indices.size());
    }

    void release(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        // Back to zero handles, so a second release does nothing and a later ensure_mesh() uploads
        // again.
        g = GpuMesh{};
    }

    // Points the VAO's instance attributes at instance `first` of the instance buffer.
    void bind_instances(const GpuMesh& g, std::uint32_t first) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        // OpenGL 3.3 has no base instance for draws, so the attribute pointers are moved instead:
        // instance 10 starts at byte 1120. The VAO stays bound for the draw that follows.
        const std::uintptr_t base = static_cast<std::uintptr_t>(first) * kInstanceStride;
        for (GLuint i = 0; i < 7; ++i)
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + i * 16));
    }

    // Can be called before any target exists, because GL ignores the name 0 when deleting. The
    // names are zeroed afterwards so that a second call cannot delete names that GL has handed out
    // again.
    void destroy_targets() {
        GLuint fbos[] = {msaa_fbo, hdr_fbo, ldr_fbo};
        glDeleteFramebuffers(3, fbos);
        GLuint rbs[] = {msaa_color, msaa_depth, hdr_depth};
        glDeleteRenderbuffers(3, rbs);
        GLuint texs[] = {hdr_tex, ldr_tex};
        glDeleteTextures(2, texs);
        glDeleteFramebuffers(kBloomLevels, bloom_fbo);
        glDeleteTextures(kBloomLevels, bloom_tex);
        msaa_fbo = hdr_fbo = ldr_fbo = msaa_color = msaa_depth = hdr_depth = hdr_tex = ldr_tex = 0;
        std::fill(std::begin(bloom_fbo), std::end(bloom_fbo), 0u);
        std::fill(std::begin(bloom_tex), std::end(bloom_tex), 0u);
    }

    // Rebuilds all targets that depend on the window size. The shadow map has its own size and
    // stays as it is. `msaa` above 1 asks for a multisampled target in front of the HDR one.
    void create_targets(int w, int h, int msaa) {
        destroy_targets();
        width = w;
        height = h;
        samples = msaa;
        if (samples > 1) {
            glGenFramebuffers(1, &msaa_fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
            glGenRenderbuffers(1, &msaa_color);
            glBindRenderbuffer(GL_RENDERBUFFER, msaa_color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
            glGenRenderbuffers(1, &msaa_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
            // On failure `samples` becomes 0, which makes begin_camera() draw into the HDR target
            // and resolve() return at once. The two renderbuffers keep their names and are freed
            // by the next destroy_targets().
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                log->write("Multisampled target incomplete; drawing without multisampling");
                glDeleteFramebuffers(1, &msaa_fbo);
                msaa_fbo = 0;
                samples = 0;
            }
        }
        glGenFramebuffers(1, &hdr_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, hdr_fbo);
        hdr_tex = make_texture_2d(w, h, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, hdr_tex, 0);
        glGenRenderbuffers(1, &hdr_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, hdr_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, hdr_depth);
        // Each level halves the one before, rounding down and never below 1. A 1920x1080 picture
        // gives 960x540, 480x270, 240x135, 120x67, 60x33 and 30x16.
        int bw = std::max(1, w / 2), bh = std::max(1, h / 2);
        for (int i = 0; i < kBloomLevels; ++i) {
            bloom_w[i] = bw;
            bloom_h[i] = bh;
            glGenFramebuffers(1, &bloom_fbo[i]);
            glBindFramebuffer(GL_FRAMEBUFFER, bloom_fbo[i]);
            bloom_tex[i] = make_texture_2d(bw, bh, GL_R11F_G11F_B10F, GL_RGB, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloom_tex[i], 0);
            bw = std::max(1, bw / 2);
            bh = std::max(1, bh / 2);
        }
        glGenFramebuffers(1, &ldr_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, ldr_fbo);
        ldr_tex = make_texture_2d(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ldr_tex, 0);
        // Still bound to the picture's framebuffer: new storage has undefined contents, and parts
        // that no camera viewport covers would show them.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void create_shadow(int size) {
        shadow_size = size;
        glGenFramebuffers(1, &shadow_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        glGenTextures(1, &shadow_tex);
        glBindTexture(GL_TEXTURE_2D, shadow_tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the result of comparing a reference depth with the stored one, not the
        // depth itself. The shaders therefore need a shadow sampler for this texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
        // There is no colour attachment, so both buffers must be set to none for the framebuffer
        // to be complete in OpenGL 3.3.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The surface patterns at `size` pixels (a lower texture limit gives smaller ones).
    void create_surfaces(int size, float anisotropy) {
        // Dropping the old array first lets set_texture_size() call this again at run time with
        // another size.
        if (surfaces) glDeleteTextures(1, &surfaces);
        surfaces = 0;
        glGenTextures(1, &surfaces);
        glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces);
        // The sRGB format makes the GPU convert to linear values when the shaders sample it.
        // Storage for all layers is allocated here and filled one layer at a time below.
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_SRGB8_ALPHA8, size, size, kSurfaceLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int layer = 0; layer < kSurfaceLayers; ++layer) {
            // Layer n holds the kind with value n + 1, so the kind with value 0 has no layer. The
            // last argument differs per layer: 7, 20, 33 and so on.
            const TextureImage img = make_surface_texture(static_cast<TextureKind>(layer + 1), size, 7 + layer * 13);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, img.width, img.height, 1, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
        }
        // Runs after the last layer is filled, since the smaller levels are computed from level 0
        // of the whole array.
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Anisotropic filtering is an extension in OpenGL 3.3, so the parameter is set only where
        // one of the two extensions is present.
        if (anisotropy > 1 && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                               epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")))
            glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }

    void create_textures(float anisotropy) {
        create_surfaces(256, anisotropy);

        // Water reads the ripples trilinearly on every renderer: on the thin far triangles of
        // a wide water plane seen from near its surface the derivatives are wild (infinite
        // at edge pixels), which an anisotropic filter may follow with a huge footprint.
        glGenSamplers(1, &water_sampler);
        // A sampler object overrides the texture's own filter settings on the unit it is bound to.
        // The same surface array can so be read with anisotropy by the lit shader and without it
        // by the water shader.
        glSamplerParameteri(water_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(water_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(water_sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(water_sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);

        const TextureImage cl = make_cloud_texture(256, 3);
        glGenTextures(1, &clouds);
        glBindTexture(GL_TEXTURE_2D, clouds);
        // Plain RGBA8, unlike the surfaces: the noise values reach the shaders without sRGB
        // conversion.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cl.width, cl.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, cl.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    void create_programs() {
        using namespace shaders;
        // Each list is joined in order into one source, so shared parts come before the code that
        // uses them. Locations can be looked up only after linking, which is why they follow.
        lit = link({kCommon, kLitVertex}, {kCommon, kShadow, kLitFragment}, *log);
        shadow = link({kShadowVertex}, {kShadowFragment}, *log);
        sky = link({kFullscreenVertex}, {kCommon, kSkyFragment}, *log);
        water = link({kCommon, kWaterVertex}, {kCommon, kShadow, kWaterFragment}, *log);
        bright = link({kFullscreenVertex}, {kBrightFragment}, *log);
        down = link({kFullscreenVertex}, {kDownFragment}, *log);
        up = link({kFullscreenVertex}, {kUpFragment}, *log);
        composite = link({kFullscreenVertex}, {kCompositeFragment}, *log);
        lit_u.find(lit);
        sky_u.find(sky);
        water_u.find(water);
        sky_inverse = sky.loc("u_inverse_view_projection");
        sky_clouds = sky.loc("u_clouds");
        water_model = water.loc("u_model");
        water_color = water.loc("u_water_color");
        water_params = water.loc("u_water_params");
        water_layer = water.loc("u_water_layer");
        shadow_vp = shadow.loc("u_view_projection");
        bright_source = bright.loc("u_source");
        bright_texel = bright.loc("u_texel");
        bright_threshold = bright.loc("u_threshold");
        down_source = down.loc("u_source");
        down_texel = down.loc("u_texel");
        up_source = up.loc("u_source");
        up_texel = up.loc("u_texel");
        comp_hdr = composite.loc("u_hdr");
        comp_bloom = composite.loc("u_bloom");
        comp_size = composite.loc("u_target_size");
        comp_bloom_on = composite.loc("u_bloom_on");
        comp_bloom_intensity = composite.loc("u_bloom_intensity");
        comp_exposure = composite.loc("u_exposure");
        comp_desat = composite.loc("u_desaturation");
        comp_tint = composite.loc("u_tint");
    }

    // Sets the uniforms shared by the scene shaders. The program that `u` was filled from must be
    // in use, because glUniform writes to the current program.
    void set_scene_uniforms(const SceneUniforms& u, const LightingFrame& L, const CameraFrame& c) {
        set_vec3(u.camera_position, c.position);
        // The direction need not have unit length but must not be zero, as normalising that gives
        // no valid vector.
        set_vec3(u.sun_direction, glm::normalize(L.sun_direction));
        set_vec3(u.sun_color, L.sun_color);
        set_vec3(u.ambient_sky, L.ambient_sky);
        set_vec3(u.ambient_ground, L.ambient_ground);
        glUniform1i(u.fog_mode, L.fog_mode);
        set_vec3(u.fog_color, L.fog_color);
        // Packs density, start, end and the camera's far clip distance into one vec4.
        glUniform4f(u.fog_params, L.fog_density, L.fog_start, L.fog_end, c.far_clip);
        set_vec3(u.sky_top, L.sky_top);
        set_vec3(u.sky_horizon, L.sky_horizon);
        set_vec3(u.sky_ground, L.sky_ground);
        glUniform1f(u.cloud_cover, L.cloud_cover);
        glUniform1f(u.time, L.time);
        if (u.base_map_distance >= 0) glUniform1f(u.base_map_distance, L.base_map_distance);
        set_mat4(u.view_projection, c.projection * c.view);
        // These unit numbers must match bind_scene_textures(): 0 for the surfaces, 1 for the
        // shadow map, 2 for the clouds. The water pass replaces the surfaces unit afterwards.
        glUniform1i(u.shadow_map, 1);
        glUniform1i(u.surfaces, 0);
        glUniform1i(u.variation, 2); // the cloud noise doubles as large-scale surface variation
        set_mat4(u.shadow_matrix, L.shadow_matrix);
        glUniform1i(u.shadow_on, L.sun_shadow ? 1 : 0);
        // The first value is the size of one shadow texel in texture coordinates, 1/2048 for a map
        // of 2048. The maximum avoids a division by zero while no map exists.
        glUniform4f(u.shadow_params, 1.0f / static_cast<float>(std::max(shadow_size, 1)), L.shadow_texel, L.shadow_distance, 0.0f);
        // The count must not exceed 16, the size of the source and of both temporary arrays below.
        glUniform1i(u.point_count, L.point_count);
        if (L.point_count > 0) {
            // The records interleave position and colour; the uniforms want two arrays.
            Vec4 colors[16];
            Vec4 positions[16];
            for (int i = 0; i < L.point_count; ++i) {
                colors[i] = L.points[i].color;
                positions[i] = L.points[i].position_range;
            }
            glUniform4fv(u.point_position, L.point_count, &positions[0].x);
            glUniform4fv(u.point_color, L.point_count, &colors[0].x);
        }
    }
};

// --- window ---

std::unique_ptr<RenderSystem::Backend> RenderSystem::Backend::open(const RenderConfig& config, Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.error("Cannot open the window: ", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Backend> b(new Backend());
    b->config_ = config;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene has its own depth buffers and the window only receives a finished copy, so it
    // needs neither depth nor stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    b->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(config.width, 64), std::max(config.height, 64), flags);
    if (!b->window) {
        log.error("Cannot open the window: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    b->fullscreen_ = config.fullscreen;
    b->gl_context = SDL_GL_CreateContext(b->window);
    if (!b->gl_context || epoxy_gl_version() < 33) {
        log.error("Cannot open an OpenGL 3.3 core context: ", SDL_GetError());
        if (b->gl_context) SDL_GL_DeleteContext(b->gl_context);
        SDL_DestroyWindow(b->window);
        b->window = nullptr;
        b->gl_context = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(b->window, b->gl_context);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);

    b->gl = std::make_unique<Gl>();
    Gl& g = *b->gl;
    // Only the address is kept, so the log must outlive the backend.
    g.log = &log;
    // Needs to come before the first mesh upload, since instanced VAOs refer to this buffer by
    // name.
    glGenBuffers(1, &g.instance_vbo);
    glGenVertexArrays(1, &g.empty_vao);
    // Software rasterisers (Xvfb, no GPU) pay the full price for multisampling, and for
    // anisotropic filtering a loop over the whole footprint of a pixel: surfaces seen at a
    // grazing angle cost up to seconds a frame.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The change goes into the backend's own copy of the settings, so targets rebuilt after a
    // resize and surfaces rebuilt by set_texture_size() keep to it.
    if (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe")) &&
        (b->config_.msaa_samples > 1 || b->config_.anisotropy > 1)) {
        log.info("Software renderer ", renderer, ": drawing without multisampling and anisotropic filtering");
        b->config_.msaa_samples = 0;
        b->config_.anisotropy = 1;
    }
    g.create_programs();
    g.create_textures(b->config_.anisotropy);
    // Requests outside 256 to 8192 are moved to the nearer limit.
    g.create_shadow(std::clamp(config.shadow_map_size, 256, 8192));
    // One flat grid serves all water. It is not instanced, because water() passes each matrix and
    // colour as uniforms.
    g.upload(g.water_mesh, make_plane(48), false);
    b->particles = std::make_unique<ParticleGl>(log);
    const ScreenSize d = b->drawable_size();
    g.create_targets(d.width, d.height, b->config_.msaa_samples > 1 ? b->config_.msaa_samples : 0);

    // Widgets: context, backends, fonts.
    IMGUI_CHECKVERSION();
    b->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(b->imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names stop the widget library from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(b->window, b->gl_context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Latin with the Czech letters, dashes, quotes and the ellipsis.
    static const ImWchar kGlyphs[] = {0x0020, 0x017F, 0x2013, 0x2014, 0x2018, 0x201E, 0x2022, 0x2026, 0};
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    const float regular[] = {14, 18, 24, 32, 48};
    const float bold[] = {18, 24, 32, 48};
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    // A missing file is skipped, so `fonts_` lists just what was loaded. The glyph ranges are
    // static because the font atlas keeps the pointer and reads them when it is built.
    auto add = [&](const std::string& file, float size, bool is_bold) {
        ImFont* f = nullptr;
        if (std::filesystem::exists(file)) f = io.Fonts->AddFontFromFileTTF(file.c_str(), size, &cfg, kGlyphs);
        if (f) b->fonts_.push_back({size, is_bold, f});
    };
    for (float s : regular) add(dir + "DejaVuSans.ttf", s, false);
    for (float s : bold) add(dir + "DejaVuSans-Bold.ttf", s, true);
    // Guarantees at least one entry, so font() has something to return on systems without these
    // files.
    if (b->fonts_.empty()) {
        log.write("Font DejaVuSans.ttf not found in ", dir, "; using the built-in font");
        b->fonts_.push_back({13, false, io.Fonts->AddFontDefault()});
    } else {
        // With the regular face loaded first, entry 1 is its 18 pixel size.
        io.FontDefault = b->fonts_[1].font;
        // DejaVu Sans has no double angle brackets (the tips use them): draw the guillemets.
        io.Fonts->Build();
        // Remapping edits a font's finished lookup table, so it has to follow Build().
        for (const auto& f : b->fonts_) {
            f.font->AddRemapChar(0x300A, 0x00AB);
            f.font->AddRemapChar(0x300B, 0x00BB);
        }
    }
    return b;
}

// Takes things down in the reverse order of their needs: widget renderers and GL objects first,
// then the context they live in, then the window. The checks let it run on a backend that was only
// partly opened.
RenderSystem::Backend::~Backend() {
    if (imgui) {
        ImGui::SetCurrentContext(imgui);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui);
    }
    if (gl) {
        SDL_GL_MakeCurrent(window, gl_context);
        // Released by hand while the context is current. Left to the member's own destructor, it
        // would run after this body, when the context is already deleted.
        particles.reset();
        for (auto& m : gl->meshes) gl->release(m);
        for (auto& m : gl->batches) gl->release(m);
        gl->release(gl->water_mesh);
        gl->destroy_targets();
        glDeleteFramebuffers(1, &gl->shadow_fbo);
        GLuint texs[] = {gl->shadow_tex, gl->surfaces, gl->clouds};
        glDeleteTextures(3, texs);
        glDeleteSamplers(1, &gl->water_sampler);
        glDeleteBuffers(1, &gl->instance_vbo);
        glDeleteVertexArrays(1, &gl->empty_vao);
        for (Program* p : {&gl->lit, &gl->shadow, &gl->sky, &gl->water, &gl->bright, &gl->down, &gl->up, &gl->composite})
            glDeleteProgram(p->id);
        gl.reset();
    }
    if (gl_context) SDL_GL_DeleteContext(gl_context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// In window coordinates, which on a high-density display can be fewer than the pixels that
// drawable_size() returns.
ScreenSize RenderSystem::Backend::window_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {w, h};
}

// In pixels: an 800x600 window at double density gives 1600x1200. At least 1 in each direction, so
// the targets never get a zero size.
ScreenSize RenderSystem::Backend::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

void RenderSystem::Backend::set_fullscreen(bool on) {
    if (on == fullscreen_) return;
    // The flag follows only a successful switch, so after a failure the same request is tried
    // again instead of being taken as done.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void RenderSystem::Backend::set_vsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

// Feeds the event to the widgets in all cases and returns whether they claim it, so that the
// caller can keep it from the game. The capture flags are refreshed when a widget frame begins, so
// they reflect the latest such frame.
bool RenderSystem::Backend::process_event(const SDL_Event& event) {
    ImGui::SetCurrentContext(imgui);
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
    }
}

// Drains the whole queue even after a request to close, and returns false if there was one. The
// result of process_event() is ignored here, so F11 works while a widget has the keyboard.
bool RenderSystem::Backend::pump_events() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        process_event(e);
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        // Repeats are left out, otherwise holding the key would keep switching back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) set_fullscreen(!fullscreen_);
    }
    return open;
}

ImFont* RenderSystem::Backend::font(float pixel_size, bool bold) const {
    ImFont* best = nullptr;
    float best_score = 1e30f;
    for (const FontEntry& f : fonts_) {
        // Compares sizes by ratio. For 20 pixels the 18 pixel face scores ln(20/18) = 0.105 and
        // the 24 pixel one 0.182, so 18 wins. The wrong weight costs 10, more than realistic size
        // ratios reach, so weight decides first and the other weight is taken only when the wanted
        // one is absent.
        const float score = std::fabs(std::log(std::max(pixel_size, 1.0f) / f.size)) + (f.bold == bold ? 0.0f : 10.0f);
        if (score < best_score) {
            best_score = score;
            best = f.font;
        }
    }
    return best;
}

// --- meshes ---

void RenderSystem::Backend::ensure_mesh(std::uint32_t id, const MeshData& data, std::uint32_t version) {
    // Ids index the vector directly, so they should stay small and dense; gaps become empty
    // entries.
    if (id >= gl->meshes.size()) gl->meshes.resize(id + 1);
    GpuMesh& g = gl->meshes[id];
    // The handle is tested too, because a fresh or released entry has version 0 and would
    // otherwise pass for uploaded data of version 0.
    if (g.version == version && g.vao) return;
    gl->upload(g, data, true);
    g.version = version;
}

// The slot stays and can be filled again under the same id. An id that was never uploaded is
// ignored.
void RenderSystem::Backend::release_mesh(std::uint32_t id) {
    if (id < gl->meshes.size()) gl->release(gl->meshes[id]);
}

// Has no version check, unlike ensure_mesh(): each call sends the data again, so call it when the
// batch's contents change.
void RenderSystem::Backend::upload_batch(std::size_t index, const MeshData& data) {
    if (index >= gl->batches.size()) gl->batches.resize(index + 1);
    gl->upload(gl->batches[index], data, true);
}

void RenderSystem::Backend::ensure_targets(int width, int height) {
    // Only a change of size triggers a rebuild. This runs at the start of each draw_scene(), which
    // is how the targets follow the window.
    if (gl->width != width || gl->height != height)
        gl->create_targets(width, height, config_.msaa_samples > 1 ? config_.msaa_samples : 0);
}

// --- drawing ---

namespace {

// The passes of one frame, in drawing order: shadow map, then per camera the opaque scene,
// the sky, water and see-through models, resolve, bloom and the composite into the picture.
struct ScenePasses {
    // These members are borrowed for one draw_scene() call; `batches` must be indexed in the same
    // way as the uploaded GPU batches.
    RenderSystem::Backend::Gl& g;
    const FrameData& f;
    const std::vector<RenderSystem::BatchState>& batches;
    RenderStats& stats;
    ParticleGl* particles;

    // All instances of the frame in one upload.
    void upload_instances() {
        const std::size_t bytes = f.instances.size() * sizeof(InstanceData);
        glBindBuffer(GL_ARRAY_BUFFER, g.instance_vbo);
        // Leaves half as much again as headroom, with a floor of 64 KiB: 100,000 bytes reserve
        // 150,000, so slowly growing scenes do not enlarge the buffer each frame.
        if (bytes > g.instance_capacity) g.instance_capacity = std::max<std::size_t>(bytes * 3 / 2, 64 * 1024);
        // Passing null asks for new storage, so the driver need not wait for draws that still read
        // last frame's data. The buffer name is unchanged, so the VAOs remain valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instance_capacity), nullptr, GL_STREAM_DRAW);
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.instances.data());
    }

    // Draws each run with one instanced call. Runs whose mesh was not uploaded or has been
    // released are skipped and not counted.
    void draw_runs(std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t r = begin; r < end; ++r) {
            const DrawRun& run = f.runs[r];
            if (run.mesh >= g.meshes.size() || !g.meshes[run.mesh].vao) continue;
            const GpuMesh& m = g.meshes[run.mesh];
            g.bind_instances(m, run.first);
            glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
            ++stats.draw_calls;
            stats.instances += static_cast<int>(run.count);
            // Twelve triangles drawn 1000 times count as 12,000; the 64-bit cast comes before the
            // multiplication so large scenes do not overflow.
            stats.triangles += static_cast<std::int64_t>(m.index_count / 3) * run.count;
        }
    }

    void draw_batches(std::uint32_t begin, std::uint32_t end, bool shadow) {
        for (std::uint32_t i = begin; i < end; ++i) {
            const BatchDraw& bd = f.batch_draws[i];
            if (bd.batch >= g.batches.size() || bd.batch >= batches.size()) continue;
            const auto& s = batches[bd.batch];
            // Every batch carries two lists of index ranges, one for the camera and one for the
            // sun, since each sees different parts. An empty list means nothing is in view.
            const auto& counts = shadow ? s.shadow_counts : s.counts;
            const auto& offsets = shadow ? s.shadow_offsets : s.offsets;
            if (counts.empty()) continue;
            // The multi-draw below is not instanced, so all its ranges read the instance that the
            // attributes point at, which holds the batch's material.
            g.bind_instances(g.batches[bd.batch], bd.instance);
            glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT,
                                reinterpret_cast<const void* const*>(offsets.data()), static_cast<GLsizei>(counts.size()));
            ++stats.draw_calls;
            // Shadow draws count as draw calls but not as batches or batch triangles.
            if (!shadow) {
                ++stats.batches;
                stats.triangles += s.triangles;
            }
        }
    }

    // The baseline that the passes assume. Those that change part of it put it back before they
    // end.
    static void scene_state() {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        // Less-or-equal, since the sky lies exactly at the depth the buffer was cleared to and a
        // strict test would reject it.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The view matrix mirrors Z, so outward faces arrive clockwise on screen.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    // Draws the sun's casters into the depth-only target. It relies on scene_state() having
    // enabled depth writes, because clearing the depth obeys that mask too.
    void shadow_map() {
        const LightingFrame& L = f.light;
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadow_fbo);
        glViewport(0, 0, g.shadow_size, g.shadow_size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(g.shadow.id);
        set_mat4(g.shadow_vp, L.shadow_matrix);
        // Pushes the stored depths a little away from the light, more on steep surfaces, so that
        // lit surfaces do not shadow themselves.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glDisable(GL_CULL_FACE); // thin and open meshes still cast
        draw_runs(L.shadow_runs_begin, L.shadow_runs_end);
        draw_batches(L.shadow_batches_begin, L.shadow_batches_end, true);
        glEnable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void bind_scene_textures() {
        // Done once a frame. bloom() and composite() use units 3 and 4, so these bindings survive
        // them from one camera to the next.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, g.surfaces);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.shadow_tex);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, g.clouds);
        glActiveTexture(GL_TEXTURE0 + kWaterSurfacesUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, g.surfaces);
        // The sampler belongs to the unit, not to the texture, which is why the surfaces are bound
        // a second time here.
        glBindSampler(kWaterSurfacesUnit, g.water_sampler);
        glActiveTexture(GL_TEXTURE0);
    }

    // Target, viewport and clearing of one camera.
    void begin_camera(const CameraFrame& c) {
        const int* vp = c.viewport;
        glBindFramebuffer(GL_FRAMEBUFFER, g.samples > 1 ? g.msaa_fbo : g.hdr_fbo);
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        // glClear ignores the viewport; without the scissor one camera would wipe the whole
        // target, including what earlier cameras drew.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp[0], vp[1], vp[2], vp[3]);
        // Depth writes must be on for the depth clear to have an effect.
        glDepthMask(GL_TRUE);
        // Mode 0 clears to the horizon colour and camera() draws the sky afterwards, 1 clears to
        // the camera's background, 2 clears depth alone so it draws over earlier cameras, and
        // other values keep both.
        if (c.clear == 0 || c.clear == 1) {
            const Vec4 bg = c.clear == 1 ? c.background : Vec4(f.light.sky_horizon, 1.0f);
            glClearColor(bg.x, bg.y, bg.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (c.clear == 2) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }

    // Sets the lit program's uniforms for this camera. see_through() draws with the same program
    // and relies on them.
    void opaque(const CameraFrame& c) {
        glUseProgram(g.lit.id);
        g.set_scene_uniforms(g.lit_u, f.light, c);
        draw_runs(c.opaque_begin, c.opaque_end);
        draw_batches(c.batch_begin, c.batch_end, false);
    }

    // Behind everything drawn so far (depth test at the far plane).
    void sky(const CameraFrame& c) {
        glUseProgram(g.sky.id);
        g.set_scene_uniforms(g.sky_u, f.light, c);
        set_mat4(g.sky_inverse, glm::inverse(c.projection * c.view));
        glUniform1i(g.sky_clouds, 2);
        // The sky must not write depth, and its single triangle must not be culled for its
        // winding.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(g.empty_vao);
        // Three vertices without attributes: one triangle large enough to cover the viewport.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_CULL_FACE);
        ++stats.draw_calls;
    }

    void water(const CameraFrame& c) {
        glUseProgram(g.water.id);
        g.set_scene_uniforms(g.water_u, f.light, c);
        // Has to follow set_scene_uniforms(), which has just pointed the surfaces at unit 0.
        glUniform1i(g.water_u.surfaces, kWaterSurfacesUnit);
        glUniform1f(g.water_layer, static_cast<float>(surface_layer(TextureKind::Water)));
        // Both sides are drawn, so the surface is also visible from below.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(g.water_mesh.vao);
        for (std::uint32_t i = c.water_begin; i < c.water_end; ++i) {
            const WaterDraw& w = f.waters[i];
            set_mat4(g.water_model, w.model);
            set_vec4(g.water_color, w.color);
            set_vec4(g.water_params, w.params);
            glDrawElements(GL_TRIANGLES, g.water_mesh.index_count, GL_UNSIGNED_INT, nullptr);
            ++stats.draw_calls;
        }
        glEnable(GL_CULL_FACE);
    }

    // Water, see-through models and particles, blended, without depth writes.
    void see_through(const CameraFrame& c) {
        // The depth test stays on, so opaque things still hide what lies behind them. Without
        // depth writes, overlapping layers blend in the order drawn: water, then models, then
        // particles.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (c.water_end > c.water_begin) water(c);
        if (c.transparent_end > c.transparent_begin) {
            // The sky and water passes switched programs. The uniforms belong to the program, so
            // the values from opaque() are still in place.
            glUseProgram(g.lit.id);
            draw_runs(c.transparent_begin, c.transparent_end);
        }
        if (particles) particles->draw(f, c, stats);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // The scissor also limits blits and full-screen passes. Left on, it would cut the bloom
        // targets, whose sizes differ from the viewport's.
        glDisable(GL_SCISSOR_TEST);
    }

    // The multisampled picture into the HDR texture that the image passes read.
    void resolve(const CameraFrame& c) {
        // Without multisampling the scene was drawn into the HDR target directly, so there is
        // nothing to copy.
        if (g.samples <= 1) return;
        const int* vp = c.viewport;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.hdr_fbo);
        // Source and destination rectangles are equal, as GL demands when resolving samples. Depth
        // is not copied, since the image passes read colour alone.
        glBlitFramebuffer(vp[0], vp[1], vp[0] + vp[2], vp[1] + vp[3], vp[0], vp[1], vp[0] + vp[2], vp[1] + vp[3],
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // Bright parts, down the chain of halved targets, then summed back up.
    void bloom(const CameraFrame& c) {
        // Expects the state camera() sets up: no depth test, no culling and the empty VAO bound.
        // The result ends up in bloom_tex[0], which composite() reads.
        glActiveTexture(GL_TEXTURE3);
        glBindFramebuffer(GL_FRAMEBUFFER, g.bloom_fbo[0]);
        glViewport(0, 0, g.bloom_w[0], g.bloom_h[0]);
        glUseProgram(g.bright.id);
        glBindTexture(GL_TEXTURE_2D, g.hdr_tex);
        glUniform1i(g.bright_source, 3);
        // Texel sizes are those of the texture being read, not of the target being written.
        glUniform2f(g.bright_texel, 1.0f / static_cast<float>(g.width), 1.0f / static_cast<float>(g.height));
        glUniform2f(g.bright_threshold, c.bloom_threshold, c.bloom_knee);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(g.down.id);
        glUniform1i(g.down_source, 3);
        // Each pass reads the level before it, so the order from large to small is required.
        for (int i = 1; i < kBloomLevels; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, g.bloom_fbo[i]);
            glViewport(0, 0, g.bloom_w[i], g.bloom_h[i]);
            glBindTexture(GL_TEXTURE_2D, g.bloom_tex[i - 1]);
            glUniform2f(g.down_texel, 1.0f / static_cast<float>(g.bloom_w[i - 1]), 1.0f / static_cast<float>(g.bloom_h[i - 1]));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glUseProgram(g.up.id);
        glUniform1i(g.up_source, 3);
        glEnable(GL_BLEND);
        // Additive blending: level 5 is added to 4, the sum to 3, and so on down to 0. Level 0
        // thus gathers the blur of all sizes.
        glBlendFunc(GL_ONE, GL_ONE);
        for (int i = kBloomLevels - 1; i > 0; --i) {
            glBindFramebuffer(GL_FRAMEBUFFER, g.bloom_fbo[i - 1]);
            glViewport(0, 0, g.bloom_w[i - 1], g.bloom_h[i - 1]);
            glBindTexture(GL_TEXTURE_2D, g.bloom_tex[i]);
            glUniform2f(g.up_texel, 1.0f / static_cast<float>(g.bloom_w[i]), 1.0f / static_cast<float>(g.bloom_h[i]));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glDisable(GL_BLEND);
        stats.draw_calls += kBloomLevels * 2;
    }

    // Tone mapping, bloom, desaturation and vignette into the picture.
    void composite(const CameraFrame& c) {
        const int* vp = c.viewport;
        glBindFramebuffer(GL_FRAMEBUFFER, g.ldr_fbo);
        // Limited to the camera's viewport, so pictures that other cameras have already composited
        // beside it remain.
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        glUseProgram(g.composite.id);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, g.hdr_tex);
        glActiveTexture(GL_TEXTURE4);
        glBindTexture(GL_TEXTURE_2D, g.bloom_tex[0]);
        glUniform1i(g.comp_hdr, 3);
        glUniform1i(g.comp_bloom, 4);
        glUniform2f(g.comp_size, static_cast<float>(g.width), static_cast<float>(g.height));
        // When bloom is off the texture may hold an earlier camera's result, and this flag tells
        // the shader so. The intensity sent next is 0.6 / 6 * 2 = 0.2 for the default 0.6.
        glUniform1i(g.comp_bloom_on, c.bloom ? 1 : 0);
        // The chain sums six levels; scale so intensity 1 adds about the blurred highlights.
        glUniform1f(g.comp_bloom_intensity, c.bloom_intensity / static_cast<float>(kBloomLevels) * 2.0f);
        glUniform1f(g.comp_exposure, f.light.exposure);
        glUniform1f(g.comp_desat, c.desaturation);
        set_vec3(g.comp_tint, c.desaturation_tint);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.draw_calls;
    }

    // The order matters. Opaque models come first so the sky fills just the pixels left open,
    // blended things need both behind them, and the samples must be resolved before bloom and
    // composite read the HDR texture.
    void camera(const CameraFrame& c) {
        begin_camera(c);
        opaque(c);
        if (c.clear == 0) sky(c);
        see_through(c);
        resolve(c);
        // The remaining passes cover the screen with one triangle, which neither depth nor winding
        // should reject.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(g.empty_vao);
        if (c.bloom) bloom(c);
        composite(c);
        glActiveTexture(GL_TEXTURE0);
        // Restores what the next camera's opaque pass expects.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }

    // Stands in for the composite when a frame has no camera, so the picture turns black instead
    // of keeping the last one, and widgets still have a background.
    void empty_picture() {
        glBindFramebuffer(GL_FRAMEBUFFER, g.ldr_fbo);
        glViewport(0, 0, g.width, g.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

} // namespace

void RenderSystem::Backend::draw_scene(const FrameData& f, const std::vector<RenderSystem::BatchState>& batches,
                                       RenderStats& stats) {
    // Makes the context current before the first GL call; the uploads and passes below depend on
    // it.
    SDL_GL_MakeCurrent(window, gl_context);
    const ScreenSize size = drawable_size();
    ensure_targets(size.width, size.height);
    ScenePasses passes{*gl, f, batches, stats, particles.get()};
    passes.upload_instances();
    // Comes before the shadow pass, which needs its depth settings.
    ScenePasses::scene_state();
    // When skipped, the map keeps old contents; the shaders are told through u_shadow_on.
    if (f.light.sun_shadow) passes.shadow_map();
    passes.bind_scene_textures();
    for (const CameraFrame& c : f.cameras) passes.camera(c);
    if (f.cameras.empty()) passes.empty_picture();
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::Backend::set_texture_size(int size) {
    SDL_GL_MakeCurrent(window, gl_context);
    // Recreates the surfaces at the new size, at least 8 pixels, with the anisotropy left after
    // the renderer check in open(). The next frame binds the new array.
    gl->create_surfaces(std::max(size, 8), config_.anisotropy);
}

void RenderSystem::Backend::begin_widgets() {
    ImGui::SetCurrentContext(imgui);
    // The two backends must prepare their input and device objects before ImGui::NewFrame() uses
    // them.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void RenderSystem::Backend::end_widgets() {
    ImGui::SetCurrentContext(imgui);
    ImGui::Render();
    // Widgets go into the picture rather than the window, so read_frame() includes them. Call this
    // after draw_scene(), whose composite would otherwise paint over them.
    glBindFramebuffer(GL_FRAMEBUFFER, gl->ldr_fbo);
    glViewport(0, 0, gl->width, gl->height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A frame counts as drawn once its widgets are in; read_frame() refuses to read before the
    // first.
    ++frames_drawn_;
}

void RenderSystem::Backend::present() {
    Gl& g = *gl;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.ldr_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const ScreenSize d = drawable_size();
    glViewport(0, 0, d.width, d.height);
    // Normally a one-to-one copy. If the window has been resized since draw_scene(), the picture
    // is stretched until the next frame rebuilds the targets.
    glBlitFramebuffer(0, 0, g.width, g.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window);
}

// Copies the last picture as tightly packed RGBA rows, top row first. It returns false and leaves
// the outputs alone if no frame has been finished. It waits for the GPU, so it is slow for use in
// each frame.
bool RenderSystem::Backend::read_frame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (frames_drawn_ == 0 || !gl) return false;
    SDL_GL_MakeCurrent(window, gl_context);
    width = gl->width;
    height = gl->height;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl->ldr_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run from the bottom; flip to top first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside inwards through one spare row. With a height of 5, rows 0 and 4
    // and rows 1 and 3 change places, and the middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Drawing leaves varying alpha values behind; forcing 255 makes the saved picture opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace nt
