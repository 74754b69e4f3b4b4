#include "engine/render/compound_mesh.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/static_batch.h"

namespace nt {

const std::vector<std::string>& model_part_shape_names() {
    static const std::vector<std::string> names = {"Box", "Sphere", "Cylinder", "Cone", "Plane"};
    return names;
}

MeshData make_compound_mesh(const std::vector<ModelPart>& parts) {
    // One of each shape, made once per call (the parts of one model seldom exceed a dozen).
    const MeshData shapes[] = {make_box(), make_sphere(12, 8), make_cylinder(10), make_cone(10), make_plane(1)};
    MeshData out;
    for (const ModelPart& p : parts) {
        const auto s = static_cast<std::size_t>(p.shape);
        if (s >= std::size(shapes)) continue;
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

std::uint64_t hash_parts(const std::vector<ModelPart>& parts) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const ModelPart& p : parts) {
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
