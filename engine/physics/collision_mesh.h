#pragma once
// A static triangle mesh: positions in the object's space and three vertex indices per triangle.
// Meant for level geometry (static or kinematic); triangles with an index out of range are
// dropped with a log line.
#include <vector>

#include "engine/physics/collider.h"

namespace nt {

class CollisionMesh : public Collider {
    NT_COMPONENT(CollisionMesh)
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // Replaces the mesh (rebuilt at the next physics step).
    void set_mesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    void describe_shape(ShapeDef& def) const override;
    void on_create() override;

private:
    mutable std::vector<std::uint32_t> indices_;
};

} // namespace nt
