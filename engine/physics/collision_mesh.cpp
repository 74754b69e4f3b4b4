/*
 * Turns vertex and triangle lists into a mesh shape. on_create builds the checked index list that
 * describe_shape hands out, so set_mesh runs it before the refresh.
 */
#include "engine/physics/collision_mesh.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace nt {

NT_DESCRIBE(CollisionMesh, Collider) {
    NT_FIELD(vertices);
    NT_FIELD(triangles);
}

void CollisionMesh::set_mesh(std::vector<Vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    on_create();
    geometry_changed();
    refresh_now();
}

void CollisionMesh::on_create() {
    // Index list as the physics world wants it; bad triangles are reported here and dropped.
    indices_.clear();
    indices_.reserve(triangles.size());
    int dropped = 0;
    // Steps over whole triples only: 7 indices give two triangles and the last one is left out.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const int n = static_cast<int>(vertices.size());
        // One bad index drops the whole triangle, which keeps the output in groups of three. With
        // no vertices, n is 0 and each triangle is dropped.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) { ++dropped; continue; }
        indices_.push_back(static_cast<std::uint32_t>(a));
        indices_.push_back(static_cast<std::uint32_t>(b));
        indices_.push_back(static_cast<std::uint32_t>(c));
    }
    if (dropped > 0 || triangles.size() % 3 != 0)
        world().log().write("CollisionMesh on ", object().path(), ": dropped ", dropped,
                            " triangles with a vertex index out of range");
    geometry_changed();
}

void CollisionMesh::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Mesh;
    def.vertices = vertices;
    def.indices = indices_;
}

} // namespace nt
