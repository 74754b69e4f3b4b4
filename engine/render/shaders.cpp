/*
 * Holds the GLSL text of the render passes as string constants. A string that opens with a
 * #version line stands alone; the others must be appended to kCommon, which brings that line, the
 * camera, sun, fog and time uniforms and the fog and sky functions. kLitFragment and
 * kWaterFragment also call sun_shadow, so kShadow has to come between kCommon and them. The lit,
 * sky and water shaders write linear light, the bright, down and up filters turn it into bloom,
 * and kCompositeFragment maps the sum to display values. Stages are tied together by the names of
 * varyings and uniforms, so a rename must be made in every string that uses the name.
 */
#include "engine/render/shaders.h"

#include "engine/render/material.h"

namespace nt::shaders {

// The terrain blend in kLitFragment names these layers by number.
static_assert(surface_layer(TextureKind::Ground) == 0 && surface_layer(TextureKind::Dirt) == 5 &&
              surface_layer(TextureKind::Rock) == 6 && surface_layer(TextureKind::Snow) == 4);

// Lighting, fog and sky shared by the scene shaders.
const char* const kCommon = R"(#version 330 core
uniform vec3 u_camera_position;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform int u_fog_mode;
uniform vec3 u_fog_color;
uniform vec4 u_fog_params; // density, start, end, far clip
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_sky_ground;
uniform float u_cloud_cover;
uniform float u_time;

vec3 fog_tint() { return u_fog_mode == 0 ? u_sky_horizon : u_fog_color; }

float fog_amount(float dist) {
    float f = 0.0;
    if (u_fog_mode == 1) f = clamp((dist - u_fog_params.y) / max(u_fog_params.z - u_fog_params.y, 0.001), 0.0, 1.0);
    else if (u_fog_mode == 2) f = 1.0 - exp(-u_fog_params.x * dist);
    else if (u_fog_mode == 3) { float d = u_fog_params.x * dist; f = 1.0 - exp(-d * d); }
    // Fade into the haze before the far clip cuts the world off.
    return max(f, smoothstep(u_fog_params.w * 0.75, u_fog_params.w, dist));
}

vec3 sky_color(vec3 d, bool with_sun) {
    float h = d.y;
    vec3 c = h >= 0.0 ? mix(u_sky_horizon, u_sky_top, pow(clamp(h, 0.0, 1.0), 0.5))
                      : mix(u_sky_horizon, u_sky_ground, pow(clamp(-h, 0.0, 1.0), 0.35));
    float s = max(dot(d, u_sun_direction), 0.0);
    c += u_sun_color * (pow(s, 5.0) * 0.10 + pow(s, 48.0) * 0.30);
    if (with_sun) c += u_sun_color * smoothstep(0.9993, 0.9996, s) * 10.0;
    if (u_fog_mode != 0) c = mix(c, u_fog_color, (1.0 - smoothstep(0.0, 0.2, abs(h))) * 0.8);
    return c;
}
)";

// Returns 1 for full sun and 0 for full shadow. The point is first pushed along its normal to stop
// a surface from shadowing itself: by 1.2 world texels where it faces the sun, rising to 3.7 at
// grazing angles, where depth changes fastest across a texel. Points outside the map count as lit.
// Nine comparison lookups, 1.2 texels apart, are averaged to soften the edge, so the texture needs
// depth comparison switched on. From 80% to 100% of the reach the result fades to lit, which hides
// the border of the mapped area.
const char* const kShadow = R"(
uniform sampler2DShadow u_shadow_map;
uniform mat4 u_shadow_matrix;
uniform int u_shadow_on;
uniform vec4 u_shadow_params; // map texel in uv, world texel, reach

float sun_shadow(vec3 p, vec3 n, float ndl) {
    if (u_shadow_on == 0) return 1.0;
    float offset = u_shadow_params.y * (1.2 + 2.5 * (1.0 - ndl));
    vec4 s = u_shadow_matrix * vec4(p + n * offset, 1.0);
    vec3 q = s.xyz / s.w * 0.5 + 0.5;
    if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_shadow_map, vec3(q.xy + vec2(x, y) * u_shadow_params.x * 1.2, q.z - 0.0004));
    float fade = smoothstep(0.8, 1.0, length(p - u_camera_position) / u_shadow_params.z);
    return mix(sum / 9.0, 1.0, fade);
}
)";

// The instance's model matrix arrives as four column vectors in locations 3 to 6. The cofactor
// matrix equals the inverse transpose times the determinant, so normals stay perpendicular under
// uneven scale: with scale (2, 1, 1) it is diag(1, 2, 2), and the normal (1, 1, 0) becomes (1, 2,
// 0). The sign of the determinant turns normals back outward on mirrored models. Their length is
// left to the fragment shader to normalize. Object-space pattern positions are multiplied by the
// scale, so a model stretched to twice its width shows twice as many repeats instead of a
// stretched pattern.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emission;
layout(location = 9) in vec4 i_params;
layout(location = 10) in vec4 a_tint;
layout(location = 11) in vec4 a_surface;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec4 v_tint;
out vec4 v_surface;
out vec3 v_normal;
out vec3 v_tex_pos;
out vec3 v_tex_normal;
flat out vec4 v_color;
flat out vec4 v_emission;
flat out vec4 v_params;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    mat3 m = mat3(model);
    // Cofactor matrix: the normal transform without an inverse.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cof[0]);
    v_normal = cof * a_normal * sign(det);
    vec3 scale = vec3(length(m[0]), length(m[1]), length(m[2]));
    bool world_space = i_params.z > 0.5;
    v_tex_pos = world_space ? world.xyz : a_position * scale;
    v_tex_normal = world_space ? v_normal : a_normal;
    v_world = world.xyz;
    v_color = i_color;
    v_emission = i_emission;
    v_params = i_params;
    v_tint = a_tint;
    v_surface = a_surface;
    gl_Position = u_view_projection * world;
}
)";

// v_params.w picks the surface source: 0 the instance, 1 the vertices, 2 the terrain blend, 3 the
// base map. Vertices store layer plus one, so 0 means no pattern. In the blend, pattern height
// decides between layers: weights 0.5 and 0.5 with heights 1.0 and 0.2 give 1.1 and 0.62, and
// after subtracting 1.1 - 0.25 = 0.85 the first layer is left alone. A point light's w is its
// radius; at half of it the attenuation is 0.88 / 7.25, about 0.12, and at the full radius it is
// 0. u_point_count must not pass 16, the size of the arrays.
const char* const kLitFragment = R"(
uniform float u_base_map_distance;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_tex_pos;
in vec3 v_tex_normal;
in vec4 v_tint;
in vec4 v_surface;
flat in vec4 v_color;
flat in vec4 v_emission;
flat in vec4 v_params;
uniform sampler2DArray u_surfaces;
uniform sampler2D u_variation;
uniform int u_point_count;
uniform vec4 u_point_position[16];
uniform vec4 u_point_color[16];
out vec4 o_color;

// Layers of the terrain blend (TextureKind order minus one).
const float kGrassLayer = 0.0, kDirtLayer = 5.0, kRockLayer = 6.0, kSnowLayer = 4.0;

// Bump shading from a height in screen-space derivatives (no tangents needed).
vec3 bump(vec3 n, vec3 p, float h) {
    vec3 dpdx = dFdx(p), dpdy = dFdy(p);
    float dhdx = dFdx(h), dhdy = dFdy(h);
    vec3 r1 = cross(dpdy, n), r2 = cross(n, dpdx);
    float det = dot(dpdx, r1);
    vec3 grad = sign(det) * (dhdx * r1 + dhdy * r2);
    return normalize(abs(det) * n - grad);
}

// The pattern projected along the three axes, weighted by the surface's facing.
vec4 triplanar(vec3 tp, vec3 w, float layer) {
    vec4 t = vec4(0.0);
    if (w.x > 0.01) t += texture(u_surfaces, vec3(tp.zy, layer)) * w.x;
    if (w.y > 0.01) t += texture(u_surfaces, vec3(tp.xz, layer)) * w.y;
    if (w.z > 0.01) t += texture(u_surfaces, vec3(tp.xy, layer)) * w.z;
    return t / max(w.x * step(0.01, w.x) + w.y * step(0.01, w.y) + w.z * step(0.01, w.z), 1e-4);
}

void main() {
    vec3 geo_n = normalize(v_normal);
    if (!gl_FrontFacing) geo_n = -geo_n;
    vec3 n = geo_n;
    vec4 tex = vec4(1.0);
    // Surface: from the instance, from the vertices (static batches) or a terrain blend.
    float source = v_params.w;
    float layer = v_emission.w;
    float scale = v_params.x;
    float smoothness = v_params.y;
    vec3 tint = v_color.rgb;
    if (source > 0.5) tint *= v_tint.rgb;
    if (source > 0.5 && source < 1.5) {
        layer = floor(v_surface.x + 0.5) - 1.0;
        scale = v_surface.y;
        smoothness = v_surface.z;
    }
    vec3 tn = normalize(v_tex_normal);
    vec3 w = pow(abs(tn), vec3(4.0));
    w /= (w.x + w.y + w.z);
    vec3 tp = v_tex_pos * scale;
    bool terrain = source > 1.5 && source < 2.5;
    // Ground beyond the base-map distance is drawn from the base map, pixel by pixel.
    bool base_map = source > 2.5 || (terrain && length(u_camera_position - v_world) > u_base_map_distance);
    if (base_map) terrain = false;
    bool textured = layer >= 0.0 || terrain;
    if (base_map) {
        // Far terrain from the base map: the layers' mean colours (their smallest mipmaps).
        vec4 wt = max(v_surface, vec4(0.0));
        tex = (textureLod(u_surfaces, vec3(0.5, 0.5, kGrassLayer), 12.0) * wt.x +
               textureLod(u_surfaces, vec3(0.5, 0.5, kDirtLayer), 12.0) * wt.y +
               textureLod(u_surfaces, vec3(0.5, 0.5, kRockLayer), 12.0) * wt.z +
               textureLod(u_surfaces, vec3(0.5, 0.5, kSnowLayer), 12.0) * wt.w) / max(wt.x + wt.y + wt.z + wt.w, 1e-4);
    } else if (terrain) {
        // Terrain: grass, dirt, rock and snow by the mesh's weights, sharpened by each
        // pattern's height so the edges follow stones and tufts instead of a smooth fade.
        vec4 wt = max(v_surface, vec4(0.0));
        vec4 g = wt.x > 0.01 ? triplanar(tp, w, kGrassLayer) : vec4(0.0);
        vec4 d = wt.y > 0.01 ? triplanar(tp, w, kDirtLayer) : vec4(0.0);
        vec4 r = wt.z > 0.01 ? triplanar(tp * 0.5, w, kRockLayer) : vec4(0.0);
        vec4 s = wt.w > 0.01 ? triplanar(tp, w, kSnowLayer) : vec4(0.0);
        vec4 hw = wt + vec4(g.a, d.a, r.a, s.a) * 0.6 * step(0.01, wt);
        float top = max(max(hw.x, hw.y), max(hw.z, hw.w)) - 0.25;
        hw = max(hw - top, vec4(0.0)) * step(0.01, wt);
        hw /= max(hw.x + hw.y + hw.z + hw.w, 1e-4);
        tex = g * hw.x + d * hw.y + r * hw.z + s * hw.w;
        smoothness = mix(smoothness, 0.45, hw.w);
    } else if (layer >= 0.0) {
        tex = triplanar(tp, w, layer);
    }
    if (textured) {
        // Large-scale variation from a smooth noise, in brightness and a little in hue, so big
        // surfaces do not repeat; it never shows the pattern itself at another size.
        vec2 vuv = vec2(v_world.x + v_world.y * 0.43, v_world.z - v_world.y * 0.61);
        float v1 = texture(u_variation, vuv * 0.011).r;
        float v2 = texture(u_variation, vuv * 0.047 + 0.37).r;
        float var = clamp((v1 - 0.75) * 4.0, 0.0, 1.0) * 0.65 + clamp((v2 - 0.75) * 4.0, 0.0, 1.0) * 0.35;
        tex.rgb *= (0.86 + 0.28 * var) * mix(vec3(1.03, 1.0, 0.96), vec3(0.97, 1.0, 1.04), var);
        // Fades out with distance, where the derivatives would only alias.
        float near_detail = 1.0 - smoothstep(6.0, 25.0, length(u_camera_position - v_world));
        if (near_detail > 0.0) n = bump(n, v_world, tex.a * 0.02 * near_detail);
    }
    vec3 albedo = pow(max(tint, vec3(0.0)), vec3(2.2)) * tex.rgb;
    vec3 V = normalize(u_camera_position - v_world);
    float gloss = exp2(2.0 + 9.0 * smoothness);
    float spec_scale = smoothness * (gloss + 8.0) / 100.0;

    float ndl = max(dot(n, u_sun_direction), 0.0);
    float shadow = sun_shadow(v_world, geo_n, max(dot(geo_n, u_sun_direction), 0.0));
    vec3 ambient = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    // A touch of occlusion in the crevices of textured surfaces.
    ambient *= mix(1.0, 0.75 + 0.5 * tex.a, textured ? 1.0 : 0.0);
    vec3 light = ambient + u_sun_color * ndl * shadow;
    vec3 H = normalize(u_sun_direction + V);
    vec3 specular = u_sun_color * (pow(max(dot(n, H), 0.0), gloss) * spec_scale * ndl * shadow);
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_position[i].xyz - v_world;
        float dist = length(d);
        float x = dist / u_point_position[i].w;
        float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
        float att = window * window / (1.0 + 25.0 * x * x);
        vec3 l = d / max(dist, 1e-4);
        float nl = max(dot(n, l), 0.0);
        light += u_point_color[i].rgb * (nl * att);
        specular += u_point_color[i].rgb * (pow(max(dot(n, normalize(l + V)), 0.0), gloss) * spec_scale * nl * att);
    }
    vec3 c = albedo * light + specular + v_emission.rgb;
    c = mix(c, fog_tint(), fog_amount(length(u_camera_position - v_world)));
    o_color = vec4(c, v_color.a);
}
)";

// Position-only counterpart of kLitVertex. It keeps the same attribute locations, 0 for the
// position and 3 to 6 for the model columns, so one vertex layout can feed both. sun_shadow
// projects with u_shadow_matrix, so the stored depths compare correctly when u_view_projection
// holds that same matrix during this pass.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
uniform mat4 u_view_projection;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    gl_Position = u_view_projection * (model * vec4(a_position, 1.0));
}
)";

// Nothing is written because the rasterizer stores the depth by itself. There is no discard
// either, so every covered pixel casts a full shadow, whatever the colour's alpha.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Builds one triangle from gl_VertexID, so a draw of three vertices needs no attributes. Ids 0, 1
// and 2 give v_uv (0, 0), (2, 0) and (0, 2), or (-1, -1), (3, -1) and (-1, 3) in clip space; the
// part inside the screen has v_uv from 0 to 1. Depth is 1.0, the far plane, so if depth testing is
// on, the test must accept equality to draw over a cleared buffer.
const char* const kFullscreenVertex = R"(#version 330 core
out vec2 v_uv;
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    v_ndc = p * 2.0 - 1.0;
    gl_Position = vec4(v_ndc, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the difference, which gives the view
// direction without needing the camera position. Clouds lie on a flat layer: dividing by d.y +
// 0.15 keeps the coordinates finite at the horizon, and the fade up to d.y = 0.2 hides the
// stretching there. Cover both scales and thresholds the cloud alpha: at 0.5 the amount is alpha *
// 1.0 - 0.15, so thin cloud below 0.15 vanishes. Clouds are mixed in after the sun disc and hide
// at most 90% of it.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_projection;
uniform sampler2D u_clouds;
out vec4 o_color;
void main() {
    vec4 a = u_inverse_view_projection * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = sky_color(d, true);
    if (d.y > 0.0 && u_cloud_cover > 0.0) {
        vec2 uv = d.xz / (d.y + 0.15) * 0.22 + vec2(u_time * 0.004, u_time * 0.0015);
        vec4 cl = texture(u_clouds, uv);
        float amount = clamp(cl.a * (0.4 + 1.2 * u_cloud_cover) - (1.0 - u_cloud_cover) * 0.3, 0.0, 1.0);
        amount *= smoothstep(0.0, 0.2, d.y);
        float sun = pow(max(dot(d, u_sun_direction), 0.0), 8.0);
        vec3 cloud = (u_ambient_sky * 1.3 + u_sun_color * (0.5 + sun)) * cl.r;
        c = mix(c, cloud, amount * 0.9);
    }
    o_color = vec4(c, 1.0);
}
)";

// Waves are added after the model transform and depend on world x and z alone, so neighbouring
// water meshes move together along a shared edge. The two sines add up to at most 1.7 times the
// wave height, 0.17 for a height of 0.1. Their wavelengths are about 10.5 and 7.9 units, so the
// mesh needs vertices much closer than that to show them. No normal is passed on; the fragment
// shader makes its own from ripples.
const char* const kWaterVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform vec4 u_water_params; // wave height, speed, ripple scale
out vec3 v_world;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    float t = u_time * u_water_params.y;
    w.y += u_water_params.x * (sin(w.x * 0.6 + t * 1.3) + 0.7 * sin(w.z * 0.8 - t * 1.1));
    v_world = w.xyz;
    gl_Position = u_view_projection * w;
}
)";

// Two copies of a pattern's height channel scroll in different directions, and their differences
// over 1/128 of the pattern tilt the normal. The normal's y is flipped when the camera is below
// the surface. Reflection rises from 3% looking straight at the water to full at grazing angles,
// and alpha follows it: a colour alpha of 0.6 gives 0.612 head on. R.y is made positive so ripples
// reflect sky, not the ground colour. sky_color is asked to leave out the sun disc because the
// glint is added below, where the shadow can remove it.
const char* const kWaterFragment = R"(
in vec3 v_world;
uniform vec4 u_water_color;
uniform vec4 u_water_params;
uniform sampler2DArray u_surfaces;
uniform float u_water_layer;
uniform int u_point_count;
uniform vec4 u_point_position[16];
uniform vec4 u_point_color[16];
out vec4 o_color;

float wave(vec2 uv) { return texture(u_surfaces, vec3(uv, u_water_layer)).a; }

void main() {
    float t = u_time * u_water_params.y;
    vec2 uv1 = v_world.xz * u_water_params.z + vec2(0.030, 0.020) * t;
    vec2 uv2 = v_world.xz * u_water_params.z * 1.7 + vec2(-0.025, 0.035) * t;
    float e = 1.0 / 128.0;
    float h1 = wave(uv1), h2 = wave(uv2);
    float dx = (wave(uv1 + vec2(e, 0.0)) - h1) + (wave(uv2 + vec2(e, 0.0)) - h2);
    float dz = (wave(uv1 + vec2(0.0, e)) - h1) + (wave(uv2 + vec2(0.0, e)) - h2);
    vec3 n = normalize(vec3(-dx * 3.0, 1.0, -dz * 3.0));
    vec3 V = normalize(u_camera_position - v_world);
    if (V.y < 0.0) n.y = -n.y;
    float fres = 0.03 + 0.97 * pow(1.0 - max(dot(n, V), 0.0), 5.0);
    vec3 R = reflect(-V, n);
    R.y = abs(R.y);
    vec3 refl = sky_color(R, false);
    float shadow = sun_shadow(v_world, vec3(0.0, 1.0, 0.0), 1.0);
    float ndl = max(dot(n, u_sun_direction), 0.0);
    vec3 base = pow(u_water_color.rgb, vec3(2.2)) * (mix(u_ambient_ground, u_ambient_sky, 0.8) + u_sun_color * ndl * shadow * 0.5);
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_position[i].xyz - v_world;
        float x = length(d) / u_point_position[i].w;
        float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
        base += pow(u_water_color.rgb, vec3(2.2)) * u_point_color[i].rgb * window * window / (1.0 + 25.0 * x * x);
    }
    vec3 c = mix(base, refl, fres * 0.85);
    c += u_sun_color * pow(max(dot(R, u_sun_direction), 0.0), 400.0) * 6.0 * shadow;
    float alpha = mix(u_water_color.a, 1.0, fres);
    c = mix(c, fog_tint(), fog_amount(length(u_camera_position - v_world)));
    o_color = vec4(c, alpha);
}
)";

// Averages four taps and caps them at 64, so a single extremely bright pixel cannot flood the
// bloom. The soft knee lets light in gradually around the threshold. With threshold 1 and knee
// 0.5, a brightness of 0.5 gives nothing, 1.0 gives 0.125, and from 1.5 on the curve joins the
// plain br - threshold, here 0.5. Scaling the whole colour by contribution keeps its hue.
const char* const kBrightFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_texel;       // of the source
uniform vec2 u_threshold;   // threshold, soft knee
out vec4 o_color;
void main() {
    vec3 s = texture(u_source, v_uv + u_texel * vec2(-0.5, -0.5)).rgb + texture(u_source, v_uv + u_texel * vec2(0.5, -0.5)).rgb +
             texture(u_source, v_uv + u_texel * vec2(-0.5, 0.5)).rgb + texture(u_source, v_uv + u_texel * vec2(0.5, 0.5)).rgb;
    s = min(s * 0.25, vec3(64.0));
    float br = max(s.r, max(s.g, s.b));
    float knee = max(u_threshold.x * u_threshold.y, 1e-4);
    float soft = clamp(br - u_threshold.x + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float contribution = max(soft, br - u_threshold.x) / max(br, 1e-4);
    o_color = vec4(s * contribution, 1.0);
}
)";

// The centre counts four times and the diagonals once each. Dividing by their sum of 8 keeps an
// even area at its brightness, so repeated passes neither gain nor lose light.
const char* const kDownFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_texel;
out vec4 o_color;
void main() {
    vec3 c = texture(u_source, v_uv).rgb * 4.0;
    c += texture(u_source, v_uv + u_texel * vec2(-1.0, -1.0)).rgb;
    c += texture(u_source, v_uv + u_texel * vec2(1.0, -1.0)).rgb;
    c += texture(u_source, v_uv + u_texel * vec2(-1.0, 1.0)).rgb;
    c += texture(u_source, v_uv + u_texel * vec2(1.0, 1.0)).rgb;
    o_color = vec4(c / 8.0, 1.0);
}
)";

// A 3 x 3 tent filter with weights 4 for the centre, 2 for the sides and 1 for the corners, which
// sum to 16. It outputs the filtered source alone, so adding it to a sharper level is up to the
// blend state of the draw.
const char* const kUpFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_texel;
out vec4 o_color;
void main() {
    vec3 c = texture(u_source, v_uv).rgb * 4.0;
    c += (texture(u_source, v_uv + u_texel * vec2(-1.0, 0.0)).rgb + texture(u_source, v_uv + u_texel * vec2(1.0, 0.0)).rgb +
          texture(u_source, v_uv + u_texel * vec2(0.0, -1.0)).rgb + texture(u_source, v_uv + u_texel * vec2(0.0, 1.0)).rgb) * 2.0;
    c += texture(u_source, v_uv + u_texel * vec2(-1.0, -1.0)).rgb + texture(u_source, v_uv + u_texel * vec2(1.0, -1.0)).rgb +
         texture(u_source, v_uv + u_texel * vec2(-1.0, 1.0)).rgb + texture(u_source, v_uv + u_texel * vec2(1.0, 1.0)).rgb;
    o_color = vec4(c / 16.0, 1.0);
}
)";

// The order matters: bloom and exposure act on linear light, filmic then brings it into 0..1, and
// the dither comes after gamma so that its half step up or down matches the steps of an 8-bit
// target. Without it, dark gradients would show bands. The vignette leaves the centre alone and
// takes 17.5% off the corners, where dot(q, q) is 0.5. u_tint shows only as far as u_desaturation
// is above 0. The result is already gamma encoded, so an sRGB framebuffer would encode it twice.
const char* const kCompositeFragment = R"(#version 330 core
uniform sampler2D u_hdr;
uniform sampler2D u_bloom;
uniform vec2 u_target_size;
uniform int u_bloom_on;
uniform float u_bloom_intensity;
uniform float u_exposure;
uniform float u_desaturation;
uniform vec3 u_tint;
out vec4 o_color;

vec3 filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec2 uv = gl_FragCoord.xy / u_target_size;
    vec3 c = texture(u_hdr, uv).rgb;
    if (u_bloom_on != 0) c += texture(u_bloom, uv).rgb * u_bloom_intensity;
    c = filmic(c * u_exposure * 0.85);
    float lum = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(c, vec3(lum) * u_tint, u_desaturation);
    vec2 q = uv - 0.5;
    c *= 1.0 - 0.35 * dot(q, q);
    c = pow(c, vec3(1.0 / 2.2));
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    o_color = vec4(c + (noise - 0.5) / 255.0, 1.0);
}
)";

} // namespace nt::shaders
