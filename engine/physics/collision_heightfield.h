#pragma once
// Terrain: a grid of `columns` x `rows` heights (row-major, rows along z), each 0..1 of `size.y`,
// spread over `size.x` by `size.z` from the object's origin (its corner).
#include <vector>

#include "engine/physics/collider.h"

namespace nt {

class CollisionHeightfield : public Collider {
    NT_COMPONENT(CollisionHeightfield)
public:
    int columns = 2;
    int rows = 2;
    Vec3 size{10.0f, 1.0f, 10.0f};
    std::vector<float> heights;
    // Replaces the grid (rebuilt at the next physics step).
    void set_heights(int columns, int rows, std::vector<float> heights);
    // Terrain height at a world point (x, z) from the grid, for placing things on the ground.
    float height_at(float x, float z) const;
    void describe_shape(ShapeDef& def) const override;
    void on_create() override;

private:
    mutable std::vector<float> scaled_;
};

} // namespace nt
