/*
 * Publishes a model's fields for scene data, derives the matrix that places its mesh, and keeps
 * the render system informed. The setters for heights, parts and own mesh also switch the shape
 * and raise the mesh version to mark the geometry as new. Attaching happens in on_create;
 * enabling, disabling and moving are forwarded only while attached, and on_destroy detaches.
 */
#include "engine/render/model.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace nt {

namespace {

const std::vector<std::string>& texture_names() {
    // The names follow TextureKind value by value; a pattern added there needs its name at the
    // same place here.
    static const std::vector<std::string> names = {
        "None", "Ground", "Stone", "Wood", "Water", "Snow", "Dirt", "Rock", "Blocks", "Bricks", "Cobbles",
        "Planks", "Bark", "Leaves", "Plaster", "RoofTiles", "Straw", "Ice", "Cloth", "Terrain"};
    return names;
}

} // namespace

// {"shape": "Sphere", "position": [x, y, z], "rotation": [...], "size": [...], "color": ...,
//  "texture": "Leaves", "texture_scale": 0.5, "smoothness": 0.2}; missing keys keep defaults.
NT_RECORD(ModelPart) {
    NT_ENUM(shape, model_part_shape_names());
    NT_FIELD(position);
    NT_FIELD(rotation);
    NT_FIELD(size);
    NT_FIELD(color);
    NT_ENUM(texture, texture_names());
    NT_FIELD(texture_scale);
    NT_FIELD(smoothness);
}

NT_DESCRIBE(Model, Component) {
    NT_ENUM(shape, {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Cone", "Heightfield", "Mesh", "Compound"});
    NT_FIELD(size);
    NT_FIELD(center);
    NT_FIELD(color);
    NT_FIELD(emission);
    NT_ENUM(texture, texture_names());
    NT_FIELD(texture_scale);
    NT_FIELD(smoothness);
    NT_FIELD(cast_shadows);
    NT_FIELD(visible);
    NT_FIELD(draw_distance);
    NT_ENUM(vegetation, {"None", "Tree", "Foliage"});
    NT_FIELD(heights);
    NT_FIELD(columns);
    NT_FIELD(rows);
    NT_FIELD(parts);
    b.state("in_view", &Model::in_view_);
}

void Model::set_material(const Material& m) {
    color = m.color;
    emission = m.emission;
    texture = m.texture;
    texture_scale = m.texture_scale;
    smoothness = m.smoothness;
}

void Model::set_heights(std::vector<float> samples, int c, int r) {
    heights = std::move(samples);
    columns = c;
    rows = r;
    shape = Shape::Heightfield;
    mesh_changed();
}

void Model::set_parts(std::vector<ModelPart> p) {
    parts = std::move(p);
    shape = Shape::Compound;
    mesh_changed();
}

void Model::set_mesh(MeshData mesh) {
    own_mesh_ = std::move(mesh);
    shape = Shape::Mesh;
    mesh_changed();
}

Mat4 Model::mesh_matrix() const {
    // A vertex is scaled by the size first, then shifted by `center`, then given the object's
    // pose, so `center` is not multiplied by `size`.
    Mat4 m = glm::translate(transform().world_matrix(), center);
    Vec3 s = size;
    // The capsule mesh carries a height ratio near the model's; stretch it to the exact height.
    if (shape == Shape::Capsule) {
        const float ratio = s.x > 1e-6f ? s.y / s.x : 1.0f;
        // A size of (1, 3.3, 1) uses the mesh of ratio 3.5, so y is scaled by 3.3 / 3.5 = 0.943
        // and the height comes out at 3.3. Heights below the diameter are raised to it.
        s.y = s.x * std::max(ratio, 1.0f) / capsule_mesh_ratio(ratio);
    }
    // `size` has no effect on these two shapes; their vertices keep the scale they were given.
    if (shape == Shape::Mesh || shape == Shape::Compound) s = Vec3(1.0f);
    return glm::scale(m, s);
}

void Model::on_create() {
    if (system_) return;
    system_ = world().subsystem<RenderSystem>();
    if (system_) system_->attach(*this);
}

void Model::on_destroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

void Model::on_enable() {
    if (system_) system_->model_changed(*this);
}

void Model::on_disable() {
    if (system_) system_->model_changed(*this);
}

void Model::MoveWatch::object_changed(Object&) {
    if (model && model->system_) model->system_->model_moved(*model);
}

} // namespace nt
