#pragma once
// Several primitive shapes, each with its own place, size and surface, merged into one mesh
// (a tree of a trunk and three crowns, a clump of grass blades): one model, one object, one
// entry in a static batch. The surfaces ride on the vertices (Vertex::tint, Vertex::surface).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"

namespace nt {

struct ModelPart {
    enum class Shape : std::uint8_t { Box, Sphere, Cylinder, Cone, Plane };
    Shape shape = Shape::Box;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};   // Euler angles in degrees, as objects take them
    Vec3 size{1.0f};       // as Model::size for the same shape
    Color color{1, 1, 1, 1};
    TextureKind texture = TextureKind::None;
    float texture_scale = 1;
    float smoothness = 0.2f;

    bool operator==(const ModelPart&) const = default;
};

// Scene data reads parts as records (model.cpp describes them).
struct RecordInfo;
const RecordInfo& describe_record(ModelPart*);

// Names of ModelPart::Shape in scene data.
const std::vector<std::string>& model_part_shape_names();

// The parts in the model's own space. Round shapes are made with fewer segments than a lone
// primitive: parts are meant for many small things.
MeshData make_compound_mesh(const std::vector<ModelPart>& parts);

// A flat stand-in of the parts for drawing far away: each part's outline seen from the side
// (a cone as a triangle, a sphere as an octagon, the rest as rectangles) in the x-y plane,
// facing +z and drawn from both sides, later parts a little in front. The renderer turns it
// to face the camera about the vertical axis.
MeshData make_billboard_mesh(const std::vector<ModelPart>& parts);

// A hash of the parts, for sharing one mesh between models that have the same parts.
std::uint64_t hash_parts(const std::vector<ModelPart>& parts);

} // namespace nt
