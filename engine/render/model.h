#pragma once
// A drawn mesh on a scene object: a primitive shape, a heightfield, a compound of primitive
// parts (each with its own surface) or a mesh of its own, with one material. Every component on the object hears on_visible / on_invisible when the model
// enters or leaves the view of an enabled camera.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/compound_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"

namespace nt {

class CullGroup;
class RenderSystem;

class Model : public Component {
    NT_COMPONENT(Model)
public:
    enum class Shape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Cone, Heightfield, Mesh, Compound };

    // Scene fields.
    Shape shape = Shape::Box;
    // Extents in the object's space: box sides; sphere, cylinder, cone and capsule diameter in
    // x and z and height in y; plane sides in x and z; heightfield sides in x, z and the height
    // of a sample of 1 in y.
    Vec3 size{1.0f};
    Vec3 center{0.0f};           // offset of the mesh from the object's origin
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};
    TextureKind texture = TextureKind::None;
    float texture_scale = 1;
    float smoothness = 0.2f;
    bool cast_shadows = true;
    bool visible = true;
    float draw_distance = 0;     // not drawn farther from the camera than this; 0: no limit
    // Trees and foliage follow the active terrain's vegetation settings (tree distance,
    // billboards, vegetation on or off); trees are drawn one by one, never batched.
    enum class Vegetation : std::uint8_t { None, Tree, Foliage };
    Vegetation vegetation = Vegetation::None;
    std::vector<float> heights;  // heightfield samples, row-major
    int columns = 0;
    int rows = 0;
    // Compound: the parts in the object's space; the model's colour tints them all and its
    // own texture is not used. Models with equal parts share one mesh.
    std::vector<ModelPart> parts;

    Material material() const { return {color, emission, texture, texture_scale, smoothness}; }
    void set_material(const Material& m);

    // Replaces the heightfield samples (shape becomes Heightfield).
    void set_heights(std::vector<float> samples, int columns, int rows);
    // Gives the model a mesh of its own (shape becomes Mesh).
    void set_mesh(MeshData mesh);
    const MeshData& own_mesh() const { return own_mesh_; }

    // Gives the model parts (shape becomes Compound).
    void set_parts(std::vector<ModelPart> parts);
    // The vertices carry the surfaces (compound models and own meshes built that way).
    bool surfaces_on_vertices() const { return shape == Shape::Compound; }

    // Mesh space to world space: the object's pose, the centre offset and the size.
    Mat4 mesh_matrix() const;
    // World bounds as of the last visibility pass.
    const Bounds& world_bounds() const { return world_bounds_; }
    // In view of an enabled camera as of the last visibility pass.
    bool in_view() const { return in_view_; }
    // Merged into a static batch.
    bool batched() const { return batch_ >= 0; }
    // Enabled, object active, visible flag set and not destroyed.
    bool drawable() const { return active_and_enabled() && visible && !destroyed(); }

    void on_create() override;
    void on_destroy() override;
    void on_enable() override;
    void on_disable() override;

private:
    friend class RenderSystem;
    void mesh_changed() { ++mesh_version_; }

    // Tells the render system (and the cull group) when the object moves.
    struct MoveWatch : ObjectWatcher {
        Model* model = nullptr;
        void object_changed(Object&) override;
    };

    RenderSystem* system_ = nullptr;
    MeshData own_mesh_;
    std::uint32_t mesh_version_ = 1;
    // Renderer bookkeeping.
    std::uint32_t mesh_id_ = 0xffffffffu;
    std::uint32_t own_mesh_id_ = 0xffffffffu;
    std::uint32_t compound_ = 0xffffffffu; // index of its shared compound mesh
    std::uint32_t built_version_ = 0;
    std::uint32_t serial_ = 0;
    std::size_t slot_ = 0;
    CullGroup* group_ = nullptr;  // culled with its group; null: on its own
    std::size_t group_slot_ = 0;  // in the group's members, or in the loose models
    MoveWatch watch_;
    bool moved_ = true;           // moved since its matrix and bounds were last worked out
    // What the matrix and bounds were worked out from, besides the pose.
    Shape refreshed_shape_ = Shape::Box;
    Vec3 refreshed_size_{0.0f}, refreshed_center_{0.0f};
    std::uint32_t refreshed_version_ = 0;
    int batch_ = -1;
    std::uint32_t batch_member_ = 0;
    bool in_view_ = false;
    bool drawn_by_terrain_ = false; // a Terrain draws its chunks in its place
    Bounds world_bounds_;
    Mat4 matrix_{1.0f};
};

} // namespace nt
