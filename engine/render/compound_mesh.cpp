/*
 * Merges a list of simple parts into one mesh, either solid or as a flat outline for far away, and
 * hashes the list. Both builders append part after part to one vertex list and copy each part's
 * colour and surface onto its vertices, so the merged mesh needs no material per part. The hash
 * covers the part values that the builders read; a value newly used there must be mixed in too.
 */
#include "engine/render/compound_mesh.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/static_batch.h"

namespace nt {

const std::vector<std::string>& model_part_shape_names() {
    // In the order of ModelPart::Shape.
    static const std::vector<std::string> names = {"Box", "Sphere", "Cylinder", "Cone", "Plane"};
    return names;
}

MeshData make_compound_mesh(const std::vector<ModelPart>& parts) {
    // One of each shape, made once per call (the parts of one model seldom exceed a dozen).
    const MeshData shapes[] = {make_box(), make_sphere(12, 8), make_cylinder(10), make_cone(10), make_plane(1)};
    MeshData out;
    for (const ModelPart& p : parts) {
        const auto s = static_cast<std::size_t>(p.shape);
        // The shapes are indexed by the enum's value, so their order must match it; a value past
        // the end is skipped.
        if (s >= std::size(shapes)) continue;
        // Applied right to left: size, then rotation, then position, so the size follows the
        // part's own axes.
        const Mat4 m = glm::scale(glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(euler_degrees(p.rotation)), p.size);
        const std::size_t first = out.vertices.size();
        append_transformed(out, shapes[s], m);
        Material mat;
        mat.texture = p.texture;
        mat.texture_scale = p.texture_scale;
        mat.smoothness = p.smoothness;
        const Vec4 tint(p.color.r, p.color.g, p.color.b, 1.0f);
        const Vec4 surface = batch_surface(mat);
        for (std::size_t v = first; v < out.vertices.size(); ++v) {
            out.vertices[v].tint = tint;
            out.vertices[v].surface = surface;
        }
    }
    return out;
}

MeshData make_billboard_mesh(const std::vector<ModelPart>& parts) {
    MeshData out;
    float depth = 0;
    for (const ModelPart& p : parts) {
        const float hw = 0.5f * p.size.x, hh = 0.5f * p.size.y;
        const Vec3 c(p.position.x, p.position.y, depth);
        // Each part lies 0.02 further towards +z so that overlapping shapes do not share a plane;
        // a skipped Plane part still takes a step.
        depth += 0.02f;
        std::vector<Vec2> outline;
        switch (p.shape) {
        case ModelPart::Shape::Cone: outline = {{-hw, -hh}, {hw, -hh}, {0, hh}}; break;
        case ModelPart::Shape::Sphere:
            for (int k = 0; k < 8; ++k) {
                // 45 degrees a step from 22.5, which gives the octagon a flat top and sides.
                const float a = static_cast<float>(k) * 0.785398f + 0.3927f;
                outline.emplace_back(std::cos(a) * hw, std::sin(a) * hh);
            }
            break;
        case ModelPart::Shape::Plane: continue;
        default: outline = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}; break;
        }
        Material mat;
        mat.texture = p.texture;
        mat.texture_scale = p.texture_scale;
        mat.smoothness = p.smoothness;
        const Vec4 tint(p.color.r, p.color.g, p.color.b, 1.0f);
        const Vec4 surface = batch_surface(mat);
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (const Vec2& q : outline) {
            Vertex v;
            v.position = c + Vec3(q.x, q.y, 0);
            // Tilted up so that the flat shape takes the light like the round crown it stands for.
            v.normal = glm::normalize(Vec3(q.x / std::max(hw, 1e-3f) * 0.4f, 0.6f, 0.7f));
            v.uv = q;
            v.tint = tint;
            v.surface = surface;
            out.vertices.push_back(v);
        }
        const auto n = static_cast<std::uint32_t>(outline.size());
        // A triangle fan around the first corner, which needs a convex outline: a rectangle gives
        // 2 triangles and an octagon 6, each added again with reversed winding to show from
        // behind.
        for (std::uint32_t k = 1; k + 1 < n; ++k) {
            out.indices.insert(out.indices.end(), {base, base + k, base + k + 1});
            out.indices.insert(out.indices.end(), {base, base + k + 1, base + k});
        }
    }
    return out;
}

std::uint64_t hash_parts(const std::vector<ModelPart>& parts) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const ModelPart& p : parts) {
        // Copied into arrays so that no padding bytes reach the hash. Alpha is left out, as the
        // builders set the tint's alpha to 1.
        const float values[] = {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z,
                                p.size.x, p.size.y, p.size.z, p.color.r, p.color.g, p.color.b, p.texture_scale,
                                p.smoothness};
        mix(values, sizeof(values));
        const unsigned char kinds[] = {static_cast<unsigned char>(p.shape), static_cast<unsigned char>(p.texture)};
        mix(kinds, sizeof(kinds));
    }
    return h;
}

} // namespace nt
